#pragma once
// Where a form's bytes go as they are made: a report, or a table's rows, is formed, converted
// and handed on in pieces as it comes, never held whole where it need not be.

#include <cstddef>
#include <string>
#include <string_view>

namespace parivox {

class TByteSink {
public:
    virtual ~TByteSink() = default;
    // Raises when the bytes cannot be taken; the writer stops there.
    virtual void Write(std::string_view bytes) = 0;
};

// The bytes gathered in one string, for the window's save and the tests.
class TStringSink final : public TByteSink {
public:
    void Write(std::string_view bytes) override { Bytes.append(bytes); }
    std::string Bytes;
};

// A piece of output being formed: a writer appends to Text() and calls Spill() where a unit of
// its form (a line, a remark) ends; a piece of PieceSize or more goes to the sink then, and the
// rest at Flush. Pieces of this size keep the system's write calls few and the memory flat.
class TPieceOutput {
public:
    static constexpr std::size_t PieceSize = 256 * 1024;

    explicit TPieceOutput(TByteSink& sink) : FSink(sink) { FText.reserve(PieceSize * 2); }
    TPieceOutput(const TPieceOutput&) = delete;
    TPieceOutput& operator=(const TPieceOutput&) = delete;

    std::string& Text() noexcept { return FText; }
    void Spill()
    {
        if (FText.size() >= PieceSize)
            Flush();
    }
    void Flush()
    {
        if (FText.empty())
            return;
        FSink.Write(FText);
        FText.clear();
    }

private:
    TByteSink& FSink;
    std::string FText;
};

} // namespace parivox
