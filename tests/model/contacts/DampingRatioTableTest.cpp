/*
 * Tests a table that turns pairs of damping ratios into small indices and back, one singleton
 * shared by the tests and cleared around each. Index 0 belongs to the pair of positive zeros; new
 * pairs take the next index.
 */
#include "model/contacts/DampingRatioTable.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

class DampingRatioTableTest : public ::testing::Test {
protected:
    void SetUp() override { table.Clear(); }
    void TearDown() override { table.Clear(); }
    DampingRatioTable &table = DampingRatioTable::Instance();
};

TEST_F(DampingRatioTableTest, EachPairOnceAndTellsSignedZerosApart) {
    EXPECT_EQ(table.IndexOf(0.0, 0.0), 0);
    const uint16_t a = table.IndexOf(0.2, 0.1);
    const uint16_t b = table.IndexOf(0.1, 0.2);
    const uint16_t negative = table.IndexOf(-0.0, 0.0);
    EXPECT_NE(a, b);
    EXPECT_NE(negative, 0);
    EXPECT_EQ(table.IndexOf(0.2, 0.1), a);
    EXPECT_EQ(table.IndexOf(0.1, 0.2), b);
    EXPECT_EQ(table.Normal(a), 0.2);
    EXPECT_EQ(table.Shear(a), 0.1);
    EXPECT_EQ(std::bit_cast<uint64_t>(table.Normal(negative)), std::bit_cast<uint64_t>(-0.0));
}

TEST_F(DampingRatioTableTest, AFullTableAnswersFullAndStillFindsItsPairs) {
    // Index 0 is taken already, so pairs 1 to Full - 1 use up the table, and Full itself then
    // means no room.
    for (int i = 1; i < DampingRatioTable::Full; ++i)
        ASSERT_EQ(table.IndexOf(i, 0.5), i);
    EXPECT_EQ(table.IndexOf(1e9, 0.5), DampingRatioTable::Full);
    EXPECT_EQ(table.IndexOf(7.0, 0.5), 7);
    table.Clear();
    EXPECT_EQ(table.IndexOf(1e9, 0.5), 1);
}

} // namespace
