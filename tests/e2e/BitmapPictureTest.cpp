#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/graph/hardcopy/PixelImage.h"

#include <gtest/gtest.h>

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

// Three hardcopies into an open video make three raw frames at ten a second; a video that was not
// opened is refused.
TEST(BitmapPictureTest, HardcopiesAreFramesOfTheOpenVideo) {
    ASSERT_TRUE(HasTool("ffprobe"));
    const ProgramResult result =
        RunProgram({.program = GRN3D_PATH,
                    .input = "set plot avi size 200 100\nplot avi_open file v.avi\nplot hardcopy file v.avi\n"
                             "plot hardcopy file v.avi\nplot hardcopy file v.avi\nplot hardcopy file w.avi\n"
                             "plot avi_close file v.avi\n"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>plot avi_open file v.avi"), Lines{"--- Opening file v.avi"});
    EXPECT_EQ(Answer(result.outLines, "Grn3D>plot hardcopy file w.avi"), Lines{"*** AVI file is not open"});
    EXPECT_EQ(ShellOutput(result.directory,
                          "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                          "stream=codec_name,width,height,r_frame_rate,nb_read_frames "
                          "-of csv=p=0 v.avi"),
              "rawvideo,200,100,10/1,3\n");
}
