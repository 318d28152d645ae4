/*
 * Runs the file dialog with the chooser replaced by a hook, which records the request the dialog
 * built and replies with an answer queued just before. The tests compare both ends of that
 * exchange: what the chooser was asked, and what came back in the FileDialogRequest. Hook and
 * working folder belong to the whole process, so the fixture sets them up for a test and restores
 * them afterwards.
 */
#include "gui/common/FileDialog.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/system/Paths.h"
#include "platform/ui/FileChooser.h"
#include "tests/gui/GuiFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// The program's manager, run in a folder of its own, with the chooser answered by the test.
struct FileDialogTest : GuiFixture {
    // The process id in the name keeps test processes running side by side out of one another's
    // folders.
    fs::path root = fs::temp_directory_path() / ("file-dialog-" + std::to_string(getpid()));
    // Member initialisers run before the constructor body, so this still holds the folder the
    // process started in.
    fs::path saved = fs::current_path();
    std::vector<ui::FileChooserRequest> asked;
    std::deque<ui::FileChooserAnswer> answers;

    FileDialogTest() {
        fs::remove_all(root);
        fs::create_directories(root / "work");
        fs::create_directories(root / "other");
        fs::current_path(root / "work");
        ui::SetFileChooserHook([this](const ui::FileChooserRequest &request) {
            asked.push_back(request);
            // front() on an empty deque is undefined, so an answer must be queued before the
            // dialog runs; Ask sees to that.
            const ui::FileChooserAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~FileDialogTest() override {
        // The hook captured this fixture and must not outlive it. The working folder is likewise
        // left before it is deleted.
        ui::SetFileChooserHook(nullptr);
        fs::current_path(saved);
        fs::remove_all(root);
    }
    bool Ask(FileDialogRequest &request, ui::FileChooserAnswer answer) {
        answers.push_back(answer);
        return FileDialog::Run(String("Select Log File"), request, nullptr);
    }
    std::string Dir(const char *name) const { return (root / name).string() + "/"; }
};

} // namespace

TEST_F(FileDialogTest, TheFirstQuestionListsTheFiltersAndSelectsTheFirst) {
    FileDialogRequest request(String(), String("Log File,*.log;*.txt|Any File,*.*"), false);
    ASSERT_TRUE(Ask(request, {false, "a.log"}));
    // A bar separates the filters and a comma splits label from patterns; the label shown gains
    // the patterns in brackets.
    const auto filters = ui::ParseFilterBuffer(asked[0].filterBuffer);
    EXPECT_EQ(filters, (std::vector<std::pair<std::string, std::string>>{
                           {"Log File (*.log;*.txt)", "*.log;*.txt"}, {"Any File (*.*)", "*.*"}}));
    EXPECT_EQ(asked[0].filterBuffer.back(), '\0');
    EXPECT_EQ(asked[0].filterIndex, 1);
    EXPECT_EQ(asked[0].defaultExtension, "*.log");
    EXPECT_FALSE(asked[0].open);
    EXPECT_EQ(request.currentFilter.Compare("Log File,*.log;*.txt"), 0);
    // Just the first pattern counts, cut to nine characters: "*.longextension" becomes
    // "*.longext".
    EXPECT_EQ(FileDialog::DefaultExtension(String("Data,*.longextension;*.x")).Compare("*.longext"), 0);
}

TEST_F(FileDialogTest, AFileInTheWorkingDirectoryKeepsItsBareNameAndOthersTheirPath) {
    // Held by reference, so the second and third questions start from what the one before left in
    // the request.
    FileDialogRequest &request = LogFileRequest();
    ASSERT_TRUE(Ask(request, {false, "out"}));
    EXPECT_EQ(request.file.Compare("out.log"), 0);
    EXPECT_EQ(request.directory.Compare(CurrentDirectory()), 0);

    ASSERT_TRUE(Ask(request, {false, Dir("other") + "b.txt"}));
    EXPECT_EQ(std::string(request.file.Text()), Dir("other") + "b.txt");
    EXPECT_EQ(std::string(request.directory.Text()), Dir("other"));

    // A true first member is a cancelled chooser: Run returns false and the request keeps its file
    // and folder.
    EXPECT_FALSE(Ask(request, {true, ""}));
    EXPECT_EQ(asked.back().directory, Dir("other"));
    EXPECT_EQ(asked.back().file, Dir("other") + "b.txt");
    EXPECT_EQ(std::string(request.file.Text()), Dir("other") + "b.txt");
    EXPECT_EQ(std::string(request.directory.Text()), Dir("other"));
}

TEST_F(FileDialogTest, TheOpenFormWantsAnExistingFile) {
    FileDialogRequest request(String(), String("Data File,*.dat|Any File,*.*"), true);
    EXPECT_FALSE(Ask(request, {false, "missing"}));
    std::ofstream(root / "work" / "there.dat") << "x";
    // The name is found because ".dat" from the first filter is added before the file is looked
    // for.
    ASSERT_TRUE(Ask(request, {false, "there"}));
    EXPECT_EQ(request.file.Compare("there.dat"), 0);
}

TEST_F(FileDialogTest, LongNamesAreCutOrRefused) {
    FileDialogRequest request(String(std::string(300, 'n').c_str()), String("Log File,*.log"), false);
    ASSERT_TRUE(Ask(request, {false, "short.log"}));
    EXPECT_EQ(asked[0].file, std::string(255, 'n'));

    // No single component passes 255 characters, but together they exceed 1023, so it is the
    // length of the whole path that gets refused.
    const std::string deep = Dir("other") + std::string(200, 'd') + "/" + std::string(200, 'e') + "/" +
                             std::string(200, 'f') + "/" + std::string(200, 'g') + "/" +
                             std::string(250, 'h') + ".log";
    try {
        Ask(request, {false, deep});
        FAIL() << "a path past 1023 characters was taken";
    } catch (const WinExcept &) {
        EXPECT_STREQ(LastErrorText(), "FNERR_BUFFERTOOSMALL:");
    }
    EXPECT_EQ(request.file.Compare("short.log"), 0);
    EXPECT_STREQ(FileDialog::ErrorText(1), "CDERR_STRUCTSIZE:    ");
    EXPECT_STREQ(FileDialog::ErrorText(0x3002), "FNERR_INVALIDFILENAME");
    EXPECT_STREQ(FileDialog::ErrorText(77), "Unknown CommDlgExtendedError");
}
