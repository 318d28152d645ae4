#include "gui/common/ColorPaletteDialog.h"
#include "gui/drawn/BitmapResource.h"
#include "gui/drawn/ColorSwatch.h"
#include "gui/drawn/ToggleBitmapButton.h"
#include "kernel/core/TVRExcept.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

using PageCommand = std::tuple<std::int32_t, std::int32_t, std::int32_t>;
constexpr std::int32_t SwatchId = 30;
constexpr std::int32_t ToggleId = 31;

struct DrawnControlsTest : DialogFixture {
    TestPage page;

    DrawnControlsTest() {
        page.build = [](TestPage &p) {
            p.AddControl(KindColorSwatch, SwatchId, 0, 0, 40, 30, String(""), 0);
            p.AddControl(KindToggleBitmap, ToggleId, 100, 0, 0, 0, String("testbitmap;testbitmap2"),
                         FlagToggle);
            // The page is sized by its descriptors: this one makes room for the grown toggle button.
            p.AddControl(KindPushButton, 1, 0, 40, 140, 15, String("OK"), 0);
        };
    }
    ColorSwatch &Swatch() { return static_cast<ColorSwatch &>(*page.Control(SwatchId)); }
    ToggleBitmapButton &Toggle() { return static_cast<ToggleBitmapButton &>(*page.Control(ToggleId)); }

    // The point in the dialog's host window: the control's middle, moved by the offset.
    gdi::Point At(std::int32_t id, gdi::Point offset = {}) {
        gdi::Rect control, dialog;
        desktop.GetWindowRect(page.Control(id)->Hwnd(), control);
        desktop.GetWindowRect(page.Window()->Hwnd(), dialog);
        return {(control.left + control.right) / 2 - dialog.left + offset.x,
                (control.top + control.bottom) / 2 - dialog.top + offset.y};
    }
    // Each a step of its own, so that the control has taken or given up the mouse before the next
    // event is routed; presses a second apart are no double click. No other step may come between a
    // press and its release: its pointer move would drag the pressed control.
    void Press(std::int32_t id, gdi::Point offset = {}, int button = 1) {
        script.push_back([this, id, offset, button] {
            host->Advance(1000);
            host->Press(DialogHost(page), At(id, offset), button);
        });
    }
    void Move(std::int32_t id, gdi::Point offset = {}) {
        script.push_back([this, id, offset] { host->Move(DialogHost(page), At(id, offset)); });
    }
    // The check runs just before the release.
    void Release(std::int32_t id, gdi::Point offset = {}, int button = 1, std::function<void()> check = {}) {
        script.push_back([this, id, offset, button, check] {
            if (check)
                check();
            host->Release(DialogHost(page), At(id, offset), button);
        });
    }
    std::vector<PageCommand> Commands(std::int32_t id) {
        std::vector<PageCommand> found;
        for (const PageCommand &c : page.commands)
            if (std::get<0>(c) == id)
                found.push_back(c);
        return found;
    }
    std::uint32_t Pixel(std::int32_t id, gdi::Point inside) {
        gdi::Rect control, dialog;
        desktop.GetWindowRect(page.Control(id)->Hwnd(), control);
        desktop.GetWindowRect(page.Window()->Hwnd(), dialog);
        return desktop.BackingImage(page.Window()->Hwnd())
                   ->Pixel(control.left - dialog.left + inside.x, control.top - dialog.top + inside.y) &
               0xFFFFFF;
    }
};

} // namespace

TEST_F(DrawnControlsTest, ASwatchClicksOnlyWhenReleasedOnItAndReportsOnlyAChosenColour) {
    // Pressed, dragged out and released: nothing.
    Press(SwatchId);
    Move(SwatchId, {200, 0});
    Release(SwatchId, {200, 0}, 1, [&] { EXPECT_FALSE(Swatch().IsPressed()); });
    Then([&] { EXPECT_FALSE(Swatch().IsPressed()); });
    // Out and back in: the palette runs, cancelled.
    Press(SwatchId);
    Move(SwatchId, {200, 0});
    Move(SwatchId);
    Release(SwatchId, {}, 1, [&] { EXPECT_TRUE(Swatch().IsPressed()); });
    Click(TheColorPaletteDialog(), 2);
    // A right press does nothing; then a click with red chosen.
    Press(SwatchId, {}, 2);
    Release(SwatchId, {}, 2, [&] { EXPECT_FALSE(Swatch().IsPressed()); });
    Press(SwatchId);
    Release(SwatchId);
    Click(TheColorPaletteDialog(), 14);
    Click(TheColorPaletteDialog(), 1);
    Then([&] {
        EXPECT_EQ(*Swatch().GetColor(), (Color{255, 0, 0, 102}));
        EXPECT_EQ(Pixel(SwatchId, {10, 10}), 0xFF0000u);
        Swatch().Enable(false);
        Swatch().SetFocus();
    });
    Key(XK_space);
    Press(SwatchId);
    Release(SwatchId);
    Then([&] {
        EXPECT_NE(Pixel(SwatchId, {10, 10}), 0xFF0000u);
        page.End(0);
    });
    page.RunModal(nullptr);
    EXPECT_EQ(Commands(SwatchId), (std::vector<PageCommand>{{SwatchId, 0, 0}}));
}

TEST_F(DrawnControlsTest, AToggleButtonFlipsItsValueAndShowsItsSecondBitmapWhileOn) {
    std::vector<std::int32_t> valuesReported;
    page.command = [&](std::int32_t id) {
        if (id == ToggleId)
            valuesReported.push_back(Toggle().GetInt());
    };
    Then([&] {
        gdi::Rect control;
        desktop.GetWindowRect(page.Control(ToggleId)->Hwnd(), control);
        EXPECT_EQ(control.right - control.left, 20);
        EXPECT_EQ(control.bottom - control.top, 20);
        // Off: the first bitmap (white inside) at (1, 1).
        EXPECT_EQ(Pixel(ToggleId, {4, 2}), 0xFFFFFFu);
    });
    Click(page, ToggleId);
    Then([&] {
        EXPECT_EQ(Toggle().GetInt(), 1);
        // On: the second bitmap (blue inside) one pixel further.
        EXPECT_EQ(Pixel(ToggleId, {5, 3}), 0x0000FFu);
    });
    Click(page, ToggleId);
    Then([&] { page.End(0); });
    page.RunModal(nullptr);
    // The page translates the notification afresh, so values 2 and 4 reach it as 0; it reads the value.
    EXPECT_EQ(Commands(ToggleId), (std::vector<PageCommand>{{ToggleId, 0, 0}, {ToggleId, 0, 0}}));
    EXPECT_EQ(valuesReported, (std::vector<std::int32_t>{1, 0}));
}

TEST(BitmapResourceTest, ProgramBitmapsAreFoundWithoutLetterCase) {
    BitmapResource bitmap;
    EXPECT_TRUE(bitmap.Load(String("TestBitmap2"), true));
    EXPECT_EQ(bitmap.Size().width, 16);
    EXPECT_FALSE(bitmap.Load(String("nosuch"), false));
    try {
        bitmap.Load(String("nosuch"), true);
        FAIL();
    } catch (const TVRExcept &) {
        EXPECT_STREQ(LastErrorText(), "Bitmap nosuch not found");
    }
}
