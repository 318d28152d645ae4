#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/graph/hardcopy/PixelImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The output of a shell command line run in the folder.
std::string ShellOutput(const std::filesystem::path &folder, const std::string &line) {
    const std::string file = (folder / "shell.out").string();
    RunShell("cd '" + folder.string() + "' && " + line + " > '" + file + "' 2>/dev/null");
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A plot_item function that fills a circle of radius 1 in red at (5,5), on a view of 0..10 by 0..10.
const char *const CirclePicture =
    "def pic\nplot_item\narray pt(2)\npt(1) = 5\npt(2) = 5\nx = set_color(1)\n"
    "x = fill_circle(pt, 1)\nend\nplot set 3d off size 0 10 0 10\nplot add durv pic\n";

const char *const DcxLines =
    "set plot dcx size 20 10\nset output p.dcx\nplot hardcopy\nplot hardcopy\nplot hardcopy\n";

} // namespace

// Hardcopies from a command file append DCX pages; typed (or piped) ones are asked about the file
// that exists, and in batch the answer is to overwrite it: the file keeps one page.
TEST(BitmapPictureTest, DcxPagesAppendFromACommandFileAndRestartWhenTyped) {
    ASSERT_TRUE(HasTool("identify"));
    const ProgramResult fromFile =
        RunProgram({.program = GRN3D_PATH, .arguments = {"t.dat", "quit"}, .files = {{"t.dat", DcxLines}}});
    EXPECT_EQ(fromFile.exitCode, 0);
    EXPECT_EQ(ShellOutput(fromFile.directory, "identify p.dcx | wc -l"), "3\n");

    const ProgramResult typed = RunProgram({.program = GRN3D_PATH, .input = DcxLines});
    for (int i : {1, 2})
        EXPECT_TRUE(Contains(AnswerAt(typed.outLines, "Grn3D>plot hardcopy", i),
                             "--- Previous file has been erased       "))
            << i;
    EXPECT_EQ(ShellOutput(typed.directory, "identify p.dcx | wc -l"), "1\n");
}

// Three hardcopies into an open video make three raw frames at ten a second, each the picture a
// BMP file shows (without the caption, whose time stamp changes); a video that was not opened is
// refused.
TEST(BitmapPictureTest, HardcopiesAreFramesOfTheOpenVideo) {
    ASSERT_TRUE(HasTool("ffprobe"));
    const ProgramResult result = RunProgram(
        {.program = GRN3D_PATH,
         .input = std::string(CirclePicture) +
                  "plot set caption off\nset plot avi size 200 100\nplot avi_open file v.avi\n"
                  "plot hardcopy file v.avi\nplot hardcopy file v.avi\nplot hardcopy file v.avi\n"
                  "plot hardcopy file w.avi\nplot avi_close file v.avi\nset plot bmp size 200 100\n"
                  "plot hardcopy file pic.bmp\n"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>plot avi_open file v.avi"), Lines{"--- Opening file v.avi"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>plot hardcopy file w.avi"), Lines{"*** AVI file is not open"});
    EXPECT_EQ(ShellOutput(result.directory,
                          "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                          "stream=codec_name,width,height,r_frame_rate,nb_read_frames "
                          "-of csv=p=0 v.avi"),
              "rawvideo,200,100,10/1,3\n");
    const std::filesystem::path dir = result.directory;
    ASSERT_TRUE(RunShell("cd '" + dir.string() +
                         "' && ffmpeg -v error -i v.avi -frames:v 1 frame.ppm && convert pic.bmp pic.ppm"));
    const PixelImage frame = ReadPpm((dir / "frame.ppm").string());
    const PixelImage bmp = ReadPpm((dir / "pic.ppm").string());
    EXPECT_EQ(frame.width, 200);
    EXPECT_EQ(bmp.At(100, 50), 0xFF0000u);
    EXPECT_EQ(frame.rgb, bmp.rgb);
}

// A video opened by name takes every picture that names no file until it is closed: a snap, a
// hardcopy and the pictures of "movie step" while cycling; "movie avi_close" without a name closes it,
// and the next picture has no video to go to.
TEST(BitmapPictureTest, ANamedVideoTakesThePicturesUntilItCloses) {
    ASSERT_TRUE(HasTool("ffprobe"));
    const ProgramResult result = RunProgram(
        {.program = GRN3D_PATH,
         .input = std::string(CirclePicture) +
                  "plot set caption off\nset plot avi size 200 100\nmovie avi_open file drop\nmovie snap\n"
                  "plot hardcopy\nmovie step 5 0\ncycle 10\nmovie avi_close\nmovie snap\n"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>movie avi_open file drop"), Lines{"--- Opening file drop.avi"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>movie snap"), Lines{});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>plot hardcopy"), Lines{});
    EXPECT_EQ(AnswerAt(result.outLines, "Grn3D>movie snap", 1), Lines{"*** AVI file is not open"});
    EXPECT_FALSE(std::filesystem::exists(result.directory / "grn3d.avi"));
    EXPECT_EQ(ShellOutput(result.directory,
                          "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                          "stream=width,height,nb_read_frames -of csv=p=0 drop.avi"),
              "200,100,4\n");
    const std::filesystem::path dir = result.directory;
    ASSERT_TRUE(RunShell("cd '" + dir.string() + "' && ffmpeg -v error -i drop.avi f%d.ppm"));
    for (int frame = 1; frame <= 4; ++frame)
        EXPECT_EQ(ReadPpm((dir / ("f" + std::to_string(frame) + ".ppm")).string()).At(100, 50), 0xFF0000u)
            << "frame " << frame << " shows the red circle";
}

namespace {

// A ball falling from z = 9 in a view of 0..10 by 0..10 drawn on white into 160 x 120 pixels: 12
// pixels a unit, so height z lies on row 120 - 12 z. A frame every 20 steps, the ball's position
// printed beside each.
const char *const FallingBall =
    "set gravity 0 0 -9.81\nball id 1 x 5 y 0 z 9 radius 0.5 density 1000\nproperty kn 1e6 ks 1e6\n"
    "define fall\nplot_item\narray v_c(2)\nv_b = find_ball(1)\nv_c(1) = b_x(v_b)\nv_c(2) = b_z(v_b)\n"
    "v_d = fill_circle(v_c, b_rad(v_b))\nend\nplot create 1\\fall\nplot set background white\n"
    "plot set caption off\nplot set 3d off size 0 10 0 10\nplot add durv fall\n"
    "set plot bmp size 160 120\nplot hardcopy file still.bmp\n"
    "set plot avi size 160 120\nplot avi_open file fall.avi\nmovie step 20 1 file fall.avi\n";

// The mean row of the ink inside the plot window's one-pixel frame; -1 without any.
double InkRow(const PixelImage &image) {
    double rows = 0;
    int count = 0;
    for (int y = 1; y < image.height - 1; ++y)
        for (int x = 1; x < image.width - 1; ++x)
            if (image.At(x, y) != 0xFFFFFFu) {
                rows += y;
                ++count;
            }
    return count ? rows / count : -1;
}

// The z of ball 1 in the answer to "print balls position" (its last figure).
double PrintedZ(const Lines &answer) {
    const std::string &line = answer.empty() ? std::string() : answer.back();
    const std::size_t comma = line.rfind(',');
    return comma == std::string::npos ? -1 : std::atof(line.c_str() + comma + 1);
}

} // namespace

// Video frames are bottom-up rows, as the header of positive height declares: each decoded frame
// shows the ball where the view puts it, lower from frame to frame, as the BMP shows it at the start.
TEST(BitmapPictureTest, AVideoShowsAFallingBallFalling) {
    ASSERT_TRUE(HasTool("ffmpeg"));
    std::string input = FallingBall;
    for (int frame = 0; frame < 5; ++frame)
        input += "cycle 20\nprint balls position\n";
    const ProgramResult result =
        RunProgram({.program = GRN3D_PATH, .input = input + "plot avi_close file fall.avi\n"});
    const std::filesystem::path dir = result.directory;
    ASSERT_TRUE(RunShell("cd '" + dir.string() +
                         "' && ffmpeg -v error -i fall.avi f%d.ppm && convert still.bmp still.ppm"));
    EXPECT_NEAR(InkRow(ReadPpm((dir / "still.ppm").string())), 120 - 12 * 9.0, 1.0) << "the BMP at the start";
    double above = 0;
    for (int frame = 1; frame <= 5; ++frame) {
        const double z = PrintedZ(AnswerAt(result.outLines, "Grn3D>print balls position", frame - 1));
        const double row = InkRow(ReadPpm((dir / ("f" + std::to_string(frame) + ".ppm")).string()));
        EXPECT_NEAR(row, 120 - 12 * z, 1.0) << "frame " << frame << " at z " << z;
        EXPECT_GT(row, above + 3) << "frame " << frame << " lies lower than the one before";
        above = row;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "f6.ppm"));
}

namespace {

std::uint32_t U32At(const std::string &bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// B, G, R of pixel (x, y) of a 24-bit bottom-up BMP of that height.
std::string BmpPixel(const std::string &bytes, int width, int height, int x, int y) {
    const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
    return bytes.substr(54 + stride * std::size_t(height - 1 - y) + std::size_t(x) * 3, 3);
}

} // namespace

// The caption takes 35 % of the 200 pixels on the left; the plot window's 130 x 100 pixels show the
// world 0..10 by 0..10 with equal scales, so the circle's centre (5,5) is at device (135,50).
TEST(BitmapPictureTest, BmpShowsTheDrawnView) {
    const ProgramResult result =
        RunProgram({.program = GRN3D_PATH,
                    .input = std::string(CirclePicture) + "set plot bitmap size 200 100 type bmp\n"
                                                          "set output pic.bmp\nplot hardcopy\n"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>plot hardcopy"),
              Lines{"--- Creating Windows BMP bitmap on file pic.bmp"});
    const std::string bytes = result.FileText("pic.bmp");
    ASSERT_EQ(bytes.size(), 60054u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(U32At(bytes, 10), 54u);
    EXPECT_EQ(U32At(bytes, 18), 200u);
    EXPECT_EQ(U32At(bytes, 22), 100u);
    EXPECT_EQ(bytes[28], 24);
    EXPECT_EQ(BmpPixel(bytes, 200, 100, 135, 50), std::string("\0\0\xFF", 3)) << "red";
    EXPECT_EQ(BmpPixel(bytes, 200, 100, 135, 35), std::string("\xBF\xBF\xBF", 3)) << "the view's background";
    EXPECT_EQ(BmpPixel(bytes, 200, 100, 0, 0), std::string("\0\0\0", 3)) << "the caption's frame";
    EXPECT_EQ(ShellOutput(result.directory, "identify -format '%w %h' pic.bmp"), "200 100");
}

// Without the caption (its time stamp changes between pictures) the plot window spans the picture:
// the PCX decodes to the BMP's pixels, the JPEG of the best quality comes close.
TEST(BitmapPictureTest, PcxAndJpegShowTheSamePicture) {
    ASSERT_TRUE(HasTool("convert"));
    const ProgramResult result = RunProgram(
        {.program = GRN3D_PATH,
         .input = std::string(CirclePicture) +
                  "plot set caption off\nset plot bitmap size 200 100 type bmp\nset output pic.bmp\n"
                  "plot hardcopy\nset plot pcx\nset output pic.pcx\nplot hardcopy\n"
                  "set plot jpg quality 2\nset output pic.jpg\nplot hardcopy\n"});
    const std::filesystem::path dir = result.directory;
    for (const char *name : {"pic.bmp", "pic.pcx", "pic.jpg"})
        ASSERT_TRUE(RunShell("cd '" + dir.string() + "' && convert " + name + " " + name + ".ppm"));
    const PixelImage bmp = ReadPpm((dir / "pic.bmp.ppm").string());
    const PixelImage pcx = ReadPpm((dir / "pic.pcx.ppm").string());
    const PixelImage jpg = ReadPpm((dir / "pic.jpg.ppm").string());
    ASSERT_EQ(bmp.width, 200);
    EXPECT_EQ(bmp.At(100, 50), 0xFF0000u);
    EXPECT_EQ(pcx.rgb, bmp.rgb);
    ASSERT_EQ(jpg.width, 200);
    ASSERT_EQ(jpg.height, 100);
    const std::uint32_t red = jpg.At(100, 50);
    EXPECT_GE(int(red >> 16), 255 - 40);
    EXPECT_LE(int(red >> 8 & 0xFF), 40);
    EXPECT_LE(int(red & 0xFF), 40);
}
