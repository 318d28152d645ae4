/*
 * Runs the file chooser without a screen and checks the path it returns, and how it parses a
 * filter buffer. A test first queues its typing and keys as steps, then calls RunFileChooser,
 * which blocks; whenever the host goes idle, one step is played. All steps must therefore be
 * queued before the call.
 */
#include "platform/ui/FileChooser.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/ui/OffscreenHost.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

using namespace ui;

namespace {

namespace fs = std::filesystem;

// The chooser shown on an offscreen desktop over a folder with a sub-folder and two files, driven
// by keys injected each time it waits.
struct FileChooserTest : ::testing::Test {
    gdi::FontConfigSystem fonts;
    // The desktop owns the host through the unique_ptr made below; this pointer only borrows it,
    // to inject input. It must stay declared before the desktop, which is built from it.
    OffscreenHost *host = new OffscreenHost;
    Desktop desktop{std::unique_ptr<Host>(host), fonts};
    fs::path root = fs::temp_directory_path() / ("chooser-" + std::to_string(getpid()));
    std::deque<std::function<void()>> steps;
    FileChooserRequest request;

    FileChooserTest() {
        fs::remove_all(root);
        fs::create_directories(root / "inner");
        std::ofstream(root / "a.log") << "x";
        std::ofstream(root / "b.txt") << "x";
        request.title = "Pick";
        // The length is given because the text holds zero bytes: 16+1 and 5+1 for the first pair,
        // 14+1 and 3+1 for the second, and one closing zero make 43.
        request.filterBuffer = std::string("Log File (*.log)\0*.log\0Any File (*.*)\0*.*\0\0", 43);
        request.directory = root.string() + "/";
        request.defaultExtension = "*.log";
        host->SetIdle([this] {
            ASSERT_FALSE(steps.empty()) << "the chooser waits for a step the test did not give";
            // Taken off the queue before it runs, so a step that leads to another wait cannot be
            // played twice.
            auto step = std::move(steps.front());
            steps.pop_front();
            step();
        });
    }
    ~FileChooserTest() override { fs::remove_all(root); }
    void Type(const std::string &text) {
        steps.push_back([this, text] { host->Text(text); });
    }
    void Key(std::uint32_t keysym) {
        steps.push_back([this, keysym] { host->Key(keysym); });
    }
};

} // namespace

TEST_F(FileChooserTest, ATypedNameGetsTheDefaultExtension) {
    request.open = false;
    Type("out");
    Key(XK_Return);
    const FileChoice choice = RunFileChooser(desktop, 0, request);
    ASSERT_TRUE(choice.chosen);
    EXPECT_EQ(choice.path, (root / "out.log").string());
    EXPECT_EQ(choice.path.substr(choice.nameOffset), "out.log");
}

TEST_F(FileChooserTest, AFolderTypedIsEnteredAndANameIsFoundFromThere) {
    request.mustExist = true;
    // The first Return enters the folder instead of ending the chooser. From root/inner, "../a"
    // leads back to root/a, and the default extension makes it a.log, which exists as mustExist
    // demands.
    Type("inner");
    Key(XK_Return);
    Type("../a");
    Key(XK_Return);
    const FileChoice choice = RunFileChooser(desktop, 0, request);
    ASSERT_TRUE(choice.chosen);
    EXPECT_EQ(choice.path, (root / "a.log").string());
}

TEST_F(FileChooserTest, EscapeCancels) {
    Key(XK_Escape);
    const FileChoice choice = RunFileChooser(desktop, 0, request);
    EXPECT_FALSE(choice.chosen);
    // Zero tells a cancelled chooser from one that failed.
    EXPECT_EQ(choice.error, 0u);
}

TEST_F(FileChooserTest, TheFilterBufferGivesTheShownTextsAndPatterns) {
    EXPECT_EQ(ParseFilterBuffer(request.filterBuffer),
              (std::vector<std::pair<std::string, std::string>>{{"Log File (*.log)", "*.log"},
                                                                {"Any File (*.*)", "*.*"}}));
}
