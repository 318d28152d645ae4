/*
 * Checks how the hardcopy manager reads its settings: the device to plot on, the output file and
 * the listing of both. A command line is queued on a fake terminal, read through the console's
 * input stack into a Command and handed to SetCommand, whose effects are then seen in the pane,
 * the devices and the console's output. The pane, the output file, the manager and the screen
 * window are reached through program-wide functions, so the tests set them and clear them again.
 * The last test covers the screen device's processor, which answers `mode`.
 */
#include "graph/HardcopyBase.h"
#include "graph/ScreenDevice.h"
#include "graph/devices/DeviceList.h"
#include "graph/surface/ProgramSurfaces.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "tests/graph/RecordingDevice.h"
#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>

namespace {
const Keyword BmpWord("bmp", "Test Device Keywords");
const Keyword JpgWord("jpg", "Test Device Keywords");

// A device with sub-keywords and a file filter that records how it was selected and what it read.
class SelectableDevice : public RecordingDevice {
public:
    SelectableDevice(const char *word, std::vector<const Message *> subWords, const char *filter)
        : subWords_(std::move(subWords)), filter_(filter) {
        keyword = word;
        name = std::string("Device ") + word;
        // The list ends with a null pointer, so a device without sub-keywords holds one entry;
        // SubKeywords tests for more than one and otherwise returns null.
        subWords_.push_back(nullptr);
    }
    const Message *const *SubKeywords() override { return subWords_.size() > 1 ? subWords_.data() : nullptr; }
    void SelectSubKeyword(int index) override { subKeyword = index; }
    // Takes all words that are left and joins them with single spaces, so `read` shows exactly
    // what the manager passed on. It always returns ReadUnrecognized, yet SetCommand is expected
    // to give ReadOk.
    int ParseKeywords(Command &command, Console &, int *) override {
        read.clear();
        while (command.HasMore()) {
            read += std::string(read.empty() ? "" : " ") + command.Token().Text();
            command.Skip();
        }
        return ReadUnrecognized;
    }
    String FileFilter() override { return String(filter_); }

    // -1 means that SelectSubKeyword was not called; 0 is a device chosen without a sub-keyword,
    // and the words count from 1.
    int subKeyword = -1;
    std::string read;

private:
    std::vector<const Message *> subWords_;
    const char *filter_;
};

// The members are built in the order they are declared, and each of the console, the input, the
// command and the manager takes a pointer to one before it, so their order must be kept.
class HardcopySelectionTest : public ::testing::Test {
protected:
    HardcopySelectionTest() : console(&terminal), input(&console), command(&input), manager(&devices) {
        input.SetEcho(false);
        for (SelectableDevice *device : {&windows, &clipboard, &bitmap})
            devices.Add(*device);
        SetHardcopyPane(&pane);
        // The output file is shared by the tests; without this a name set by one would appear in
        // the next one's listing.
        HardcopyOutputFile().SetName(String(""));
    }
    // The pane is a member and dies with the fixture, so the program must not keep pointing to it.
    ~HardcopySelectionTest() override { SetHardcopyPane(nullptr); }

    // Runs one setting from text to result; the command stays as SetCommand left it, so a test can
    // look at its position.
    int Set(const char *text) {
        terminal.lines.emplace_back(text);
        command.ReadLine(String(">"));
        return manager.SetCommand(command, input, console);
    }
    // Returns what was written since the last call, as the text is cleared; tests also call it
    // just to drop earlier messages.
    std::string Output() {
        console.flush();
        std::string text = terminal.output;
        terminal.output.clear();
        return text;
    }

    FakeTerminal terminal;
    Console console;
    InputStack input;
    Command command;
    SelectableDevice windows{"windows", {}, "PostScript,*.ps;*.psc"};
    SelectableDevice clipboard{"clipboard", {}, ""};
    SelectableDevice bitmap{"bitmap", {&BmpWord, &JpgWord}, "Bitmap,*.bmp;*.jpg"};
    DeviceList devices;
    GraphicsWindow pane;
    HardcopyBase manager;
};
} // namespace

TEST_F(HardcopySelectionTest, DeviceWordsPickTheFirstMatchingDeviceAndItsSubKeyword) {
    EXPECT_EQ(Set("plot w"), ReadOk);
    EXPECT_EQ(pane.Device(), &windows);
    EXPECT_EQ(windows.subKeyword, 0);
    EXPECT_EQ(Output(), "--- Hardcopy device set to Device windows\n");
    // `jpg` names no device: it is the second sub-keyword of the bitmap device, which selects that
    // device with index 2. The words after it are left for the device.
    EXPECT_EQ(Set("plot jpg quality 80"), ReadOk);
    EXPECT_EQ(pane.Device(), &bitmap);
    EXPECT_EQ(bitmap.subKeyword, 2);
    EXPECT_EQ(bitmap.read, "quality 80");
    EXPECT_EQ(pane.Style().device, &bitmap);
}

TEST_F(HardcopySelectionTest, AnUnknownWordGoesToTheCurrentDevice) {
    Set("plot bitmap");
    // Reset so that the 0 below proves a new call and is not left from the line before.
    bitmap.subKeyword = -1;
    EXPECT_EQ(Set("plot quality 80"), ReadOk);
    EXPECT_EQ(pane.Device(), &bitmap);
    EXPECT_EQ(bitmap.subKeyword, 0);
    EXPECT_EQ(bitmap.read, "quality 80");
}

TEST_F(HardcopySelectionTest, DeviceSelectionErrors) {
    EXPECT_THROW(Set("plot"), MissingExcept);
    EXPECT_STREQ(LastErrorText(), "Missing parameter 1");
    // The same word is accepted in the test above; here no device is selected that could read it,
    // so it is an error.
    EXPECT_THROW(Set("plot quality"), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "'quality' is not a recognized hardcopy device");
    EXPECT_EQ(pane.Device(), nullptr);
    EXPECT_EQ(Set("resolution 3"), ReadUnrecognized);
    // A setting that is not the manager's leaves the command at its start, so another processor
    // can still read it.
    EXPECT_EQ(command.Position(), 0);
}

TEST_F(HardcopySelectionTest, OutputTakesTheDevicesExtensionAndMode) {
    Set("plot w");
    Set("output figure");
    // A name without an extension takes that of the first pattern in the device's filter, `*.ps`
    // of `*.ps;*.psc`; an extension that is given, as in figure.eps below, is kept.
    EXPECT_STREQ(HardcopyOutputFile().Name().Text(), "figure.ps");
    Set("plot bitmap");
    Output();
    EXPECT_EQ(Set("output figure"), ReadOk);
    EXPECT_STREQ(HardcopyOutputFile().Name().Text(), "figure.bmp");
    EXPECT_EQ(HardcopyOutputFile().Mode(), File::ModeWrite);
    EXPECT_EQ(Output(), "--- Hardcopy output directed to figure.bmp\n");
    Set("output figure.eps append");
    EXPECT_STREQ(HardcopyOutputFile().Name().Text(), "figure.eps");
    EXPECT_TRUE(HardcopyOutputFile().IsAppend());
    EXPECT_NE(HardcopyOutputFile().Mode() & File::ModeWrite, 0);
}

TEST_F(HardcopySelectionTest, SettingsListing) {
    manager.ListSettings(console);
    EXPECT_EQ(Output(), "Hardcopy Selection: None\n   Hardcopy Output: \n");
    Set("plot clip");
    Set("output out.ps");
    Output();
    manager.ListSettings(console);
    EXPECT_EQ(Output(), "Hardcopy Selection: Device clipboard\n   Hardcopy Output: out.ps\n");
}

TEST_F(HardcopySelectionTest, TheManagerIsKnownWhileInitialised) {
    // Building a manager does not make it the known one; Initialise does.
    EXPECT_NE(HardcopyBase::Manager(), &manager);
    manager.Initialise(0, nullptr);
    EXPECT_EQ(HardcopyBase::Manager(), &manager);
    {
        HardcopyBase other(&devices);
        other.Initialise(0, nullptr);
        EXPECT_EQ(HardcopyBase::Manager(), &other);
    }
    // The end of the later manager clears the pointer and does not bring back the earlier one,
    // though that still exists.
    EXPECT_EQ(HardcopyBase::Manager(), nullptr);
}

TEST_F(HardcopySelectionTest, TheScreenProcessorAttachesTheScreenDeviceAndAnswersMode) {
    ScreenDevice screen;
    terminal.lines.emplace_back("mode fast 3");
    command.ReadLine(String(">"));
    // The line counts as handled even without a device: a message is printed and ReadOk returned.
    EXPECT_EQ(screen.Processor().SetCommand(command, input, console), ReadOk);
    EXPECT_EQ(Output(), "+++ SET MODE ignored... No screen device available\n");
    EXPECT_FALSE(screen.Available());
    SetScreenWindow(&screen);
    // Setting the screen window is not enough; the manager sees it after a device is registered
    // and the processor initialised.
    EXPECT_EQ(manager.ScreenWindow(), nullptr);

    screen.RegisterScreenDevice(windows);
    screen.Processor().Initialise(0, nullptr);
    EXPECT_EQ(screen.Device(), &windows);
    EXPECT_EQ(manager.ScreenWindow(), &screen);
    terminal.lines.emplace_back("mode fast 3");
    command.ReadLine(String(">"));
    EXPECT_EQ(screen.Processor().SetCommand(command, input, console), ReadOk);
    EXPECT_EQ(windows.read, "fast 3");
    terminal.lines.emplace_back("plot w");
    command.ReadLine(String(">"));
    // Hardcopy settings are not the screen processor's, so it leaves them unrecognised.
    EXPECT_EQ(screen.Processor().SetCommand(command, input, console), ReadUnrecognized);
    // `screen` is local to this test, so the pointer to it is cleared before it goes.
    SetScreenWindow(nullptr);
}
