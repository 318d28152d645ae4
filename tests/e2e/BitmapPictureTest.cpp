#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/graph/hardcopy/PixelImage.h"

#include <gtest/gtest.h>

#include <cstdint>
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
