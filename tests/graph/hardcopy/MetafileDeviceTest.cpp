/*
 * Checks two devices that record drawings as Enhanced Metafiles, one writing a file and the other
 * handing the bytes to the clipboard. Draw runs the same picture through either device; the result
 * is then walked record by record, compared with its own header, or converted to SVG by an outside
 * tool. For the clipboard, a recording backend is installed in place of the system's and can fail
 * at a chosen step. Errors are checked by exact text, line and code.
 */
#include "graph/hardcopy/MetafileDevice.h"

#include "kernel/core/TVRExcept.h"
#include "platform/win/Clipboard.h"
#include "tests/graph/hardcopy/DeviceTestKit.h"
#include "tests/graph/hardcopy/PixelImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t LightGray = 0xBFBFBF;
constexpr std::uint32_t RecordRectangle = 43;
constexpr std::uint32_t RecordEof = 14;

// The caller must make sure that four bytes exist at the position; nothing is checked here.
std::uint32_t U32At(const std::string &bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

struct Record {
    std::uint32_t type;
    std::size_t at;
};

// Each record starts with its type and its full size, both 32 bits, so adding the size leads to
// the next one. For example, a record of 24 bytes at 108 is followed by one at 132.
std::vector<Record> Records(const std::string &bytes) {
    std::vector<Record> records;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        const std::uint32_t size = U32At(bytes, at + 4);
        records.push_back({U32At(bytes, at), at});
        // A size below 8 can't cover the record's own type and size, and 0 would keep the loop in
        // place forever. Such a record is still listed, but the walk ends there.
        if (size < 8)
            break;
        at += size;
    }
    return records;
}

// Puts a zero byte after each character, which gives little-endian UTF-16 for ASCII text only.
std::string Utf16(const std::string &text) {
    std::string out;
    for (char c : text)
        out += std::string{c, '\0'};
    return out;
}

// A clipboard that keeps what it is given, or fails at a chosen step.
class RecordingClipboard : public win::ClipboardBackend {
public:
    // Only a successful SetEnhMetafile replaces these bytes; a failing step leaves the earlier
    // ones.
    std::vector<std::uint8_t> received;
    int failAt = 0; // 1 open, 2 empty, 3 set
    std::int32_t code = 0;
    bool open = false;

    // The flag is set only when opening succeeds, so a test can tell whether a successful Open was
    // followed by Close.
    std::int32_t Open() override { return Step(1) ? (open = true, 0) : code; }
    std::int32_t Empty() override { return Step(2) ? 0 : code; }
    std::int32_t SetEnhMetafile(const std::vector<std::uint8_t> &metafile) override {
        if (!Step(3))
            return code;
        received = metafile;
        return 0;
    }
    std::int32_t Close() override {
        open = false;
        return 0;
    }

private:
    bool Step(int step) const { return failAt != step; }
};

class MetafileDeviceTest : public DeviceTestKit {
protected:
    // The backend is a local of the test body. Removing it here keeps later tests from reaching a
    // dead object when a failed ASSERT leaves the test early.
    ~MetafileDeviceTest() override { win::Clipboard::Install(nullptr); }

    template <typename Device> void Draw(Device &device, bool interactive = false) {
        device.Open(console, interactive);
        device.SetBackground(LightGray);
        device.ClearBackground();
        device.SetColor(0x0000FF);
        device.MoveTo({10, 10});
        device.LineTo({500, 300});
        device.FillCircle({200, 200}, 50);
        device.Close();
    }

    std::string CloseError(ClipboardDevice &device) {
        // Open and the drawing stay outside the try block, so only an error raised by Close is
        // turned into text. The Windows error code follows the message after a slash.
        device.Open(console, false);
        device.ClearBackground();
        try {
            device.Close();
        } catch (const WinExcept &error) {
            return std::string(LastErrorText()) + " / " + std::to_string(error.Error());
        }
        return "no error";
    }

    MetafileDevice metafile{output};
    ClipboardDevice clipboard;
};

} // namespace

TEST_F(MetafileDeviceTest, VirtualSizeIsAtLeast640By480) {
    EXPECT_EQ(clipboard.DrawingAreaSize().width, 1023);
    EXPECT_EQ(clipboard.DrawingAreaSize().height, 767);
    // Both values are too small and rise to the minimum, while 800 by 600 further down is kept as
    // given.
    Keywords(clipboard, "size 300 200");
    EXPECT_EQ(ListLines(clipboard), (std::vector<std::string>{"        Name: Win32 Enhanced MetaFile Driver",
                                                              "Virtual Size: (640,480)"}));
    Keywords(clipboard, "size 800 600");
    EXPECT_EQ(clipboard.VirtualWidth(), 800);
    EXPECT_EQ(clipboard.VirtualHeight(), 600);
    EXPECT_FALSE(clipboard.SetMode(1));
    EXPECT_EQ(std::string(clipboard.Name().Text()), "Windows Clipboard");
    EXPECT_EQ(std::string(metafile.Name().Text()), "Windows Metafile");
    EXPECT_EQ(std::string(metafile.Keyword().Text()), "emf");
    EXPECT_EQ(std::string(metafile.FileFilter().Text()), "Enhanced Metafile,*.emf");
    EXPECT_EQ(std::string(clipboard.FileFilter().Text()), "");
}

TEST_F(MetafileDeviceTest, MetafileIsAWellFormedEnhancedMetafile) {
    SetOutput(dir / "pic.emf");
    Draw(metafile);
    EXPECT_EQ(terminal.output, "--- Creating Windows Enhanced Metafile " + dir / "pic.emf" + "\n");
    const std::string bytes = dir.Read("pic.emf");
    const std::vector<Record> records = Records(bytes);
    ASSERT_GT(records.size(), 5u);
    EXPECT_EQ(records.front().type, 1u);
    EXPECT_EQ(bytes.substr(40, 4), " EMF");
    // The header holds the size of the whole file at 48 and the number of records at 52. The count
    // includes the header record and the closing one, as Records does.
    EXPECT_EQ(U32At(bytes, 48), bytes.size());
    EXPECT_EQ(U32At(bytes, 52), records.size());
    EXPECT_EQ(records.back().type, RecordEof);
    EXPECT_NE(bytes.find(Utf16("Tavrin Code View")), std::string::npos);
    // The background fill covers exactly the virtual grid.
    const auto fill = std::find_if(records.begin(), records.end(),
                                   [](const Record &r) { return r.type == RecordRectangle; });
    // The search stops at the first rectangle, which is the background because Draw clears before
    // it draws. Left, top, right and bottom follow the record's type and size, from offset 8 on.
    ASSERT_NE(fill, records.end());
    EXPECT_EQ(U32At(bytes, fill->at + 8), 0u);
    EXPECT_EQ(U32At(bytes, fill->at + 12), 0u);
    EXPECT_EQ(U32At(bytes, fill->at + 16), 1025u);
    EXPECT_EQ(U32At(bytes, fill->at + 20), 769u);

    ASSERT_TRUE(HasTool("emf2svg-conv"));
    ASSERT_TRUE(
        RunShell("emf2svg-conv -i '" + dir / "pic.emf" + "' -o '" + dir / "pic.svg" + "' > /dev/null 2>&1"));
    std::string svg = dir.Read("pic.svg");
    // Lower case makes the colour search independent of how the converter writes hex digits.
    // Taking unsigned char keeps tolower within its valid range.
    std::transform(svg.begin(), svg.end(), svg.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    EXPECT_NE(svg.find("#bfbfbf"), std::string::npos);
}

TEST_F(MetafileDeviceTest, EmptyOutputNameUsesTheProgramStem) {
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    Draw(metafile);
    std::filesystem::current_path(was);
    // The default extension is in capitals here, which matters on a case-sensitive file system.
    EXPECT_TRUE(std::filesystem::exists(dir / "grn3d.EMF"));
}

TEST_F(MetafileDeviceTest, CancelledOrUnwritableMetafilesAreNotMade) {
    SetOutput(dir.Write("old.emf", "old"));
    // This answer cancels the question about overwriting, so Open must throw and leave the old
    // content untouched.
    terminal.fileAnswer = 0;
    EXPECT_THROW(metafile.Open(console, true), ESCInterrupt);
    EXPECT_EQ(dir.Read("old.emf"), "old");
    SetOutput(dir / "missing/x.emf");
    EXPECT_THROW(metafile.Open(console, true), File::OpenExcept);
    try {
        // The same bad path gives a different exception when nobody can be asked: WinExcept with a
        // fixed line number instead of File::OpenExcept.
        metafile.Open(console, false);
        FAIL() << "no error";
    } catch (const WinExcept &error) {
        EXPECT_EQ(error.Line(), 151);
    }
}

TEST_F(MetafileDeviceTest, ClipboardReceivesTheMetafileOrReportsTheFailingStep) {
    RecordingClipboard sink;
    win::Clipboard::Install(&sink);
    Draw(clipboard);
    EXPECT_EQ(terminal.output, "--- Sending Enhanced Metafile to Windows Clipboard\n");
    ASSERT_GT(sink.received.size(), 100u);
    const std::string bytes(sink.received.begin(), sink.received.end());
    EXPECT_EQ(U32At(bytes, 0), 1u);
    EXPECT_EQ(bytes.substr(40, 4), " EMF");
    EXPECT_EQ(U32At(bytes, 48), bytes.size());

    // Each failing step is told apart by the line number in its message, so these numbers are part
    // of the expected text. The code tracks the step too: a failure at step 2 must end in 1402.
    const std::pair<int, const char *> failures[] = {{1, "Line 73"}, {2, "Line 77"}, {3, "Line 81"}};
    for (const auto &[step, line] : failures) {
        sink.failAt = step;
        sink.code = 1400 + step;
        const std::string error = CloseError(clipboard);
        EXPECT_NE(
            error.find(std::string(" File graph/Devclip ") + line + " / " + std::to_string(1400 + step)),
            std::string::npos)
            << error;
        // After a failure in emptying or setting, the clipboard must still be closed.
        EXPECT_FALSE(sink.open);
    }
    win::Clipboard::Install(nullptr);
    // With no backend installed, the failure is reported like one at the open step, with code 5.
    EXPECT_NE(CloseError(clipboard).find(" File graph/Devclip Line 73 / 5"), std::string::npos);
    // Searching backwards from position 0 matches only a name that begins with the prefix. No
    // temporary file may remain, even after the failed attempts above.
    for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        EXPECT_EQ(entry.path().filename().string().rfind("grn-clipboard-", 0), std::string::npos);
}
