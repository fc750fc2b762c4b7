/*
 * Replaces the clipboard's content with one block of Unicode text, inside the lifetime of an
 * object that closes the clipboard again on return or exception.
 */
#include "app/win32/Clipboard.h"

#include "platform/Exception.h"

#include <cstring>

namespace parivox::win32 {

namespace {

// The clipboard, open while the object lives.
class TClipboard {
public:
    explicit TClipboard(HWND owner) : FOpen(::OpenClipboard(owner) != FALSE)
    {
        // Throwing here leaves the object unconstructed, so the destructor does not close a
        // clipboard that was never opened.
        if (!FOpen)
            throw Exception("Cannot open clipboard");
    }
    ~TClipboard() { ::CloseClipboard(); }
    TClipboard(const TClipboard&) = delete;
    TClipboard& operator=(const TClipboard&) = delete;

private:
    bool FOpen;
};

} // namespace

void PutTextOnClipboard(HWND owner, const std::wstring& text)
{
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    const TClipboard clipboard(owner);
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        throw Exception("Out of memory");
    if (void* target = ::GlobalLock(memory)) {
        std::memcpy(target, text.c_str(), bytes);
        ::GlobalUnlock(memory);
    }
    ::EmptyClipboard();
    // On success the system owns the block, which must then not be freed here.
    if (!::SetClipboardData(CF_UNICODETEXT, memory)) {
        ::GlobalFree(memory);
        throw Exception("Cannot open clipboard");
    }
}

} // namespace parivox::win32
