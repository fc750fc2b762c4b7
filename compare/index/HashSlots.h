#pragma once
// Open-addressing hash table of entry numbers; the entries themselves live elsewhere and the
// caller says how to compare and create them. Linear probing, at most half full.

#include "compare/index/BlockMemory.h"
#include "compare/index/BlockVector.h" // NoId
#include "platform/Compiler.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace parivox {

class THashSlots {
public:
    explicit THashSlots(TBlockSupply& supply) noexcept : FSupply(&supply) {}

    // Starts loading the slot `hash64` will probe first, for a lookup a little later.
    void Prefetch(std::uint64_t hash64) const noexcept
    {
        if (FSize != 0)
            PrefetchLine(&FSlots[Fold(hash64) & (FSize - 1)]);
    }
    // The entry number in the first slot carrying `hash64`'s hash among those a lookup
    // probes within the cache line Prefetch loaded, else NoId: a guess at what a lookup will
    // find, cheap once that line is loaded. An entry pushed a slot or two on by others is
    // still found without touching a second line.
    std::uint32_t Peek(std::uint64_t hash64) const noexcept
    {
        if (FSize == 0)
            return NoId;
        const std::uint32_t hash = Fold(hash64);
        const std::size_t first = hash & (FSize - 1);
        const std::size_t lineEnd = first | (SlotsPerLine - 1);
        for (std::size_t i = first; i <= lineEnd; ++i) {
            const TSlot& slot = FSlots[i];
            if (slot.Id == NoId)
                return NoId;
            if (slot.Hash == hash)
                return slot.Id;
        }
        return NoId;
    }

    template <class Same, class Make>
    std::uint32_t FindOrAdd(std::uint64_t hash64, Same same, Make make)
    {
        if ((FCount + 1) * 2 > FSize)
            Grow();
        const std::uint32_t hash = Fold(hash64);
        const std::size_t mask = FSize - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            TSlot& slot = FSlots[i];
            if (slot.Id == NoId) {
                const std::uint32_t id = make();
                slot = {hash, id};
                ++FCount;
                return id;
            }
            if (slot.Hash == hash && same(slot.Id))
                return slot.Id;
        }
    }

private:
    static std::uint32_t Fold(std::uint64_t hash64) noexcept
    {
        return static_cast<std::uint32_t>(hash64 ^ (hash64 >> 32));
    }

    struct TSlot {
        std::uint32_t Hash = 0;
        std::uint32_t Id = NoId;
    };
    // A table has a multiple of 8 slots, so the scan of a line never passes its end; large
    // tables start on a huge page, so that scan stays within one loaded line.
    static constexpr std::size_t SlotsPerLine = 64 / sizeof(TSlot);

    // Slots in memory of their own, in huge pages once large: the probes of a big index
    // land anywhere in it.
    struct TSlotArray {
        TSlot* Data = nullptr;
        std::size_t Size = 0;
        TSlotArray() = default;
        TSlotArray(TBlockSupply& supply, std::size_t size)
            : Data(static_cast<TSlot*>(supply.Allocate(size * sizeof(TSlot)))), Size(size)
        {
            std::uninitialized_fill_n(Data, size, TSlot{});
        }
        TSlotArray(TSlotArray&& other) noexcept
            : Data(std::exchange(other.Data, nullptr)), Size(other.Size)
        {
        }
        TSlotArray& operator=(TSlotArray&& other) noexcept
        {
            std::swap(Data, other.Data);
            std::swap(Size, other.Size);
            return *this;
        }
        ~TSlotArray()
        {
            if (Data)
                TBlockSupply::Free(Data, Size * sizeof(TSlot));
        }
    };

    void Grow()
    {
        TSlotArray grown(*FSupply, FSize == 0 ? 1024 : FSize * 2);
        const std::size_t mask = grown.Size - 1;
        for (std::size_t k = 0; k < FSize; ++k) {
            const TSlot& slot = FSlots[k];
            if (slot.Id == NoId)
                continue;
            std::size_t i = slot.Hash & mask;
            while (grown.Data[i].Id != NoId)
                i = (i + 1) & mask;
            grown.Data[i] = slot;
        }
        FStorage = std::move(grown);
        FSlots = FStorage.Data;
        FSize = FStorage.Size;
    }

    TBlockSupply* FSupply;
    TSlotArray FStorage;
    TSlot* FSlots = nullptr;
    std::size_t FSize = 0;
    std::size_t FCount = 0;
};

} // namespace parivox
