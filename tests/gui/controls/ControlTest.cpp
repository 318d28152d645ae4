/*
 * Tests the base behaviour of controls from two sides: the change codes a control is told of, and
 * the events that reach the page acting as its focus delegate. A control is created on the page,
 * changed or clicked, and then compared with both its own state and the native window's. Forwarded
 * events and clicks pass through the message queue, so it has to be drained before the page's
 * record is read.
 */
#include "gui/controls/CreateControl.h"
#include "gui/controls/PushButton.h"
#include "gui/controls/StaticControl.h"
#include "platform/ui/controls/ControlMessages.h"
#include "tests/gui/GuiFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// A window that keeps the events it handles, whole.
class Recorder : public NativeWindow {
public:
    Recorder() : NativeWindow(StyleVisible | StyleFocusable, 0) {}
    std::int32_t OnMessage(Event event) override {
        // Stored before the base class handles it, so the record holds the event as it arrived.
        events.push_back(event);
        return NativeWindow::OnMessage(event);
    }
    // Leaves out paint, focus and other events, which would make the counts in the tests
    // unpredictable.
    std::vector<Event> Controls() const {
        std::vector<Event> seen;
        for (const Event &event : events)
            if (event.type == EventControl)
                seen.push_back(event);
        return seen;
    }
    std::vector<Event> events;
};

// A toolkit control that keeps the change codes it is told of.
class Changes : public Control {
public:
    explicit Changes(std::int32_t id) : Control(id, KindDrawArea) {}
    void OnChanged(std::int32_t code) override { codes.push_back(code); }
    std::vector<std::int32_t> codes;
};

struct ControlTest : GuiFixture {
    Recorder *page = new Recorder;
    // CaseSensitive is global; the value found here is put back by the destructor, so a test may
    // change it freely.
    std::uint8_t savedCase = CaseSensitive;

    ControlTest() {
        const DeviceRect rect{0, 0, 300, 200};
        page->Create(&Client(), &rect, nullptr);
    }
    ~ControlTest() override { CaseSensitive = savedCase; }

    // Runs until the queue is empty, including messages posted while others are being dispatched.
    void Drain() {
        ui::Message message;
        while (desktop.PeekMessage(message, 0, 0, 0, PM_REMOVE)) {
            desktop.TranslateMessage(message);
            desktop.DispatchMessage(message);
        }
    }
    // A left click in the middle of the window, through the host.
    void Click(Window &window) {
        gdi::Rect r;
        desktop.GetWindowRect(window.Hwnd(), r);
        const WindowId top = MainFrameWindow();
        gdi::Rect frame;
        desktop.GetWindowRect(top, frame);
        // Window rectangles share the desktop's coordinates while the host wants them relative to
        // the top frame. A button from 120 to 220 in a frame starting at 100 is pressed at 170 -
        // 100 = 70.
        const gdi::Point at{(r.left + r.right) / 2 - frame.left, (r.top + r.bottom) / 2 - frame.top};
        host->Press(desktop.HostOf(top), at);
        host->Release(desktop.HostOf(top), at);
        Drain();
    }
};

} // namespace

TEST_F(ControlTest, ATitleChangesOnlyWhenItDiffersAndMarksItsAcceleratorNatively) {
    auto *control = new Changes(4);
    const DeviceRect rect{10, 10, 60, 30};
    control->CreateNative(page, page, String(""), &rect);
    control->Show();
    // Creation and showing may report changes of their own; clearing here makes the counts below
    // start from nothing.
    control->codes.clear();
    control->SetTitle(String("~OK"));
    // The same title again is no change, so one code is expected for the two calls.
    control->SetTitle(String("~OK"));
    EXPECT_EQ(control->codes, std::vector<std::int32_t>{ChangeText});
    EXPECT_EQ(desktop.Title(control->Hwnd()), "&OK");
    // With case ignored "~ok" equals the present "~OK" and nothing is reported; with case
    // respected the same call counts as a change.
    CaseSensitive = 0;
    control->SetTitle(String("~ok"));
    EXPECT_EQ(control->codes.size(), 1u);
    CaseSensitive = 1;
    control->SetTitle(String("~ok"));
    EXPECT_EQ(control->codes.size(), 2u);
    EXPECT_EQ(desktop.Title(control->Hwnd()), "&ok");
    EXPECT_EQ(desktop.ChildId(control->Hwnd()), 4u);
    EXPECT_EQ(control->Style().background, page->Style().background);
}

TEST_F(ControlTest, ADisabledControlHandsTheFocusToItsDelegate) {
    auto *control = new Changes(8);
    control->CreateNative(page, page, String(""), nullptr);
    control->Show();
    control->Enable(false);
    control->codes.clear();
    // Focus is forced natively onto the disabled control, which passes it to the page without
    // reporting a focus change.
    desktop.SetFocus(control->Hwnd());
    EXPECT_TRUE(page->HasFocus());
    EXPECT_TRUE(control->codes.empty());
    control->Enable(true);
    control->SetFocus();
    EXPECT_TRUE(control->HasFocus());
    EXPECT_EQ(control->codes.back(), ChangeFocus);
}

TEST_F(ControlTest, ValuesAndEnablingReportRealChangesOnlyAndOnlyWhileVisible) {
    auto *control = new Changes(5);
    control->CreateNative(page, page, String("x"), nullptr);
    control->Show();
    control->codes.clear();
    // The value is already 0, so this reports nothing; the same goes for the second Enable(false)
    // below.
    control->SetInt(0);
    control->SetInt(3);
    control->Enable(false);
    control->Enable(false);
    EXPECT_EQ(control->codes, (std::vector<std::int32_t>{ChangeValue, ChangeEnabled}));
    EXPECT_FALSE(desktop.IsWindowEnabled(control->Hwnd()));
    control->Hide();
    // A hidden control still stores the value and the pressed state, but is told of neither.
    control->SetInt(9);
    control->SetPressed(true);
    EXPECT_EQ(control->codes.size(), 2u);
    EXPECT_EQ(control->GetInt(), 9);
    EXPECT_TRUE(control->IsPressed());
}

TEST_F(ControlTest, TabStopAndGroupSetTheNativeStyleAndTheirMirrors) {
    auto *control = new Changes(6);
    control->CreateNative(page, page, String(""), nullptr);
    control->SetTabStop(true);
    control->SetGroup(true);
    EXPECT_EQ(desktop.Style(control->Hwnd()) & (WS_TABSTOP | WS_GROUP), WS_TABSTOP | WS_GROUP);
    // Clearing one style bit must leave the other standing.
    control->SetTabStop(false);
    EXPECT_EQ(desktop.Style(control->Hwnd()) & (WS_TABSTOP | WS_GROUP), WS_GROUP);
    EXPECT_FALSE(control->IsTabStop());
    EXPECT_TRUE(control->IsGroupStart());
}

TEST_F(ControlTest, AForwardedControlEventTravelsAsACommandToTheFocusDelegate) {
    auto *control = new Changes(0x12345);
    control->CreateNative(page, page, String(""), nullptr);
    page->events.clear();
    // The id is wider than a command word can hold: its low 16 bits, 0x2345, go below the 7,
    // making wParam 0x72345. The last value, 3, has no place in the message words and yet arrives
    // in value4.
    control->ForwardEvent(Event(EventControl, 0x12345, 7, control, 3));
    Drain();
    ASSERT_EQ(page->Controls().size(), 1u);
    const Event got = page->Controls()[0];
    EXPECT_EQ(got.message, WM_COMMAND);
    EXPECT_EQ(got.wParam, (WParam(7) << 16) | 0x2345);
    EXPECT_EQ(got.lParam, LParam(control->Hwnd()));
    EXPECT_EQ(got.value4, 3);
    auto *orphan = new Changes(1);
    // Without a focus delegate the forwarded event has nowhere to go, so the page's count stays at
    // 1.
    orphan->CreateNative(page, nullptr, String(""), nullptr);
    orphan->ForwardEvent(Event(EventControl, 1, 0, orphan, 0));
    Drain();
    EXPECT_EQ(page->Controls().size(), 1u);
}

TEST_F(ControlTest, AClickedRadioButtonStaysUncheckedAndReportsItsState) {
    Control *radio = CreateControl(page, KindRadioButton, 12, {20, 20, 120, 40}, String("~Radio"), 0);
    ASSERT_NE(radio, nullptr);
    radio->Show();
    // A click reports the state the button already has and does not check it; setting the value is
    // left to whoever receives the event.
    Click(*radio);
    ASSERT_EQ(page->Controls().size(), 1u);
    EXPECT_EQ(page->Controls()[0].value1, 12);
    EXPECT_EQ(page->Controls()[0].value2, 0);
    EXPECT_EQ(page->Controls()[0].control, radio);
    EXPECT_EQ(radio->GetInt(), 0);
    radio->SetInt(1);
    Click(*radio);
    ASSERT_EQ(page->Controls().size(), 2u);
    EXPECT_EQ(page->Controls()[1].value2, 1);
    EXPECT_EQ(radio->GetInt(), 1);
    EXPECT_EQ(desktop.ClassName(radio->Hwnd()), "TavrinClassBUTTON");
}

TEST_F(ControlTest, ButtonsOfAnotherClassReportNothing) {
    Control *push =
        CreateControl(page, KindPushButton, 1, {20, 20, 120, 40}, String("~OK"), FlagDefaultButton);
    EXPECT_TRUE(push->IsDefault());
    EXPECT_EQ(desktop.Style(push->Hwnd()) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    // Losing the default role must also change the native button type.
    push->SetDefault(false);
    EXPECT_EQ(desktop.Style(push->Hwnd()) & BS_TYPEMASK, BS_PUSHBUTTON);
    Event event;
    EXPECT_TRUE(static_cast<ControlPeer *>(push->Handle())->TranslateNotification(event));
    desktop.RegisterClass({"OtherButton", 0, DefWindowProc, std::nullopt});
    const WindowId other = desktop.CreateWindow("OtherButton", "", WS_CHILD, 0, 0, 5, 5, page->Hwnd());
    const WindowId own = push->Hwnd();
    // Binds the peer for a moment to a window of a foreign class, for which it declines to
    // translate. Its own window is bound again afterwards, so that later handling meets the right
    // one.
    push->Handle()->Bind(other);
    EXPECT_FALSE(static_cast<ControlPeer *>(push->Handle())->TranslateNotification(event));
    push->Handle()->Bind(own);
}

TEST_F(ControlTest, StaticTextsAlignByTheirFlagsAndTakeNoFocus) {
    const struct {
        std::uint32_t flags;
        std::uint32_t style;
    } cases[] = {{0, SS_LEFT},
                 {FlagAlignRight, SS_RIGHT},
                 {FlagAlignCentre, SS_CENTER},
                 {FlagAlignCentre | FlagAlignRight, SS_CENTER}};
    for (const auto &c : cases) {
        Control *text = CreateControl(page, KindStaticText, 30, {0, 0, 50, 20}, String("~Name"), c.flags);
        EXPECT_EQ(desktop.Style(text->Hwnd()) & SS_TYPEMASK, c.style) << c.flags;
        EXPECT_FALSE(text->IsFocusable());
        EXPECT_EQ(desktop.ClassName(text->Hwnd()), "TavrinClassStaticButton");
        EXPECT_NE(desktop.SendMessage(text->Hwnd(), WM_GETFONT, 0, 0), 0);
    }
    // A spacer yields no control, so callers of CreateControl have to expect null.
    EXPECT_EQ(CreateControl(page, KindSpacer, 40, {0, 0, 5, 5}, String(""), 0), nullptr);
}
