/*
 * Drives the colour palette dialog as a user would and checks the colour it hands back. Steps and
 * clicks are queued with Then and Click before Run, which carries them out in that order while the
 * dialog is open. Run changes the caller's colour only when the dialog is accepted. The dialog
 * object outlives a run, so its RGB or HSB mode carries over to the next.
 */
#include "gui/common/ColorPaletteDialog.h"
#include "gui/common/SmallDialogs.h"
#include "platform/ui/controls/ControlMessages.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

struct ColorPaletteDialogTest : DialogFixture {
    ColorPaletteDialog palette;

    // In RGB mode these are red, green, blue and grey, in that order; Texts lists their fractions
    // in the same order.
    std::vector<int> Sliders() {
        return {palette.GetInt(41), palette.GetInt(51), palette.GetInt(61), palette.GetInt(71)};
    }
    std::vector<std::string> Texts() {
        return {palette.GetText(42).Text(), palette.GetText(52).Text(), palette.GetText(62).Text(),
                palette.GetText(72).Text()};
    }
    std::vector<std::int32_t> NamedOn() {
        std::vector<std::int32_t> on;
        for (std::int32_t id = 10; id <= 27; ++id)
            if (palette.GetInt(id))
                on.push_back(id);
        return on;
    }
    // Sends the dialog what a scroll bar sends when its thumb is released: the position in the
    // high word of wParam and the bar's handle in lParam.
    void MoveSlider(std::int32_t id, int position) {
        desktop.SendMessage(palette.Window()->Hwnd(), WM_HSCROLL, MakeWParam(SB_THUMBPOSITION, position),
                            LParam(palette.Control(id)->Hwnd()));
    }
};

Color Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t grey) { return {r, g, b, grey}; }

} // namespace

TEST_F(ColorPaletteDialogTest, ANamedColourTurnsItsRadioOnAndGivesItsGrey) {
    const struct {
        Color color;
        std::vector<std::int32_t> on;
        std::uint8_t grey;
    } cases[] = {
        {Rgb(0, 0, 255, 200), {11}, 51}, {Rgb(1, 1, 254, 7), {11}, 51}, {Rgb(10, 200, 90, 33), {}, 33}};
    for (const auto &c : cases) {
        Color color = c.color;
        Then([&] {
            EXPECT_EQ(NamedOn(), c.on);
            EXPECT_EQ(palette.Edited().gray, c.grey);
            // Ending with 0 makes Run return false, and the caller's colour must then be
            // untouched, although the edited grey had already changed.
            palette.End(0);
        });
        EXPECT_FALSE(palette.Run(nullptr, color));
        EXPECT_EQ(color, c.color);
    }
    Color blue = Rgb(0, 0, 255, 200);
    Then([&] {
        EXPECT_EQ(Sliders(), (std::vector<int>{0, 0, 255, 51}));
        // Each text is the byte over 255 to two places: 51 / 255 = 0.20.
        EXPECT_EQ(Texts(), (std::vector<std::string>{"0.00", "0.00", "1.00", "0.20"}));
        EXPECT_EQ(palette.GetText(40).Compare("Red"), 0);
        EXPECT_EQ(palette.GetInt(33), 1);
    });
    Click(palette, 1);
    EXPECT_TRUE(palette.Run(nullptr, blue));
    EXPECT_EQ(blue, Rgb(0, 0, 255, 51));
}

TEST_F(ColorPaletteDialogTest, TheGreySliderInRgbModeSetsEveryComponent) {
    Color color = Rgb(10, 200, 90, 33);
    Then([&] {
        MoveSlider(71, 128);
        EXPECT_EQ(palette.Edited(), Rgb(128, 128, 128, 128));
        EXPECT_EQ(Texts()[3], "0.50");
        EXPECT_EQ(Sliders()[3], 128);
        // Past 255 (the range reaches 265 less the page) the byte stays 255.
        MoveSlider(41, 260);
        EXPECT_EQ(palette.Edited().red, 255);
    });
    Click(palette, 1);
    EXPECT_TRUE(palette.Run(nullptr, color));
    // Only red was moved after the grey slider had set all components to 128, so green keeps that
    // value.
    EXPECT_EQ(color.green, 128);
}

TEST_F(ColorPaletteDialogTest, HsbModeConvertsBackOnOkAndIsKeptForTheNextRun) {
    const Color start = Rgb(10, 200, 90, 33);
    // The trip to HLS and back may round, so the expected colour is computed with the same two
    // conversions and not taken to equal start.
    Color roundTrip = start;
    roundTrip.ToHls();
    roundTrip.FromHls();
    Color color = start;
    Then([&] { EXPECT_FALSE(palette.IsHsb()); });
    Click(palette, 34);
    Click(palette, 33);
    Then([&] {
        EXPECT_EQ(palette.Edited(), roundTrip);
        EXPECT_EQ(palette.GetText(40).Compare("Red"), 0);
    });
    Click(palette, 34);
    Then([&] {
        EXPECT_EQ(palette.GetText(40).Compare("Hue"), 0);
        EXPECT_EQ(palette.GetInt(34), 1);
        MoveSlider(61, 200);
    });
    Click(palette, 1);
    EXPECT_TRUE(palette.Run(nullptr, color));
    Color hsb = start;
    hsb.ToHls();
    // In HSB mode the third slider's value sits in the blue member until it is converted back, so
    // the expected colour is built the same way.
    hsb.blue = 200;
    hsb.FromHls();
    EXPECT_EQ(color.red, hsb.red);
    EXPECT_EQ(color.green, hsb.green);
    EXPECT_EQ(color.blue, hsb.blue);

    Color kept = start;
    Then([&] { EXPECT_TRUE(palette.IsHsb()); });
    // Picks a named colour and then cancels, so the choice must not reach kept.
    Click(palette, 27);
    Click(palette, 2);
    EXPECT_FALSE(palette.Run(nullptr, kept));
    EXPECT_EQ(kept, start);
}

TEST_F(ColorPaletteDialogTest, ChooseColorRunsTheProgramPalette) {
    Color color = Rgb(10, 200, 90, 33);
    Click(TheColorPaletteDialog(), 14);
    Click(TheColorPaletteDialog(), 1);
    EXPECT_TRUE(ChooseColor(color, nullptr));
    // The named colour brings its own grey, 102, in place of the 33 passed in.
    EXPECT_EQ(color, Rgb(255, 0, 0, 102));
}
