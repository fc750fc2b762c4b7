#include "compare/index/HashSlots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace parivox {
namespace {

// A table of keys that are their own hashes; ids count from 0 in order of adding.
struct TKeys {
    TBlockSupply Supply;
    THashSlots Slots{Supply};
    std::vector<std::uint64_t> Keys;

    std::uint32_t Add(std::uint64_t key)
    {
        return Slots.FindOrAdd(
            key, [&](std::uint32_t id) { return Keys[id] == key; },
            [&] {
                Keys.push_back(key);
                return static_cast<std::uint32_t>(Keys.size() - 1);
            });
    }
};

// Keys with distinct hashes that all probe slot `home` of a 1024-slot table first.
std::uint64_t AtHome(std::uint32_t home, std::uint32_t k)
{
    return (std::uint64_t{k} << 20) | home;
}

TEST(HashSlots, FindsEveryKeyAgainAfterCollisionsAndGrowth)
{
    TKeys table;
    EXPECT_EQ(table.Slots.Peek(1), NoId); // empty: nothing to look at
    // Many keys on one home slot, then enough others to grow the table several times.
    for (std::uint32_t k = 0; k < 40; ++k)
        EXPECT_EQ(table.Add(AtHome(5, k)), k);
    for (std::uint32_t k = 40; k < 5000; ++k)
        EXPECT_EQ(table.Add(std::uint64_t{k} * 0x9E3779B97F4A7C15u), k);
    for (std::uint32_t id = 0; id < table.Keys.size(); ++id)
        ASSERT_EQ(table.Add(table.Keys[id]), id);
    EXPECT_EQ(table.Keys.size(), 5000u);
}

// Peek is a guess for prefetching: it looks only at the cache line of the first slot, finds
// an entry pushed on within it, and gives up past it, at an empty slot and at the table's
// end without wrapping.
TEST(HashSlots, PeekLooksWithinTheFirstSlotsLine)
{
    TKeys table;
    for (std::uint32_t k = 0; k < 4; ++k)
        table.Add(AtHome(5, k)); // slots 5, 6, 7 and 8: the last in the next line
    table.Add(AtHome(1023, 0));  // the table's last slot
    table.Add(AtHome(1023, 1));  // wraps to slot 0

    EXPECT_EQ(table.Slots.Peek(AtHome(5, 0)), 0u);
    EXPECT_EQ(table.Slots.Peek(AtHome(5, 2)), 2u);
    EXPECT_EQ(table.Slots.Peek(AtHome(5, 3)), NoId);
    EXPECT_EQ(table.Slots.Peek(AtHome(5, 9)), NoId);   // not filed: the line is full of others
    EXPECT_EQ(table.Slots.Peek(AtHome(100, 0)), NoId); // not filed: an empty first slot
    EXPECT_EQ(table.Slots.Peek(AtHome(1023, 0)), 4u);
    EXPECT_EQ(table.Slots.Peek(AtHome(1023, 1)), NoId);
}

} // namespace
} // namespace parivox
