/*
 * Checks that the two settings dialogs turn changed controls into effects only when OK is pressed.
 * The system dialog queues set lines, which are read back from the fixture's manager and compared,
 * never carried out, so settings do not build up from one run to the next. The output dialog
 * changes the console and the echo file directly. File names come from a chooser hook, and the
 * process-wide state that is touched, such as the memory lock and the working directory, is saved
 * and put back.
 */
#include "gui/controls/Control.h"
#include "gui/settings/OutputSettingsDialog.h"
#include "gui/settings/SystemSettingsDialog.h"
#include "kernel/console/InputStack.h"
#include "kernel/console/LogConsole.h"
#include "kernel/system/ModelMemory.h"
#include "platform/ui/FileChooser.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct SettingsDialogsTest : DialogFixture {
    using Lines = std::vector<std::pair<std::string, int>>;

    // Empties the queue, so each comparison sees only the lines posted since the last call.
    Lines Posted() {
        Lines lines;
        while (manager.HasLine()) {
            std::uint8_t flag = 9;
            const String line = manager.PopLine(&flag);
            lines.emplace_back(line.Text(), flag);
        }
        return lines;
    }
    static DialogPage &Open() { return OpenDialogList().back()->Page(); }
    // Needs an open dialog, and calls the page's handler directly with the control of that id.
    static void Press(std::int32_t id) { Open().OnCommand(id, Open().Control(id), 0, 0); }
    static void Type(std::int32_t id, const char *text) {
        Open().Control(id)->SetText(String(text));
        Press(id);
    }
    static bool Enabled(std::int32_t id) { return Open().Control(id)->IsEnabled(); }
    // The steps, then OK.
    Lines RunSystem(Console *on, std::function<void()> steps, String *text = nullptr) {
        SystemSettingsDialog dialog;
        Then(std::move(steps));
        Then([&] {
            if (text)
                *text = dialog.CommandText();
            Press(1);
        });
        EXPECT_TRUE(dialog.Run(on, nullptr));
        return Posted();
    }
};

} // namespace

TEST_F(SettingsDialogsTest, OkQueuesOnlyTheSetLinesOfWhatChangedInTheTablesOrder) {
    String text("unset");
    // Without a change both the command text and the queue stay empty; a setting is not repeated
    // merely because it is shown.
    EXPECT_EQ(RunSystem(
                  &console, [] {}, &text),
              Lines{});
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(RunSystem(&console, [] { Press(101); }), (Lines{{"set random 1000", 0}}));
    EXPECT_EQ(RunSystem(&console,
                        [] {
                            // The two lines come in the order of the dialog's table, not in the
                            // order of the presses.
                            Press(110);
                            Press(100);
                        }),
              (Lines{{"set case_sensitivity on", 0}, {"set safe_conversion on", 0}}));
    // A plain console keeps no log: no log lines, whatever the dialog shows.
    EXPECT_EQ(RunSystem(&console, [] { Press(103); }), Lines{});
    // A change followed by Cancel, button 2, makes Run return false and queues nothing.
    SystemSettingsDialog cancelled;
    Then([] {
        Press(100);
        Press(2);
    });
    EXPECT_FALSE(cancelled.Run(&console, nullptr));
    EXPECT_EQ(Posted(), Lines{});
}

TEST_F(SettingsDialogsTest, TheMemoryControlsFollowTheLockAndTheAddBlock) {
    // The lock belongs to the whole process, so its state is kept here and restored at the end;
    // the test itself needs to start unlocked.
    const bool locked = ModelMemory::IsLocked();
    ModelMemory::SetLocked(false);
    EXPECT_EQ(RunSystem(&console,
                        [&] {
                            const DialogPage &page = Open();
                            for (const auto &d : page.Body().descriptors)
                                if (d->id == 1 || d->id == 2) {
                                    EXPECT_EQ((std::vector<int>{d->left, d->top}),
                                              (d->id == 1 ? std::vector<int>{97, 125}
                                                          : std::vector<int>{371, 125}));
                                }
                            const std::string status = page.GetText(105).Text();
                            // Whole units of 1024000 bytes, rounded down: 2500000 bytes would read
                            // as 2 MB.
                            EXPECT_EQ(status,
                                      std::to_string(ModelMemory::TotalBytes() / 1024000) + " MB Allocated");
                            EXPECT_EQ(page.GetInt(107), std::int32_t(ModelMemory::BlockSize() / 1024000));
                            EXPECT_FALSE(Enabled(109));
                            // Locking disables all the block controls at once, including 109,
                            // which was disabled already.
                            Press(106);
                            for (std::int32_t id : {107, 108, 109})
                                EXPECT_FALSE(Enabled(id)) << id;
                        }),
              (Lines{{"set memory lock on", 0}}));
    EXPECT_EQ(RunSystem(&console,
                        [&] {
                            // Two presses return the lock to where it started, so no lock line is
                            // queued. That the lock is off to begin with shows that the line from
                            // the first run was not carried out.
                            Press(106);
                            Press(106);
                            EXPECT_TRUE(Enabled(107));
                            EXPECT_TRUE(Enabled(108));
                            EXPECT_FALSE(Enabled(109));
                            // The amount in 109 can be entered only after 108 has been pressed.
                            Press(108);
                            EXPECT_TRUE(Enabled(109));
                            Type(109, "2");
                        }),
              (Lines{{"set memory add 2", 0}}));
    ModelMemory::SetLocked(locked);
}

TEST_F(SettingsDialogsTest, ALogFileChosenInTheChooserIsQueuedQuoted) {
    const fs::path saved = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / ("settings-" + std::to_string(getpid()));
    fs::create_directories(folder);
    // The chosen file lies in the working directory, so the queued line carries the bare name,
    // quoted because of its space.
    fs::current_path(folder);
    ui::SetFileChooserHook([&](const ui::FileChooserRequest &) {
        return ui::FileChooserAnswer{false, (folder / "my log.log").string()};
    });
    // Log settings give lines only on a console that keeps a log, so the fixture's plain console
    // will not do here.
    LogConsole logConsole(&textTerminal);
    logConsole.SetLogFile(String("run.log"), 0, false);
    const Lines lines = RunSystem(&logConsole, [] { Press(104); });
    ui::SetFileChooserHook(nullptr);
    // Leaves the folder before it is deleted, since it is still the working directory.
    fs::current_path(saved);
    fs::remove_all(folder);
    EXPECT_EQ(lines, (Lines{{"set logfile 'my log.log'", 0}}));
}

TEST_F(SettingsDialogsTest, OutputSettingsReachTheConsoleAndTheEchoFileOnOk) {
    const fs::path folder = fs::temp_directory_path() / ("output-settings-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const String oldName((folder / "a.dat").string().c_str());
    const String newName((folder / "b.dat").string().c_str());
    InputStack input(&console);
    // Gives the input a record file beforehand, so the dialog opens with a name to show and to
    // replace.
    input.SetRecordFile(oldName, &console);
    ui::SetFileChooserHook([&](const ui::FileChooserRequest &) {
        return ui::FileChooserAnswer{false, newName.Text()};
    });
    OutputSettingsDialog dialog;
    Then([&] {
        EXPECT_EQ(std::string(Open().GetText(105).Text()), oldName.Text());
        Press(100);
        // Pressing 100 has changed only the dialog's own state; the console follows when OK is
        // pressed.
        EXPECT_TRUE(console.Pagination()) << "stored at OK, not before";
        Press(104);
        Press(105);
        EXPECT_EQ(std::string(Open().GetText(105).Text()), newName.Text());
        Press(1);
    });
    EXPECT_TRUE(dialog.Run(&console, input, nullptr));
    ui::SetFileChooserHook(nullptr);
    EXPECT_FALSE(console.Pagination());
    EXPECT_TRUE(input.Recording());
    String name;
    EXPECT_EQ(std::string(input.RecordFileName(name).Text()), newName.Text());
    // Changing to the new file leaves the old one in place.
    EXPECT_TRUE(fs::exists(folder / "a.dat"));
    EXPECT_TRUE(fs::exists(folder / "b.dat"));
    // Recording is stopped before the folder that holds the record file is deleted.
    input.SetRecording(false, &console);
    fs::remove_all(folder);
}
