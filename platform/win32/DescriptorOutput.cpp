#include "platform/DescriptorOutput.h"

#include "platform/CodePage.h"
#include "platform/Signals.h"
#include "platform/win32/Wide.h"

#include <algorithm>
#include <cstring>
#include <io.h>

namespace parivox {

namespace {

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

// How many of the `size` bytes form whole UTF-8 characters: a character cut by the end of a
// piece waits for the next one.
std::size_t WholeCharacters(const char* data, std::size_t size)
{
    std::size_t start = size;
    // The last character's first byte lies at most three bytes back.
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(data[size - back]);
        if ((byte & 0xC0) != 0x80) {
            start = size - back;
            const std::size_t length = byte < 0x80    ? 1
                                       : byte >= 0xF0 ? 4
                                       : byte >= 0xE0 ? 3
                                       : byte >= 0xC0 ? 2
                                                      : 1;
            return back >= length ? size : start;
        }
    }
    return size;
}

} // namespace

TDescriptorOutput::TDescriptorOutput(int fd)
    : FHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)))
{
    FConsole = IsConsole(static_cast<HANDLE>(FHandle));
    setp(FBuffer.data(), FBuffer.data() + FBuffer.size());
}

TDescriptorOutput::TDescriptorOutput(TStandardStream stream)
    : FHandle(
        ::GetStdHandle(stream == TStandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE))
{
    FConsole = IsConsole(static_cast<HANDLE>(FHandle));
    setp(FBuffer.data(), FBuffer.data() + FBuffer.size());
}

TDescriptorOutput::~TDescriptorOutput()
{
    Drain();
}

// A console shows text, not bytes: the UTF-8 the program writes is handed over as UTF-16, so
// that Cyrillic shows whatever the console's code page. Redirected, the bytes go as they are.
bool TDescriptorOutput::WriteToConsole(const char* data, std::size_t size)
{
    std::wstring text;
    if (FAnsi) {
        text = win32::Widen(AnsiToUtf8(std::string_view(data, size)));
    } else {
        FPartial.append(data, size);
        const std::size_t whole = WholeCharacters(FPartial.data(), FPartial.size());
        text = win32::Widen(std::string_view(FPartial.data(), whole));
        FPartial.erase(0, whole);
    }
    std::size_t done = 0;
    while (done < text.size() && FError == 0) {
        DWORD written = 0;
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 16384));
        if (!::WriteConsoleW(static_cast<HANDLE>(FHandle), text.data() + done, piece, &written,
                             nullptr))
            FError = static_cast<int>(::GetLastError());
        done += written;
    }
    return FError == 0;
}

bool TDescriptorOutput::WriteOut(const char* data, std::size_t size)
{
    if (FConsole)
        return WriteToConsole(data, size);
    while (size > 0 && FError == 0) {
        DWORD written = 0;
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (!::WriteFile(static_cast<HANDLE>(FHandle), data, piece, &written, nullptr)) {
            FError = static_cast<int>(::GetLastError());
            break;
        }
        data += written;
        size -= written;
    }
    return FError == 0;
}

bool TDescriptorOutput::Drain()
{
    const bool written = WriteOut(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(FBuffer.data(), FBuffer.data() + FBuffer.size());
    return written;
}

TDescriptorOutput::int_type TDescriptorOutput::overflow(int_type c)
{
    if (!Drain())
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize TDescriptorOutput::xsputn(const char* data, std::streamsize size)
{
    const auto count = static_cast<std::size_t>(size);
    if (count <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), data, count);
        pbump(static_cast<int>(count));
        return size;
    }
    // A large piece goes out directly, after what is buffered.
    if (!Drain() || !WriteOut(data, count))
        return 0;
    return size;
}

int TDescriptorOutput::sync()
{
    return Drain() ? 0 : -1;
}

} // namespace parivox
