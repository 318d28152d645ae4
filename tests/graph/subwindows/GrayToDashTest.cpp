/*
 * A grey level picks a dash record and returns a step in line width, and levels above 1 count as
 * 1.
 */
#include "graph/subwindows/GrayToDash.h"

#include <gtest/gtest.h>

TEST(GrayToDashTest, GreyLevelsPickDashRecordAndWidthStep) {
    const struct {
        float gray;
        int record, widthStep;
    } cases[] = {{0.0f, 0, 0}, {0.1f, 0, 0}, {0.2f, 1, 0}, {0.4f, 5, 0},
                 {0.5f, 1, 1}, {0.8f, 1, 2}, {1.0f, 5, 2}, {3.0f, 5, 2}};
    for (const auto &c : cases) {
        // Record 3 is no expected result, so a dash left unchanged would fail.
        LineStyle dash = LineStyle::Predefined(3);
        EXPECT_EQ(GrayToDash(c.gray, dash), c.widthStep) << c.gray;
        EXPECT_TRUE(dash == LineStyle::Predefined(c.record)) << c.gray;
    }
}
