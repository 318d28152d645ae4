/*
 * Drives push buttons, check boxes, static texts and scroll bars inside a Desktop whose mouse and
 * keyboard input comes from an offscreen host. The tests create controls as children of one
 * recording top-level window, then check the parent's log, the answers to messages or the state
 * left behind. Input goes in through the host and is drained before the log is read, while a
 * message sent straight to a control answers at once. The log lives outside the fixture, so the
 * tests share it.
 */
#include "platform/gdi/FontConfigSystem.h"
#include "platform/ui/OffscreenHost.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ScrollBar.h"
#include "platform/ui/controls/Static.h"
#include "tests/platform/ui/UiRecorder.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// A top-level window whose procedure logs what its controls send it.
struct ControlsTest : ::testing::Test {
    gdi::FontConfigSystem fonts;
    // The desktop takes ownership through the unique_ptr below, and this raw pointer only lets the
    // tests feed input. It must stay declared before desktop, because members are initialised in
    // order of declaration.
    OffscreenHost *host = new OffscreenHost;
    Desktop desktop{std::unique_ptr<Host>(host), fonts};
    WindowId top = 0;

    ControlsTest() {
        // Without this, entries logged by an earlier test in the same process would turn up in
        // Notes().
        uitest::Log().clear();
        desktop.RegisterClass({"Recorder", 0, uitest::RecordingProc, std::nullopt});
        top = desktop.CreateWindow("Recorder", "top", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 300, 200);
    }

    WindowId Make(const char *className, std::uint32_t style, gdi::Rect r, std::uintptr_t id,
                  const char *text = "") {
        // The rectangle holds edges but CreateWindow takes a size: {10, 10, 90, 40} becomes 80 by
        // 30 at (10, 10).
        return desktop.CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                    r.right - r.left, r.bottom - r.top, top, id);
    }
    void Click(gdi::Point at) {
        host->Press(desktop.HostOf(top), at);
        host->Release(desktop.HostOf(top), at);
        uitest::Drain(desktop);
    }
    // The notifications the top-level received: (message, wparam, lparam).
    std::vector<std::tuple<std::uint32_t, WParam, LParam>> Notes() {
        std::vector<std::tuple<std::uint32_t, WParam, LParam>> notes;
        // Filtering to these three messages keeps other traffic in the log from upsetting the
        // exact comparisons.
        for (const uitest::Logged &entry : uitest::Seen({WM_COMMAND, WM_HSCROLL, WM_VSCROLL}))
            notes.emplace_back(entry.message, entry.wParam, entry.lParam);
        return notes;
    }
};

using Note = std::tuple<std::uint32_t, WParam, LParam>;

} // namespace

TEST_F(ControlsTest, AClickedButtonNotifiesItsParentAndLeavesItsCheckAlone) {
    const WindowId push = Make(ButtonClass, BS_PUSHBUTTON, {10, 10, 90, 40}, 7, "&Go");
    const WindowId check = Make(ButtonClass, BS_CHECKBOX, {10, 50, 90, 70}, 8, "Check");
    Click({20, 20});
    Click({20, 60});
    // The low word of wParam is the control's id, the high word the notification code, and lParam
    // names the control itself.
    EXPECT_EQ(Notes(), (std::vector<Note>{{WM_COMMAND, MakeWParam(7, BN_CLICKED), LParam(push)},
                                          {WM_COMMAND, MakeWParam(8, BN_CLICKED), LParam(check)}}));
    // A BS_CHECKBOX does not toggle itself when clicked; its owner has to change the mark with
    // BM_SETCHECK, as the next step does.
    EXPECT_EQ(desktop.SendMessage(check, BM_GETCHECK, 0, 0), LResult(BST_UNCHECKED));
    desktop.SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(desktop.SendMessage(check, BM_GETCHECK, 0, 0), LResult(BST_CHECKED));
    EXPECT_EQ(desktop.GetFocus(), check);
}

TEST_F(ControlsTest, APressReleasedOutsideTheButtonIsNoClick) {
    Make(ButtonClass, BS_PUSHBUTTON, {10, 10, 90, 40}, 7);
    host->Press(desktop.HostOf(top), {20, 20});
    // (150, 150) is outside the button's {10, 10, 90, 40} but still inside the 300 by 200 window.
    host->Move(desktop.HostOf(top), {150, 150});
    host->Release(desktop.HostOf(top), {150, 150});
    uitest::Drain(desktop);
    EXPECT_TRUE(Notes().empty());
}

TEST_F(ControlsTest, SpaceClicksTheFocusedButton) {
    const WindowId push = Make(ButtonClass, BS_PUSHBUTTON, {10, 10, 90, 40}, 3);
    // Key() names no window, so the key reaches the button only because it has the focus.
    desktop.SetFocus(push);
    host->Key(XK_space);
    uitest::Drain(desktop);
    EXPECT_EQ(Notes(), (std::vector<Note>{{WM_COMMAND, MakeWParam(3, BN_CLICKED), LParam(push)}}));
}

TEST_F(ControlsTest, ControlsTellTheDialogManagerWhatTheyAre) {
    const struct {
        const char *className;
        std::uint32_t style;
        LResult code;
    } cases[] = {
        {ButtonClass, BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {ButtonClass, BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {ButtonClass, BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {ButtonClass, BS_CHECKBOX, DLGC_BUTTON},
        {StaticClass, SS_LEFT, DLGC_STATIC},
        {ScrollBarClass, SBS_VERT, DLGC_WANTARROWS},
    };
    for (const auto &c : cases) {
        const WindowId control = Make(c.className, c.style, {0, 0, 20, 20}, 1);
        EXPECT_EQ(desktop.SendMessage(control, WM_GETDLGCODE, 0, 0), c.code) << c.className << " " << c.style;
    }
}

TEST_F(ControlsTest, TextsAndFontsGoThroughTheirMessages) {
    const WindowId text = Make(StaticClass, SS_RIGHT, {0, 0, 80, 20}, 1, "before");
    EXPECT_TRUE(SetWindowText(desktop, text, "&Name"));
    EXPECT_EQ(GetWindowText(desktop, text), "&Name");
    EXPECT_EQ(desktop.Title(text), "&Name");
    char small[3];
    // The size counts the terminating zero but the answer does not: three bytes hold "&N" plus the
    // zero, and the result is 2.
    EXPECT_EQ(desktop.SendMessage(text, WM_GETTEXT, sizeof small, LParam(small)), 2);
    EXPECT_STREQ(small, "&N");
    const gdi::Font *font = fonts.SystemFont(false);
    desktop.SendMessage(text, WM_SETFONT, WParam(font), 0);
    EXPECT_EQ(desktop.SendMessage(text, WM_GETFONT, 0, 0), LResult(font));
    EXPECT_EQ(MnemonicOf("&Name"), 'n');
    // A doubled ampersand is a literal one and is skipped, so the scan goes on to "&c". A trailing
    // ampersand marks no letter and gives 0.
    EXPECT_EQ(MnemonicOf("A && B &c"), 'c');
    EXPECT_EQ(MnemonicOf("none&"), 0);
}

TEST_F(ControlsTest, TheScrollPositionStaysWithinTheRangeLessThePage) {
    const WindowId bar = Make(ScrollBarClass, SBS_HORZ, {0, 0, 200, 16}, 5);
    ScrollInfo info;
    info.mask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.min = 0;
    info.max = 10;
    info.page = 3;
    info.pos = 20;
    // The highest position is max - page + 1 = 10 - 3 + 1 = 8, so 20 is cut to 8.
    EXPECT_EQ(SetScrollInfo(desktop, bar, info, true), 8);
    // Only fields named in the mask count; the zeros given here for the range and page leave the
    // stored 0..10 and 3 alone.
    info = {SIF_POS, 0, 0, 0, -4, 0};
    EXPECT_EQ(SetScrollInfo(desktop, bar, info, true), 0);
    // Without a page the limit is max itself, not max + 1.
    info = {SIF_PAGE | SIF_POS, 0, 0, 0, 10, 0};
    EXPECT_EQ(SetScrollInfo(desktop, bar, info, true), 10);
    // The page is cut to the whole range, 10 - 0 + 1 = 11. That leaves 10 - 11 + 1 = 0 as the
    // highest position, so the stored 10 drops to 0 although SIF_POS is not set.
    info = {SIF_PAGE, 0, 0, 50, 0, 0};
    SetScrollInfo(desktop, bar, info, true);
    ScrollInfo read;
    read.mask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(desktop, bar, read));
    EXPECT_EQ(read.page, 11u);
    EXPECT_EQ(read.pos, 0);
    EXPECT_EQ(read.max, 10);
}

TEST_F(ControlsTest, ArrowsTroughAndThumbReportTheirCodesWithoutMovingTheBar) {
    // 200 across, 16 high: arrows of 16, a trough of 168, a thumb of 168 * 3 / 11 = 45.
    const WindowId bar = Make(ScrollBarClass, SBS_HORZ, {0, 0, 200, 16}, 5);
    ScrollInfo info{SIF_RANGE | SIF_PAGE | SIF_POS, 0, 10, 3, 0, 0};
    SetScrollInfo(desktop, bar, info, true);
    const LParam self = LParam(bar);
    // The left arrow covers 0 to 16, the thumb at position 0 covers 16 to 61 and the right arrow
    // starts at 184. So 5 and 195 hit the arrows and 150 hits the trough past the thumb.
    Click({5, 8});
    Click({195, 8});
    Click({150, 8});
    host->Press(desktop.HostOf(top), {30, 8});
    // The thumb can travel 168 - 45 = 123 pixels over positions 0 to 8. A drag of 61 gives 61 * 8
    // / 123 = 3.97, reported as 4 in the high word of wParam.
    host->Move(desktop.HostOf(top), {30 + 123 / 2, 8});
    host->Release(desktop.HostOf(top), {30 + 123 / 2, 8});
    uitest::Drain(desktop);
    const std::vector<Note> expected = {
        {WM_HSCROLL, SB_LINEUP, self},
        {WM_HSCROLL, SB_ENDSCROLL, self},
        {WM_HSCROLL, SB_LINEDOWN, self},
        {WM_HSCROLL, SB_ENDSCROLL, self},
        {WM_HSCROLL, SB_PAGEDOWN, self},
        {WM_HSCROLL, SB_ENDSCROLL, self},
        {WM_HSCROLL, MakeWParam(SB_THUMBTRACK, 4), self},
        {WM_HSCROLL, MakeWParam(SB_THUMBPOSITION, 4), self},
        {WM_HSCROLL, SB_ENDSCROLL, self},
    };
    EXPECT_EQ(Notes(), expected);
    info.mask = SIF_POS;
    GetScrollInfo(desktop, bar, info);
    // The bar only reports; moving it is up to the parent, and the recording window never calls
    // SetScrollInfo.
    EXPECT_EQ(info.pos, 0);
}

TEST_F(ControlsTest, KeysScrollAFocusedBar) {
    const WindowId bar = Make(ScrollBarClass, SBS_VERT, {0, 0, 16, 100}, 6);
    desktop.SetFocus(bar);
    host->Key(XK_End);
    host->Key(XK_Up);
    uitest::Drain(desktop);
    const LParam self = LParam(bar);
    // Each key gives its code followed by SB_ENDSCROLL, and the vertical style turns the message
    // into WM_VSCROLL.
    EXPECT_EQ(Notes(), (std::vector<Note>{{WM_VSCROLL, SB_BOTTOM, self},
                                          {WM_VSCROLL, SB_ENDSCROLL, self},
                                          {WM_VSCROLL, SB_LINEUP, self},
                                          {WM_VSCROLL, SB_ENDSCROLL, self}}));
}
