/*
 * Drives a PostScript device into a scratch file and compares the text it writes, mostly character
 * for character. A typical drawing test sets options with a keyword line, opens the device, draws
 * in device units, closes it and then reads the file back. The units are tenths of a point with y
 * running down, while y on the page runs up. In the default landscape plot, 522 points high,
 * device (x, y) therefore comes out as (x / 10, 522 - y / 10). The last test has Ghostscript
 * render the page and measures the pixels.
 */
#include "graph/hardcopy/PostScriptDevice.h"

#include "kernel/core/TVRExcept.h"
#include "tests/graph/hardcopy/DeviceTestKit.h"
#include "tests/graph/hardcopy/PixelImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text an Open in the default layout must write. The box is the plot after rotation: its
// height of 522 points becomes the x range 54 to 576, its width of 720 the y range 36 to 756. Line
// width 1.0, solid dash and grey 0.0 are set here, so a plain line drawn afterwards needs no
// attributes of its own. The closing gsave saves that state for the grestore which a clip change
// writes.
const std::string LandscapePrologue = "%!PS-Adobe-2.0\n"
                                      "%%Creator: Tavrin Inc.\n"
                                      "%%Title: GRN3DVersion 3.10-258 \n"
                                      "%%Pages: 1\n"
                                      "%%DocumentFonts: (atend)\n"
                                      "%%BoundingBox: 54.00 36.00 576.00 756.00\n"
                                      "%%EndComments\n"
                                      "save\n"
                                      "/@f {scalefont setfont} def\n"
                                      "/@s {show newpath} def\n"
                                      "/@m {moveto} def\n"
                                      "/@l {lineto} def\n"
                                      "/@p {stroke} def\n"
                                      "/@c {setgray} def\n"
                                      "/@lw {setlinewidth} def\n"
                                      "/@sd {setdash} def\n"
                                      "/@dc {0 360 arc stroke} def\n"
                                      "/@rect {moveto lineto lineto lineto closepath} def\n"
                                      "/@fc {0 360 arc fill} def\n"
                                      "%%EndProlog\n"
                                      "% Plot GRN3D\n"
                                      "1.0 @lw [] 0 @sd\n"
                                      "0.0 @c\n"
                                      "% Rotate plot 90 degrees for landscape mode\n"
                                      "90.0 rotate 0 -612.00 translate\n"
                                      "% Translate lower left corner of plot (72 units/inch)\n"
                                      "36.00 36.00 translate\n"
                                      "% Scale size\n"
                                      "1.00 1.00 scale\n"
                                      "gsave\n";

// Follows the body when no font was used, hence the empty font list. The leading newline belongs
// to the trailer, so a body ends right before it.
const std::string EmptyTrailer =
    "\n%%Trailer\nshowpage\nrestore\n%%DocumentFonts: \n% End of GRN3D Plot\n\x04";

class PostScriptDeviceTest : public DeviceTestKit {
protected:
    // The base class and the device are built before this body runs, so the device receives its
    // output before that has a file name. The name is needed only when the device opens.
    PostScriptDeviceTest() { SetOutput(dir / "out.ps"); }

    // Hides the base class function of the same name, so the call must be qualified to reach it.
    void Keywords(const char *line) { DeviceTestKit::Keywords(device, line); }
    std::string Written() { return dir.Read("out.ps"); }
    // What the picture wrote between the prologue and the trailer.
    std::string Body() {
        // Reads the file as it stands, so a test must close the device first; otherwise the
        // trailer that marks the end is not there to be found.
        const std::string text = Written();
        // The first gsave directly followed by a newline ends the prologue, and 6 is the length of
        // that text. A clip change writes gsave followed by a blank, so it is not mistaken for the
        // end.
        const std::size_t start = text.find("gsave\n") + 6;
        return text.substr(start, text.find("\n%%Trailer") - start);
    }
    std::vector<std::string> ListLines() { return DeviceTestKit::ListLines(device); }

    // Works on the output object itself and not on a name taken once: a test can rename output
    // later and the next Open uses the new name.
    PostScriptDevice device{output};
};

} // namespace

TEST_F(PostScriptDeviceTest, DefaultPictureIsLetterLandscapeGreyWithTheWholePrologue) {
    device.Open(console, false);
    // A second Open on an open device must do nothing: the file holds one prologue and the
    // terminal shows one notice.
    device.Open(console, false);
    device.Close();
    EXPECT_EQ(Written(), LandscapePrologue + EmptyTrailer);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(terminal.output, "--- Grayscale PostScript output sent to file " + dir / "out.ps" + "\n");
}

TEST_F(PostScriptDeviceTest, PortraitLayoutHasItsBoxScaleAndNoRotation) {
    Keywords("portrait");
    // The width of 7.5 inches fixes the height through the plot's aspect ratio: 7.5 / 1.3793104 =
    // 5.4375.
    EXPECT_FLOAT_EQ(device.PlotWidth(), 7.5f);
    EXPECT_FLOAT_EQ(device.PlotHeight(), 5.4375f);
    device.Open(console, false);
    device.Close();
    const std::string text = Written();
    // In points the plot is 540 by 391.5, so from the corner at 36, 36 the box reaches 576 and
    // 427.5.
    EXPECT_NE(text.find("%%BoundingBox: 36.00 36.00 576.00 427.50\n"), std::string::npos);
    EXPECT_EQ(text.find("rotate"), std::string::npos);
    // Drawing still uses the 10 inch wide plot of the landscape layout; the scale 7.5 / 10 = 0.75
    // fits it to the portrait width.
    EXPECT_NE(text.find("\n36.00 36.00 translate\n% Scale size\n0.75 0.75 scale\ngsave\n"),
              std::string::npos);
    // Counts the prologue's lines up to and including gsave. The landscape prologue has 30;
    // portrait lacks the rotation and the comment above it.
    EXPECT_EQ(std::count(text.begin(), text.begin() + text.find("gsave\n") + 6, '\n'), 28);
}

TEST_F(PostScriptDeviceTest, ColourModeWritesRgbColours) {
    Keywords("color");
    device.Open(console, false);
    device.Close();
    const std::string text = Written();
    EXPECT_NE(text.find("/@c {setrgbcolor} def\n"), std::string::npos);
    // The initial black needs three components here, because @c is now defined as setrgbcolor and
    // takes three operands from the stack.
    EXPECT_NE(text.find("\n0.0 0.0 0.0 @c\n"), std::string::npos);
    EXPECT_EQ(terminal.output, "--- Color PostScript output sent to file " + dir / "out.ps" + "\n");
}

TEST_F(PostScriptDeviceTest, ALineIsStrokedOnlyAtTheNextStrokeFlush) {
    device.Open(console, false);
    // The landscape plot of 10 by 7.25 inches is 720 by 522 points, ten device units to the point.
    EXPECT_EQ(device.DrawingAreaSize().width, 7200);
    EXPECT_EQ(device.DrawingAreaSize().height, 5220);
    device.MoveTo({0, 0});
    device.LineTo({7200, 0});
    device.Close();
    // LineTo only extends the pending path; here Close has to stroke it before the trailer, or the
    // line would be lost. No colour, width or dash precedes @p, since the prologue has already set
    // the values in use.
    EXPECT_EQ(Written(), LandscapePrologue + "\n0.00 522.00 @m 720.00 522.00 @l @p " + EmptyTrailer);
}

TEST_F(PostScriptDeviceTest, AttributesAreWrittenWhenALineIsStrokedAndAChangeStrokesFirst) {
    Keywords("color");
    device.Open(console, false);
    device.SetColor(0xFF0000);
    device.SetLineWidth(2);
    device.SetDashPattern(LineStyle::Make({10, 5}));
    device.MoveTo({0, 0});
    device.LineTo({100, 0});
    // The pending segment belongs to the old colour, so it must be stroked before the new one
    // takes effect. The next segment then needs its own @m, because stroking ends the path: it
    // restarts at 10.00 522.00, where the last one stopped.
    device.SetColor(0x0000FF);
    device.LineTo({100, 100});
    device.Close();
    // Attributes stand between the path and its @p, which works because PostScript applies them
    // when it strokes. Width 2 comes out as 2.33, and the dash 10, 5 as 3.30 and 1.65. The second
    // stroke writes the colour alone, since width and dash are unchanged.
    EXPECT_EQ(Body(), "\n0.00 522.00 @m 10.00 522.00 @l 1.00 0.00 0.00 @c 2.33 @lw [ 3.30 1.65] 0 @sd @p "
                      "\n10.00 522.00 @m 10.00 512.00 @l 0.00 0.00 1.00 @c @p ");
}

TEST_F(PostScriptDeviceTest, LongPathsAreSplitAndWrapped) {
    device.Open(console, false);
    std::vector<DevicePoint> points;
    for (int i = 0; i <= 12; ++i)
        points.push_back({i * 10, 0});
    device.Polyline(points.data(), 13, false);
    // Ends the polyline's path, so that the long path below starts on its own and carries the new
    // width, written as 1.33.
    device.SetLineWidth(1);
    device.MoveTo({0, 100});
    // One segment more than a path takes, counting the LineTo after the loop: 201 segments fill
    // the first path and the 202nd has to open another.
    for (int i = 1; i <= 201; ++i)
        device.LineTo({i, 100});
    device.LineTo({202, 100});
    device.Close();
    const std::string body = Body();
    // Searching from 1 skips the newline that starts the path. A text line holds five @l, the
    // first one the @m as well, so 12 segments wrap as 5, 5 and 2.
    EXPECT_EQ(body.substr(0, body.find("\n", 1)),
              "\n0.00 522.00 @m 1.00 522.00 @l 2.00 522.00 @l 3.00 522.00 @l 4.00 522.00 @l 5.00 522.00 @l ");
    EXPECT_NE(body.find("\n6.00 522.00 @l 7.00 522.00 @l 8.00 522.00 @l 9.00 522.00 @l 10.00 522.00 @l "
                        "\n11.00 522.00 @l 12.00 522.00 @l "),
              std::string::npos);
    // The 201st segment closes the path, which goes on from the same point.
    EXPECT_NE(body.find("\n20.10 512.00 @l 1.33 @lw @p \n20.10 512.00 @m 20.20 512.00 @l @p "),
              std::string::npos);
    // The first stroke must come right before the second path, which shows that the polyline of 12
    // segments was not split; 3 is the length of the stroke text.
    EXPECT_EQ(body.find("@p "), body.find("\n0.00 512.00 @m") - 3);
}

TEST_F(PostScriptDeviceTest, EveryPrimitiveWritesItsLine) {
    Keywords("color");
    device.Open(console, false);
    device.SetColor(0xFF0000);
    device.SetBackground(0xFFFFFF);
    // A null rectangle means the whole drawing area, and it still writes a complete clip sequence.
    device.SetClipRect(nullptr);
    device.ClearBackground();
    device.Circle({1000, 1000}, 50);
    // Angles are in thousandths of a radian: 1571 is 1.571 radians, or 90.01 degrees in the
    // output.
    device.Arc({1000, 1000}, 50, 0, 1571);
    device.FillRect({10, 20, 30, 40});
    // Left lies right of right, so the rectangle is empty and must leave no trace in the body. The
    // polygon of two points below is dropped in the same way.
    device.FillRect({30, 20, 10, 40});
    const DevicePoint triangle[3] = {{0, 0}, {100, 0}, {0, 100}};
    device.FillPolygon(triangle, 3);
    device.FillPolygon(triangle, 2);
    device.FillCircle({500, 500}, 20);
    device.Close();
    // The background is filled in white and the drawing colour is written again at once, so the
    // circle after it needs no @c. Circle centre (1000, 1000) becomes 100.00 and 522 - 100 =
    // 422.00, radius 50 becomes 5.00.
    EXPECT_EQ(Body(), "\ngrestore gsave 0.00 522.00 0.00 0.00 720.00 0.00 720.00 522.00 @rect clip newpath\n"
                      "\n0.00 522.00 0.00 0.00 720.00 0.00 720.00 522.00 @rect 1.00 1.00 1.00 @c fill "
                      "1.00 0.00 0.00 @c "
                      "\n100.00 422.00 5.00 @dc @p "
                      "\n100.00 422.00 5.00 0.00 90.01 arc @p "
                      "\n1.00 520.00 1.00 518.00 3.00 518.00 3.00 520.00 @rect  fill"
                      "\n0.00 522.00 @m 10.00 522.00 @l 0.00 512.00 @l  fill "
                      "\n50.00 472.00 2.00 @fc ");
}

TEST_F(PostScriptDeviceTest, ClipRectanglesAndRegionsResetTheWrittenState) {
    device.Open(console, false);
    device.SetColor(128);
    device.FillRect({0, 0, 10, 10});
    Region region(DeviceRect{0, 0, 100, 100});
    // Leaves the right half, x from 50 to 100, which shows up in the clip as 5.00 to 10.00.
    region.Subtract({0, 0, 50, 100});
    device.SetClipRegion(region);
    device.SetClipRect(nullptr);
    device.FillRect({0, 0, 10, 10});
    device.Close();
    // The region and the null rectangle together give one grestore and gsave, then the page clip,
    // then the region clip. PostScript intersects successive clips, so both limits hold.
    const std::string clip =
        "\ngrestore gsave 0.00 522.00 0.00 0.00 720.00 0.00 720.00 522.00 @rect clip newpath\n"
        "5.00 522.00 5.00 512.00 10.00 512.00 10.00 522.00 @rect\nclip newpath ";
    // Grey 128 is written as 0.50. The grestore brings back the grey saved at the end of the
    // prologue, so the same colour has to be written a second time; without that the second
    // rectangle would come out black.
    EXPECT_EQ(Body(), "0.50 @c \n0.00 522.00 0.00 521.00 1.00 521.00 1.00 522.00 @rect  fill" + clip +
                          "0.50 @c \n0.00 522.00 0.00 521.00 1.00 521.00 1.00 522.00 @rect  fill");
}

TEST_F(PostScriptDeviceTest, TextIsAlignedEscapedAndWrittenInItsFont) {
    device.Open(console, false);
    const FontMetrics metrics = device.SelectFont(FontSpec(1000, 100, FontSpec::Swiss, 0));
    EXPECT_EQ(metrics.face.Text(), std::string("Helvetica"));
    EXPECT_EQ(metrics.averageWidth, 55);
    // Widths are cut to whole units for each character: A and B count 66 each, which makes 132.
    EXPECT_EQ(device.TextExtent(String("AB")), 132);
    device.Text({0, 100}, String("a(b)"));
    device.SetTextAlign(0, 2);
    // Right alignment starts the text at 1000 - 93 = 907, written 90.70; top alignment puts the
    // baseline at 100 + 90 = 190, written 522 - 19 = 503.00. The backslash must be doubled, as it
    // is the escape character inside a PostScript string. The font is unchanged, so no findfont is
    // repeated.
    device.Text({1000, 100}, String("A\\"));
    device.Close();
    // Right-aligned: 66 + 27 to the left; top: 90 down.
    EXPECT_EQ(Body(), "\n/Helvetica findfont 10.00 @f \n0.00 512.00 @m (a\\(b\\)) @s "
                      "\n90.70 503.00 @m (A\\\\) @s ");
    EXPECT_NE(Written().find("%%DocumentFonts: Helvetica \n"), std::string::npos);
}

TEST_F(PostScriptDeviceTest, FontsFollowTheRequestAndShrinkToTheRequestedWidth) {
    struct Case {
        std::uint8_t flags;
        const char *face;
        std::uint32_t width;
        std::int32_t height;
        std::int32_t average;
    };
    // A requested width of 1000 is far above the natural average and changes nothing. Only the
    // last case shrinks: 100 * 30 / 55 = 54.5, cut to 54. Where serif and fixed pitch are both
    // asked for, serif wins.
    const Case cases[] = {
        {FontSpec::Serif | FontSpec::Bold, "Times-Bold", 1000, 100, 50},
        {FontSpec::FixedPitch | FontSpec::Italic, "Courier-Oblique", 1000, 100, 60},
        {FontSpec::Serif | FontSpec::FixedPitch | FontSpec::Bold | FontSpec::Italic, "Times-BoldItalic", 1000,
         100, 50},
        {0, "Helvetica", 30, 54, 30}, // 55 wide at 100: shrunk by 30 / 55
    };
    for (const Case &c : cases) {
        const FontMetrics m = device.SelectFont(FontSpec(c.width, 100, FontSpec::Swiss, c.flags));
        EXPECT_EQ(m.face.Text(), std::string(c.face));
        EXPECT_EQ(m.height, c.height) << c.face;
        EXPECT_EQ(m.averageWidth, c.average) << c.face;
    }
    device.SelectFont(FontSpec(1000, 100, 0, FontSpec::FixedPitch));
    EXPECT_EQ(device.TextExtent(String("iW")), 120);
    device.SelectFont(FontSpec(1000, 100, 0, FontSpec::Serif));
    // The control character has no width of its own to offer and counts as 50, the average width
    // of this face at this height.
    EXPECT_EQ(device.TextExtent(String("a\x01")), 44 + 50);
}

TEST_F(PostScriptDeviceTest, KeywordsSetLayoutAndListIt) {
    // The explicit size and position come last on the line, after the paper and orientation.
    Keywords("a4 portrait color position 1 2 size 5 4");
    EXPECT_EQ(ListLines(),
              (std::vector<std::string>{"        Name: PostScript hardcopy driver", "       Color: On",
                                        " Orientation: Portrait", "   Page Size: A4 (8.27\" X 11.68\")",
                                        "    Position: (1,2)", "        Size: (5,4)",
                                        " Destination: " + dir / "out.ps"}));
    Keywords("custom 10 20 gray landscape");
    EXPECT_EQ(device.PaperType(), PostScriptDevice::Custom);
    // Choosing the paper and orientation anew replaces the explicit size 5 by 4. The height is the
    // short side less 1.25 inches, 10 - 1.25 = 8.75, just as letter paper gives 8.5 - 1.25 = 7.25;
    // the width follows from the aspect ratio.
    EXPECT_FLOAT_EQ(device.PlotHeight(), 8.75f);
    EXPECT_FLOAT_EQ(device.PlotWidth(), 8.75f * 1.3793104f);
    const std::vector<std::string> lines = ListLines();
    EXPECT_EQ(lines[1], "       Color: Off");
    EXPECT_EQ(lines[3], "   Page Size: Custom (10\" X 20\")");
    Keywords("tabloid");
    EXPECT_EQ(ListLines()[3], "   Page Size: Tabloid (11\" X 17\")");
    Keywords("a3");
    EXPECT_EQ(ListLines()[3], "   Page Size: A3 (11.69\" X 16.54\")");
}

TEST_F(PostScriptDeviceTest, BadKeywordsRaiseTheParameterErrors) {
    // Parameters are counted from 0 with the first keyword, so in the first case the unknown word
    // is number 1. Zero and negative sizes are refused as conversion errors.
    const struct {
        const char *line;
        const char *error;
    } cases[] = {
        {"color bogus", "Unrecognized parameter 1 (bogus)"},
        {"position 1", "Missing parameter 2"},
        {"custom", "Missing parameter 1"},
        {"size 0 5", "Bad conversion parameter 1 (0)"},
        {"size 5 -1", "Bad conversion parameter 2 (-1)"},
    };
    for (const auto &c : cases) {
        EXPECT_THROW(Keywords(c.line), CommandExcept) << c.line;
        EXPECT_EQ(std::string(LastErrorText()), c.error) << c.line;
    }
}

TEST_F(PostScriptDeviceTest, FailingOrCancelledOutputLeavesTheDeviceClosed) {
    output.SetName(String((dir / "missing/out.ps").c_str()));
    EXPECT_THROW(device.Open(console, false), File::OpenExcept);
    EXPECT_FALSE(device.IsOpen());

    output.SetName(String(dir.Write("old.ps", "old").c_str()));
    // Answer 0 declines the question about the existing file, which Open asks because its second
    // argument is true. The old content must survive, so the file may not be emptied before the
    // answer is known.
    terminal.fileAnswer = 0;
    try {
        device.Open(console, true);
        FAIL() << "no interrupt";
    } catch (const ESCInterrupt &interrupt) {
        // The user's own cancelling is an interrupt that asks for no further error report.
        EXPECT_FALSE(interrupt.Report());
    }
    EXPECT_FALSE(device.IsOpen());
    EXPECT_NE(terminal.output.find("+++ File operation canceled.              \n"), std::string::npos);
    EXPECT_EQ(dir.Read("old.ps"), "old");
}

// Ghostscript renders the page: a filled device square lands where the landscape rotation puts it.
TEST_F(PostScriptDeviceTest, GhostscriptRendersAFilledSquareWhereTheLayoutPutsIt) {
    ASSERT_TRUE(HasTool("gs"));
    Keywords("color");
    device.Open(console, false);
    device.SetColor(0xFF0000);
    device.FillRect({1000, 1000, 2000, 2000});
    device.Close();
    const std::string page = dir / "page.ppm";
    const std::string run =
        "gs -q -dSAFER -dBATCH -dNOPAUSE -sPAPERSIZE=letter -dFIXEDMEDIA -r72 -sDEVICE=ppmraw "
        "-sOutputFile=" +
        page + " " + dir / "out.ps" + " > " + dir / "gs.log" + " 2>&1";
    ASSERT_TRUE(RunShell(run)) << dir.Read("gs.log");
    const PixelImage image = ReadPpm(page);
    ASSERT_EQ(image.width, 612);
    ASSERT_EQ(image.height, 792);
    // The bounds start inverted, so a blank page fails the checks below instead of passing by
    // chance.
    int left = image.width, right = -1, top = image.height, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (image.At(x, y) == 0xFFFFFF)
                continue;
            EXPECT_EQ(image.At(x, y), 0xFF0000u) << x << "," << y;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    // The square spans 100 to 200 points in plot x and 322 to 422 in plot y. Rotation and margin
    // put plot y at page x = 576 - y, giving 154 to 254, and plot x at page y = 36 + x, giving 136
    // to 236 from the bottom, or 556 to 656 from the top. The last pixel lies one before each
    // upper edge.
    EXPECT_EQ(left, 154);
    EXPECT_EQ(right, 253);
    EXPECT_EQ(top, 556);
    EXPECT_EQ(bottom, 655);
}
