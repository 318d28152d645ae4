#include "kernel/process/ProcessComm.h"
#include "tests/kernel/LoopbackChannel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

TEST(ProcessCommTest, ReceivesAByteAndBlocksOfTwelveAndEightyBytes) {
    LoopbackChannel channel;
    const std::uint8_t flags[2] = {0, 2};
    CommSend(1, &flags[0], 1, ProcessChannel::DataPacket, 0);
    CommSend(1, &flags[1], 1, ProcessChannel::DataPacket, 0);
    std::array<std::uint8_t, 80> block{};
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = std::uint8_t(i + 1);
    CommSend(1, block.data(), 12, ProcessChannel::DataPacket, 0);
    CommSend(1, block.data(), 80, ProcessChannel::DataPacket, 0);

    EXPECT_FALSE(CommReceiveBool(1));
    EXPECT_TRUE(CommReceiveBool(1));
    std::array<std::uint8_t, 12> twelve{};
    CommReceiveBytes12(1, twelve.data());
    EXPECT_EQ(twelve[11], 12);
    std::array<std::uint8_t, 80> eighty{};
    CommReceiveBytes80(1, eighty.data());
    EXPECT_EQ(eighty, block);
}

TEST(ProcessCommTest, APacketOfAnotherKindOrSizeRaisesTheCommunicationError) {
    LoopbackChannel channel;
    channel.Send(1, 7, "x", 1);
    EXPECT_THROW(CommReceiveBool(1), IDCommExcept);
    channel.Send(1, ProcessChannel::DataPacket, "abc", 3);
    std::array<std::uint8_t, 12> twelve{};
    EXPECT_THROW(CommReceiveBytes12(1, twelve.data()), IDCommExcept);
}
