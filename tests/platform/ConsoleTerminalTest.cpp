#include "platform/console/ConsoleTerminal.h"

#include <gtest/gtest.h>

TEST(ConsoleTerminalTest, BytesBecomeTheKeyCodesOfTheWindowedInterface) {
    const struct {
        unsigned char byte;
        int code;
    } cases[] = {{'\n', 13}, {'\r', 13}, {7, 0x10007}, {18, 0x10012}, {1, 0x10001}, {26, 0x1001A}, {8, 8},
                 {9, 9},     {27, 27},   {'q', 'q'},   {' ', ' '},    {0, 0},       {127, 127}};
    for (const auto &c : cases)
        EXPECT_EQ(ConsoleTerminal::KeyCode(c.byte), c.code) << int(c.byte);
}
