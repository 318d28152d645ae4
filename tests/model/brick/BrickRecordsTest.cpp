/*
 * Checks the byte layout of a TransferRecord by comparing written bytes with the expected ones,
 * then reading them back.
 */
#include "model/brick/BrickRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(TransferRecord, IsWrittenFieldByFieldIn152Bytes) {
    TransferRecord record;
    record.code = 1;
    record.count = 2;
    record.cell = 3;
    record.target = 4;
    record.integers[0] = 5;
    record.integers[1] = 6;
    record.integers[2] = 7;
    for (int n = 0; n < TransferRecord::Reals; ++n)
        record.reals[n] = n / 2.0;
    uint8_t bytes[TransferRecord::Bytes];
    // The fill proves that Write zeroes the gap after the seven integers, bytes 28 to 31.
    std::memset(bytes, 0xEE, sizeof bytes);
    record.Write(bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 32),
              (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0,
                                    5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}));
    // Reals start at byte 32, so reals[1] = 0.5 sits at 40.
    double half;
    std::memcpy(&half, bytes + 40, 8);
    EXPECT_EQ(half, 0.5);
    TransferRecord back;
    back.Read(bytes);
    EXPECT_EQ(back.code, 1);
    EXPECT_EQ(back.target, 4);
    EXPECT_EQ(back.integers[2], 7);
    EXPECT_EQ(back.reals[14], 7.0);
}
