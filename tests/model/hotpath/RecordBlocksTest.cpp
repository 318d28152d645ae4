#include "model/hotpath/RecordBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A record of its own, so that the test's range is not the stores'; a block of 64 is one page.
struct Item {
    double value = 7.0;
    uint64_t rest[7] = {};
};
using Items = RecordBlocks<Item, 6>;

} // namespace

// Slot s is the s-th record from the first, across blocks; a new block's records hold their initial
// values, and the records of earlier blocks keep their places and values as blocks are added.
TEST(RecordBlocksTest, RecordsLieInOneRangeAndStayWhereTheyAreAsBlocksAreAdded) {
    Items items;
    EXPECT_EQ(items.Capacity(), 0u);
    items.AddBlock();
    EXPECT_EQ(items.Capacity(), Items::BlockSize);
    Item *const first = &Items::At(0);
    for (uint32_t slot = 0; slot < Items::BlockSize; ++slot)
        Items::At(slot).value = slot;
    for (int block = 1; block < 40; ++block)
        items.AddBlock();
    EXPECT_EQ(items.Capacity(), 40 * Items::BlockSize);
    EXPECT_EQ(&Items::At(0), first);
    for (const uint32_t slot : {1u, Items::BlockSize - 1, Items::BlockSize, 40 * Items::BlockSize - 1}) {
        EXPECT_EQ(&Items::At(slot), first + slot) << slot;
        EXPECT_EQ(Items::At(slot).value, slot < Items::BlockSize ? static_cast<double>(slot) : 7.0) << slot;
        EXPECT_EQ(Items::At(slot).rest[6], 0u) << slot;
    }
}
