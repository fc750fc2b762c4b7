#pragma once
// Texts a run keeps, each stored once and referred to by number: categories by their exact
// bytes (TTextPool), goods names also filed under their class of names equal ignoring case
// (TNamePool).

#include "BlockVector.h"
#include "HashSlots.h"
#include "TextArena.h"

#include <cstdint>
#include <string_view>

namespace parivox {

// Texts stored once, found by their exact bytes.
class TTextPool {
public:
    // The number of `text`, stored at its first appearance; numbers count from 0 in order
    // of first appearance.
    std::uint32_t Intern(std::string_view text);
    std::string_view Text(std::uint32_t id) const noexcept { return FTexts[id]; }
    std::uint32_t Size() const noexcept { return FTexts.Size(); }
    // Starts loading where text `id` is recorded, for a Text(id) a little later.
    void PrefetchPlace(std::uint32_t id) const noexcept { PrefetchLine(&FTexts[id]); }

private:
    TTextArena FArena;
    TBlockVector<std::string_view, 17> FTexts; // 2 MB blocks
    THashSlots FIndex;
};

// Goods names stored once, each also filed under its class of names equal ignoring case.
class TNamePool {
public:
    std::uint32_t Intern(std::string_view text);
    std::string_view Text(std::uint32_t id) const noexcept { return FPool.Text(id); }
    void PrefetchPlace(std::uint32_t id) const noexcept { FPool.PrefetchPlace(id); }
    std::uint32_t FoldOf(std::uint32_t id) const noexcept { return FFoldOf[id]; }
    std::uint32_t FoldCount() const noexcept { return FFoldFirst.Size(); }

private:
    TTextPool FPool;
    TBlockVector<std::uint32_t, 19> FFoldOf;    // name -> its case-folded class (2 MB blocks)
    TBlockVector<std::uint32_t, 19> FFoldFirst; // class -> its first name (2 MB blocks)
    THashSlots FFoldIndex;
};

} // namespace parivox
