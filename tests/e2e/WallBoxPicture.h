#pragma once

#include "tests/e2e/ModelPicture.h"
#include "tests/e2e/OutputLines.h"

#include <gtest/gtest.h>

#include <utility>

// The view's lines that draw a closed box of walls 10 by 5 in red and a disk of radius 1 in blue.
inline const char *const WallBoxView =
    "plot create 1\nplot set 3d off\nplot add wall red\nplot add ball shade off blue\n";

// The picture of the box around the disk at its middle: the view fits the box, the disk sits at its
// middle, a fifth of its width; the four sides are lines, with the background between a side and the
// disk.
inline void ExpectTheDiskInTheMiddleOfTheBox(const ModelPicture &picture) {
    EXPECT_FALSE(AnyErrorLine(picture.run.outLines)) << picture.run.out;
    const ColourSpot box = FindColour(picture.image, ModelPicture::Red);
    const ColourSpot disk = FindColour(picture.image, ModelPicture::Blue);
    ASSERT_GT(box.count, 100);
    ASSERT_GT(disk.count, 50);
    EXPECT_NEAR(double(box.Width() - 1) / (box.Height() - 1), 2.0, 0.05);
    EXPECT_NEAR(disk.x, (box.left + box.right) / 2.0, 1);
    EXPECT_NEAR(disk.y, (box.top + box.bottom) / 2.0, 1);
    EXPECT_NEAR(double(disk.Width()) / (box.Width() - 1), 0.2, 0.02);
    const int middleY = (box.top + box.bottom) / 2;
    const int middleX = (box.left + box.right) / 2;
    for (const auto &[x, y] : {std::pair{box.left, middleY}, std::pair{box.right, middleY},
                               std::pair{middleX, box.top}, std::pair{middleX, box.bottom}})
        EXPECT_EQ(picture.image.At(x, y), ModelPicture::Red) << x << " " << y;
    EXPECT_EQ(picture.image.At((box.left + disk.left) / 2, middleY), ModelPicture::Background);
}
