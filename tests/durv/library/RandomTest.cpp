/*
 * Checks the random number generators through their saved state: the uniform sequence, the normal
 * deviate held back from each pair, and the byte record. The state is shared by all callers, so
 * each test begins by resetting or loading it.
 */
#include "durv/library/Random.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(RandomTest, FirstUniformAfterResetFollowsTheThreeGenerators) {
    ResetRandom(0);
    // About 0.8189 + 0.7526 + 0.0056 = 1.5771; dropping the whole part leaves 0.5771, the first
    // uniform.
    const double x = 24832.0 / 30323.0 + 22808.0 / 30307.0 + 171.0 / 30269.0;
    EXPECT_DOUBLE_EQ(UniformRandom(), x - std::floor(x));
    RandomState state;
    SaveRandomState(state);
    EXPECT_EQ(state.s1, 171);
    EXPECT_EQ(state.s2, 22808);
    EXPECT_EQ(state.s3, 24832);
}

TEST(RandomTest, SameSeedSameSequence) {
    double first[5], second[5];
    ResetRandom(5);
    for (double &v : first)
        v = UniformRandom();
    ResetRandom(5);
    for (double &v : second)
        v = UniformRandom();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(first[i], second[i]);
        EXPECT_GE(first[i], 0.0);
        EXPECT_LT(first[i], 1.0);
    }
}

// A polar pair costs two uniforms per try; the second call answers the cached deviate.
TEST(RandomTest, GaussCachesTheSecondDeviateOfAPair) {
    ResetRandom(0);
    GaussRandom();
    RandomState afterFirst;
    SaveRandomState(afterFirst);
    EXPECT_EQ(afterFirst.hasCached, 1);
    const double cached = afterFirst.cached;
    EXPECT_EQ(GaussRandom(), cached);
    RandomState afterSecond;
    SaveRandomState(afterSecond);
    EXPECT_EQ(afterSecond.hasCached, 0);
    // Unchanged generators show that the second call drew no uniforms.
    EXPECT_EQ(afterSecond.s1, afterFirst.s1);
}

TEST(RandomTest, ResetForgetsTheCachedDeviateButKeepsItsValue) {
    ResetRandom(0);
    GaussRandom();
    RandomState before;
    SaveRandomState(before);
    ResetRandom(7);
    RandomState after;
    SaveRandomState(after);
    EXPECT_EQ(after.hasCached, 0);
    // The old value stays in the record, so hasCached alone tells whether it counts.
    EXPECT_EQ(after.cached, before.cached);
    EXPECT_EQ(after.s2, 7);
}

TEST(RandomTest, RecordLayoutAndALoadedCachedDeviateComesFirst) {
    RandomState state;
    state.hasCached = 1;
    state.cached = -1.5;
    state.s1 = 0x01020304;
    state.s2 = 0x0A0B0C0D;
    state.s3 = 0x11121314;
    std::uint8_t record[RandomState::Bytes];
    state.ToBytes(record);
    // The flag fills byte 0, the double bytes 8 to 15, low byte first. From byte 16 the order is
    // s1, s3, s2, not the numeric one.
    const std::uint8_t expected[RandomState::Bytes] = {
        1,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0xF8, 0xBF,
        0x04, 0x03, 0x02, 0x01, 0x14, 0x13, 0x12, 0x11, 0x0D, 0x0C, 0x0B, 0x0A, 0, 0, 0,    0};
    for (int i = 0; i < RandomState::Bytes; ++i)
        EXPECT_EQ(record[i], expected[i]) << "byte " << i;

    record[3] = 0x55; // unused bytes are ignored
    LoadRandomRecord(record);
    EXPECT_EQ(GaussRandom(), -1.5);
    std::uint8_t saved[RandomState::Bytes];
    SaveRandomRecord(saved);
    EXPECT_EQ(saved[0], 0);
    EXPECT_EQ(saved[3], 0);
    // s1 is unmoved because the deviate came from the cache.
    EXPECT_EQ(saved[16], 0x04);
}
