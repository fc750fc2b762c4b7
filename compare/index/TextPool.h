#pragma once
// Texts a run keeps, each stored once and referred to by number: categories by their exact
// bytes (TTextPool), goods names also filed under their class of names equal ignoring case
// (TNamePool).

#include "compare/index/BlockVector.h"
#include "compare/index/HashSlots.h"
#include "compare/index/TextArena.h"
#include "platform/AnsiText.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace parivox {

// The hash a pool files a text under: of its exact bytes.
inline std::uint64_t TextHash(std::string_view text) noexcept
{
    return std::hash<std::string_view>{}(text);
}

// Texts stored once, found by their exact bytes.
class TTextPool {
public:
    explicit TTextPool(TBlockSupply& supply) noexcept
        : FArena(supply), FTexts(supply), FIndex(supply)
    {
    }

    // The number of `text`, stored at its first appearance; numbers count from 0 in order
    // of first appearance.
    std::uint32_t Intern(std::string_view text);
    // Starts loading the slot a lookup of a text with this hash probes first.
    void Prefetch(std::uint64_t hash) const noexcept { FIndex.Prefetch(hash); }
    std::string_view Text(std::uint32_t id) const noexcept { return FTexts[id]; }
    std::uint32_t Size() const noexcept { return FTexts.Size(); }

private:
    TTextArena FArena;
    TBlockVector<std::string_view, 17> FTexts; // 2 MB blocks
    THashSlots FIndex;
};

// Goods names stored once, each also filed under its class of names equal ignoring case.
class TNamePool {
public:
    explicit TNamePool(TBlockSupply& supply) noexcept
        : FPool(supply), FFoldOf(supply), FFoldFirst(supply), FFoldIndex(supply)
    {
    }

    std::uint32_t Intern(std::string_view text);
    // Starts loading the slots an Intern of `text`, a new name, probes.
    void Prefetch(std::string_view text) const noexcept
    {
        FPool.Prefetch(TextHash(text));
        FFoldIndex.Prefetch(AnsiFoldedHash(text));
    }
    std::string_view Text(std::uint32_t id) const noexcept { return FPool.Text(id); }
    std::uint32_t Size() const noexcept { return FPool.Size(); }
    std::uint32_t FoldOf(std::uint32_t id) const noexcept { return FFoldOf[id]; }
    std::uint32_t FoldCount() const noexcept { return FFoldFirst.Size(); }

private:
    TTextPool FPool;
    TBlockVector<std::uint32_t, 19> FFoldOf;    // name -> its case-folded class (2 MB blocks)
    TBlockVector<std::uint32_t, 19> FFoldFirst; // class -> its first name (2 MB blocks)
    THashSlots FFoldIndex;
};

} // namespace parivox
