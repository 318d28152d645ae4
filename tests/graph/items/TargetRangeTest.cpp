/*
 * Checks how a world rectangle, the target, is fitted into a viewport. The target is widened about
 * its middle to the viewport's proportions, and a scale and offset for each axis then map world to
 * viewport as offset + scale * world. The y scale is negative because viewport rows grow
 * downwards. Zooming runs that mapping backwards, and the last tests follow the range through a
 * stream and to another process.
 */
#include "graph/items/TargetRange.h"
#include "kernel/process/ProcessComm.h"
#include "tests/durv/DurvTestSupport.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/CommandLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void ExpectMapping(const TargetRange &range, float sx, float sy, float ox, float oy) {
    EXPECT_FLOAT_EQ(range.ScaleX(), sx);
    EXPECT_FLOAT_EQ(range.ScaleY(), sy);
    EXPECT_FLOAT_EQ(range.OffsetX(), ox);
    EXPECT_FLOAT_EQ(range.OffsetY(), oy);
}

std::string Listing(const TargetRange &range) {
    CommandLine input("");
    range.List(input.console);
    input.console.flush();
    return input.terminal.output;
}

} // namespace

TEST(TargetRangeTest, TheDefaultIsAutomaticWithUnitScales) {
    const TargetRange range;
    EXPECT_TRUE(range.IsAuto());
    ExpectMapping(range, 1, -1, 0, 10);
    EXPECT_EQ(Listing(range), " Target Minimum: Auto\n Target Maximum: Auto\n");
}

TEST(TargetRangeTest, WidensTheTargetAboutItsMiddleToTheViewportsProportions) {
    TargetRange range;
    // The default viewport is 10 by 10, so the height of 10 grows to 20 about its middle 5, giving
    // -5 to 15. The scale is then 10 / 20 = 0.5.
    range.Set(0, 0, 20, 10);
    EXPECT_FLOAT_EQ(range.Effective()[1], -5);
    EXPECT_FLOAT_EQ(range.Effective()[3], 15);
    ExpectMapping(range, 0.5f, -0.5f, 0, 7.5f);
    // The effective corner (0, -5) is the viewport's lower left corner.
    EXPECT_FLOAT_EQ(range.OffsetY() + range.ScaleY() * -5, 10);

    range.SetViewport(0, 0, 100, 50);
    range.Set(0, 0, 10, 10);
    EXPECT_FLOAT_EQ(range.Effective()[0], -5);
    EXPECT_FLOAT_EQ(range.Effective()[2], 15);
    ExpectMapping(range, 5, -5, 25, 50);

    // Twice the dots per inch across: the same world length covers twice the dots.
    range.SetResolution(2, 1);
    // Measured in lengths the viewport is now 100 / 2 by 50 / 1, a square like the target, so
    // nothing is widened.
    EXPECT_FLOAT_EQ(range.Effective()[0], 0);
    EXPECT_FLOAT_EQ(range.Effective()[1], 0);
    EXPECT_FLOAT_EQ(range.Effective()[2], 10);
    EXPECT_FLOAT_EQ(range.Effective()[3], 10);
}

TEST(TargetRangeTest, AnEmptyViewportOrBadResolutionKeepsTheTargetAndFiniteScales) {
    TargetRange range;
    range.SetViewport(0, 0, 0, 10);
    range.Set(0, 0, 4, 2);
    EXPECT_FLOAT_EQ(range.Effective()[2], 4);
    // A zero width has no proportions to fit, so x gets 0 / 4 = 0 while y still gets -10 / 2 = -5.
    ExpectMapping(range, 0, -5, 0, 10);
    range.ZoomToRect(0, 0, 10, 10);
    EXPECT_FLOAT_EQ(range.Target()[2], 4);
    range.SetViewport(0, 0, 10, 10);
    range.SetResolution(0, -1);
    EXPECT_FLOAT_EQ(range.ScaleX(), 2.5f);
}

TEST(TargetRangeTest, ZoomsToTheWorldUnderARectangleOfFourUnitsOrMore) {
    TargetRange range;
    range.Set(0, 0, 10, 10);
    range.ZoomToRect(2, 2, 5, 8);
    EXPECT_FLOAT_EQ(range.Target()[2], 10);
    // The corners may come in either order. The earlier rectangle was ignored, being 5 - 2 = 3
    // units wide.
    range.ZoomToRect(8, 2, 2, 8);
    EXPECT_FLOAT_EQ(range.Target()[0], 2);
    EXPECT_FLOAT_EQ(range.Target()[1], 2);
    EXPECT_FLOAT_EQ(range.Target()[2], 8);
    EXPECT_FLOAT_EQ(range.Target()[3], 8);
    EXPECT_EQ(Listing(range), " Target Minimum: (  2.0000e+00,  2.0000e+00)\n"
                              " Target Maximum: (  8.0000e+00,  8.0000e+00)\n");
}

TEST(TargetRangeTest, SavesTheTargetOnlyAndRestoresWithoutFitting) {
    TargetRange range;
    range.Set(1, 2, 3, 4);
    MemoryStream stream;
    range.Save(stream);
    EXPECT_EQ(stream.bytes.size(), 16u);
    TargetRange restored;
    restored.Restore(stream);
    EXPECT_FLOAT_EQ(restored.Target()[3], 4);
    ExpectMapping(restored, 1, -1, 0, 10);
    // The mapping stays at its defaults after Restore until this call fits the restored target.
    restored.SetViewport(0, 0, 10, 10);
    ExpectMapping(restored, range.ScaleX(), range.ScaleY(), range.OffsetX(), range.OffsetY());
}

TEST(TargetRangeTest, TravelsToAnotherProcessWithItsFit) {
    LoopbackChannel channel;
    TargetRange range;
    range.SetViewport(0, 0, 100, 50);
    range.Set(0, 0, 10, 10);
    range.Send(3);
    EXPECT_EQ(channel.Pending(3), 4u);
    TargetRange received;
    received.Receive(3);
    EXPECT_FLOAT_EQ(received.Effective()[0], -5);
    ExpectMapping(received, 5, -5, 25, 50);

    CommSend(3, "", 0, PacketType::Ack, 0);
    EXPECT_THROW(received.Receive(3), IDCommExcept);
}
