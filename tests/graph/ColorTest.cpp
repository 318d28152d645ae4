/*
 * Checks how colours are read from command text, described, written back as command text,
 * converted and shaded. Parse feeds a line through a CommandLine to ParseColor, and ExpectBytes
 * compares the four bytes of the result. The expected values also fix the arithmetic: a component
 * is scaled by 255 and loses its fraction, and the grey is a byte of its own beside red, green and
 * blue.
 */
#include "graph/style/Color.h"
#include "graph/style/NamedColors.h"
#include "kernel/core/TVRExcept.h"
#include "tests/model/CommandLine.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

Color Parse(const char *line, int *code = nullptr) {
    CommandLine input(line);
    // Bytes that no test expects from a good line: when ParseColor does not take the line, they
    // come back unchanged and show that nothing was written.
    Color color{1, 2, 3, 4};
    const int result = ParseColor(color, input.command);
    if (code)
        *code = result;
    return color;
}

void ExpectBytes(const Color &c, int r, int g, int b, int grey) {
    EXPECT_EQ(c.red, r);
    EXPECT_EQ(c.green, g);
    EXPECT_EQ(c.blue, b);
    EXPECT_EQ(c.gray, grey);
}

} // namespace

TEST(ColorTest, NamedColoursHaveTheirBytesNamesAndRoundTripThroughTheirCommandText) {
    // Each row is red, green, blue, grey, in the order of NamedColors and of `names` below. The
    // grey is not the mean of the other three: Blue has 51, where a third of 255 would be 85.
    const std::array<std::array<int, 4>, NamedColors::Count> bytes = {{{0, 0, 0, 0},
                                                                       {0, 0, 255, 51},
                                                                       {0, 255, 0, 63},
                                                                       {0, 255, 255, 76},
                                                                       {255, 0, 0, 102},
                                                                       {255, 0, 255, 114},
                                                                       {255, 127, 0, 140},
                                                                       {145, 40, 40, 127},
                                                                       {191, 191, 191, 191},
                                                                       {89, 89, 89, 89},
                                                                       {127, 127, 255, 153},
                                                                       {127, 255, 127, 165},
                                                                       {127, 255, 255, 178},
                                                                       {255, 127, 127, 204},
                                                                       {255, 127, 255, 216},
                                                                       {255, 216, 127, 242},
                                                                       {255, 255, 0, 229},
                                                                       {255, 255, 255, 255}}};
    const char *names[NamedColors::Count] = {
        "Black",      "Blue",      "Green",         "Cyan",         "Red",        "Magenta",
        "Orange",     "Brown",     "Light Gray",    "Dark Gray",    "Light Blue", "Light Green",
        "Light Cyan", "Light Red", "Light Magenta", "Light Orange", "Yellow",     "White"};
    for (int i = 0; i < NamedColors::Count; ++i) {
        const Color &c = NamedColors::At(i);
        SCOPED_TRACE(names[i]);
        ExpectBytes(c, bytes[i][0], bytes[i][1], bytes[i][2], bytes[i][3]);
        EXPECT_STREQ(DescribeColor(c).Text(), names[i]);
        EXPECT_EQ(Parse(ColorCommandText(c).Text()), c);
    }
    // The word gives white components with grey 0, whereas White has grey 255.
    ExpectBytes(Parse("none"), 255, 255, 255, 0);
}

TEST(ColorTest, UnnamedColoursAreDescribedByTheirComponents) {
    const Color navy{0, 0, 128, 0};
    EXPECT_STREQ(DescribeColor(navy).Text(), "R0.000000 G0.000000 B0.501961 GS0.000000");
    EXPECT_STREQ(ColorCommandText(navy).Text(), "rgb 0.000000 0.000000 0.501961");
    // The command text carries no grey, and reading rgb derives one from the components, so the
    // result is compared with IsClose, which leaves the grey out.
    const Color back = Parse(ColorCommandText(navy).Text());
    EXPECT_TRUE(back.IsClose(navy));
    EXPECT_STREQ(DescribeColor(Color{0, 0, 255, 0}).Text(), "Blue"); // grey is not compared
}

TEST(ColorTest, ComponentKeywords) {
    // Red is limited to 255, but the grey still counts the 2: 2 / 3 * 255 = 170.
    ExpectBytes(Parse("rgb 2 0 0"), 255, 0, 0, 170); // grey from the values as read
    ExpectBytes(Parse("gray 0.5"), 127, 127, 127, 127);
    ExpectBytes(Parse("hsb 0 1 0.5"), 254, 0, 0, 127);
    ExpectBytes(Parse("hsb 1 1 0.5"), 0, 0, 0, 127); // hue sector 6 is black
}

TEST(ColorTest, ConversionsAndArithmetic) {
    // 0.3 * 255 = 76.5 is cut to 76, not rounded up.
    ExpectBytes(Color::Make(0.3f, 0.3f, 0.3f, 0.3f), 76, 76, 76, 76);
    // Components outside 0 to 1 are limited before they become bytes: 1.5 gives 255 and -2 gives
    // 0.
    ExpectBytes(Color::Make(1.5f, -2, 0.5f, 1), 255, 0, 127, 255);
    Color red{255, 0, 0, 9};
    // The conversion overwrites red, green and blue in place, so afterwards they no longer hold a
    // colour to draw with; the grey stays 9.
    red.ToHls();
    ExpectBytes(red, 255, 255, 127, 9);
    Color grey{100, 100, 100, 100};
    grey.ToHls();
    EXPECT_EQ(grey.red, 0);
    EXPECT_EQ(grey.green, 0);
    ExpectBytes(NamedColors::At(NamedColors::LightGray).Darker(), 127, 127, 127, 127);
    // A difference of 2 in a component still counts as close and 3 does not; the greys here differ
    // by 200 without effect.
    EXPECT_TRUE((Color{10, 10, 10, 0}).IsClose(Color{12, 8, 12, 200}));
    EXPECT_FALSE((Color{10, 10, 10, 0}).IsClose(Color{13, 10, 10, 0}));
    Color shaded{200, 100, 0, 255};
    // Shade(0) does not go to black but keeps 15 percent, of the grey too: 200 becomes 30, and 255
    // becomes 38.25, cut to 38.
    shaded.Shade(0);
    ExpectBytes(shaded, 30, 15, 0, 38);
}

TEST(ColorTest, ReadingErrors) {
    int code = 0;
    // An unknown first word is reported by the return code, so that a caller may try another
    // reading; a bad or missing value after a known word throws.
    const Color untouched = Parse("square", &code);
    EXPECT_EQ(code, ReadUnrecognized);
    ExpectBytes(untouched, 1, 2, 3, 4);

    CommandLine bad("rgb 1 x 0");
    Color color;
    EXPECT_THROW(ParseColor(color, bad.command), ConvertExcept);
    CommandLine missing("gray");
    EXPECT_THROW(ParseColor(color, missing.command), MissingExcept);
    CommandLine unknown("square");
    // ReadColor has no code to return: the word that ParseColor only reports is an exception here.
    EXPECT_THROW(ReadColor(unknown.command), UnrecognizedExcept);
}
