/*
 * Opens modal dialogs holding scroll bars, a draw area and a separator, and checks what they
 * report to the page. A test sets the build and fill callbacks of a TestPage, queues steps in the
 * fixture's script and then blocks in RunModal, whose waits for input run the steps. The last step
 * of a script ends the dialog, and the commands gathered by the page are compared once RunModal
 * has returned.
 */
#include "gui/controls/ScrollBar.h"
#include "platform/ui/controls/ControlMessages.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

using namespace ui;

namespace {

using DialogControlsTest = DialogFixture;
using PageCommand = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

constexpr std::int32_t BarId = 20;

// Control gives null while the dialog is closed, so call this just from fill or from a script
// step.
ScrollBar &Bar(DialogPage &page) { return static_cast<ScrollBar &>(*page.Control(BarId)); }

} // namespace

TEST_F(DialogControlsTest, ScrollCodesMoveTheBarAndReportItsPosition) {
    TestPage page;
    page.build = [](TestPage &p) {
        p.AddControl(KindHorizontalScrollBar, BarId, 0, 0, 200, 10, String(""), 0);
    };
    page.fill = [](TestPage &p) {
        Bar(p).SetRange(0, 10);
        Bar(p).SetPage(3);
        p.SetInt(BarId, 8);
    };
    const struct {
        int code;
        int thumb;
    } codes[] = {{SB_LINEDOWN, 0}, {SB_PAGEUP, 0}, {SB_THUMBTRACK, 4}, {SB_ENDSCROLL, 0},    {SB_TOP, 0},
                 {SB_BOTTOM, 0},   {SB_LINEUP, 0}, {SB_PAGEDOWN, 0},   {SB_THUMBPOSITION, 6}};
    std::int32_t afterThumb = -1;
    Then([&] {
        EXPECT_EQ(Bar(page).GetRange(), std::make_pair(0, 10));
        EXPECT_EQ(Bar(page).GetPage(), 3);
        for (const auto &c : codes) {
            desktop.SendMessage(page.Window()->Hwnd(), WM_HSCROLL, MakeWParam(c.code, c.thumb),
                                LParam(Bar(page).Hwnd()));
            // Tracking reports the thumb's 4 yet leaves the bar at 5, where the page up from 8 put
            // it.
            if (c.code == SB_THUMBTRACK)
                afterThumb = page.GetInt(BarId);
        }
        page.End(0);
    });
    page.RunModal(nullptr);
    // The highest position is 10 - 3 + 1 = 8, so a line down from 8 stays there but is still
    // reported, and a page down from 7 stops at 8. The last number tells the scroll actions apart.
    // Nine codes give eight commands, as SB_ENDSCROLL reports nothing.
    const std::vector<PageCommand> expected = {{BarId, 8, 2}, {BarId, 5, 3}, {BarId, 4, 5}, {BarId, 0, 7},
                                               {BarId, 8, 8}, {BarId, 7, 1}, {BarId, 8, 4}, {BarId, 6, 6}};
    EXPECT_EQ(page.commands, expected);
    EXPECT_EQ(afterThumb, 5);
}

TEST_F(DialogControlsTest, AClickOnTheArrowStepsTheBarOnce) {
    TestPage page;
    page.build = [](TestPage &p) {
        p.AddControl(KindVerticalScrollBar, BarId, 0, 0, 20, 100, String(""), 0);
    };
    page.fill = [](TestPage &p) { Bar(p).SetRange(0, 10); };
    script.push_back([&] {
        gdi::Rect bar;
        gdi::Rect dialog;
        desktop.GetWindowRect(Bar(page).Hwnd(), bar);
        desktop.GetWindowRect(page.Window()->Hwnd(), dialog);
        // Two pixels above the bottom edge lies in the lower arrow. The point is relative to the
        // dialog because the press goes to the dialog's host window.
        const gdi::Point at{(bar.left + bar.right) / 2 - dialog.left, bar.bottom - 2 - dialog.top};
        host->Press(DialogHost(page), at);
        host->Release(DialogHost(page), at);
    });
    Then([&] { page.End(0); });
    page.RunModal(nullptr);
    EXPECT_EQ(page.commands, (std::vector<PageCommand>{{BarId, 1, 2}}));
}

TEST_F(DialogControlsTest, TheDrawAreaReportsItsPaintsAndTheSeparatorIsBlack) {
    TestPage page;
    page.build = [](TestPage &p) {
        p.AddControl(KindDrawArea, 7, 0, 0, 100, 50, String(""), 0);
        p.AddControl(KindSeparator, 9, 0, 60, 100, 4, String(""), 0);
    };
    // Starts nonzero so that the check for black fails if the step never reads a pixel.
    std::uint32_t middle = 1;
    Then([&] {
        gdi::Rect line;
        gdi::Rect dialog;
        desktop.GetWindowRect(page.Control(9)->Hwnd(), line);
        desktop.GetWindowRect(page.Window()->Hwnd(), dialog);
        middle = desktop.BackingImage(page.Window()->Hwnd())
                     ->Pixel((line.left + line.right) / 2 - dialog.left,
                             (line.top + line.bottom) / 2 - dialog.top);
        EXPECT_FALSE(page.Control(7)->IsFocusable());
        EXPECT_FALSE(page.Control(9)->IsFocusable());
        page.End(0);
    });
    page.RunModal(nullptr);
    ASSERT_FALSE(page.commands.empty());
    EXPECT_EQ(page.commands.front(), (PageCommand{7, 0, 0}));
    EXPECT_EQ(middle & 0xFFFFFF, 0u);
}
