/*
 * Draws through a window whose device is a recorder, then compares the logged calls with expected
 * strings. The fixture creates the window, hands it the recorder and a font, and empties the log
 * last, so a test sees just its own drawing.
 */
#include "tests/graph/RecordingDevice.h"
#include "tests/gui/GuiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A window drawing through a device that records each call.
struct WindowDrawingTest : GuiFixture {
    RecordingDevice recording;
    Probe *window = new Probe;

    WindowDrawingTest() {
        const DeviceRect rect{0, 0, 200, 100};
        window->Create(&Client(), &rect, nullptr);
        recording.window = true;
        window->SetDevice(&recording);
        window->SetFont(FontSpec(0, 10, 0, 0));
        recording.log.clear();
    }
    // Entries keep the log's order, whatever the order of the kinds. A kind must be the whole
    // entry or be followed by a space, so "Text" does not pick up a longer name that starts with
    // it.
    std::vector<std::string> Calls(const std::vector<std::string> &kinds) const {
        std::vector<std::string> calls;
        for (const std::string &entry : recording.log)
            for (const std::string &kind : kinds)
                if (entry.rfind(kind + " ", 0) == 0 || entry == kind)
                    calls.push_back(entry);
        return calls;
    }
    // The log holds device coordinates, so the window's origin is added to the window's own.
    std::string At(std::int32_t x, std::int32_t y) const {
        const DevicePoint origin = window->GetOrigin();
        return std::to_string(x + origin.x) + " " + std::to_string(y + origin.y);
    }
};

} // namespace

// The accelerator is underlined one pixel below the baseline of the top-aligned text.
TEST_F(WindowDrawingTest, ALabelUnderlinesItsAcceleratorCharacter) {
    // The tilde is not drawn, so "v" is the third character: its underline runs from 5 + 2 * 8 =
    // 21 to 29, at y = 16.
    window->DrawLabel({5, 7}, String("Sa~ve"));
    // Widths of 8 pixels a character; the font's ascent is 8.
    EXPECT_EQ(Calls({"Text", "MoveTo", "LineTo"}),
              (std::vector<std::string>{"Text " + At(5, 7) + " Save", "MoveTo " + At(5 + 16, 7 + 8 + 1),
                                        "LineTo " + At(5 + 24, 7 + 8 + 1)}));
    recording.log.clear();
    window->DrawLabel({5, 7}, String("Plain"));
    EXPECT_EQ(Calls({"Text", "MoveTo", "LineTo"}), (std::vector<std::string>{"Text " + At(5, 7) + " Plain"}));
}

TEST_F(WindowDrawingTest, AMissingMetafileIsReportedInTheWindow) {
    window->Handle()->PlayMetafile(String("nowhere.emf"), true);
    const DeviceRect client = window->GetClientRect();
    const std::int32_t x = client.right / 2;
    const std::int32_t y = client.bottom / 2 - 15;
    EXPECT_EQ(Calls({"ClearBackground", "Text"}),
              (std::vector<std::string>{"ClearBackground", "Text " + At(x, y) + " Enhanced Metafile",
                                        "Text " + At(x, y + 10) + " nowhere.emf",
                                        "Text " + At(x, y + 20) + " Not Found"}));
    EXPECT_EQ(Calls({"Rectangle"}).size(), 1u);
}
