/*
 * Drives a labelled edit control with keyboard input and checks what it holds and reports. The
 * fixture puts one edit with id 7 on a window that records control events. Text and keys go in
 * through the host and reach the field only when the message queue is pumped, so the typing
 * helpers drain it before a test looks at the result. Values set by the program need no draining
 * and are checked at once.
 */
#include "gui/controls/EditField.h"
#include "gui/controls/LabelledEdit.h"
#include "platform/ui/controls/Edit.h"
#include "tests/graph/RecordingDevice.h"
#include "tests/gui/GuiFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

// A page stand-in that keeps the control events it receives.
class ReportWindow : public NativeWindow {
public:
    // The window must be focusable, because one test takes the focus away from the field by giving
    // it to this window.
    ReportWindow() : NativeWindow(StyleVisible | StyleFocusable, 0) {}
    std::int32_t OnMessage(Event event) override {
        // Only control events are recorded, and they still go on to the base class, so recording
        // changes nothing in the handling.
        if (event.type == EventControl)
            reports.push_back({event.value1, event.value2});
        return NativeWindow::OnMessage(event);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> reports;
};

// A labelled edit with id 7 on a window that records its reports, the field focused.
struct EditFieldTest : GuiFixture {
    ReportWindow *page = new ReportWindow;
    LabelledEdit *edit = new LabelledEdit(7);

    // The parent is created before the edit that needs it. Events raised while the edit is shown
    // and focused are drained and cleared, so a test sees only reports of its own making.
    EditFieldTest() {
        const DeviceRect pageRect{0, 0, 400, 200};
        page->Create(&Client(), &pageRect, nullptr);
        const DeviceRect rect{10, 10, 310, 40};
        edit->Create(page, page, String("~Value"), String(), &rect);
        edit->Show();
        edit->SetFocus();
        Drain();
        page->reports.clear();
    }
    void Drain() {
        // Runs until the queue is empty. Translating comes before dispatching because that step
        // turns key presses into the character messages an edit inserts.
        for (ui::Message message; desktop.PeekMessage(message, 0, 0, 0, ui::PM_REMOVE);) {
            desktop.TranslateMessage(message);
            desktop.DispatchMessage(message);
        }
    }
    void Type(const std::string &text) {
        host->Text(text);
        Drain();
    }
    void Key(std::uint32_t keysym) {
        host->Key(keysym);
        Drain();
    }
    std::string Text() { return edit->GetText().Text(); }
    // The native selection as start, end.
    std::pair<std::uint32_t, std::uint32_t> Selection() {
        // EM_GETSEL writes through both pointers. The end is exclusive: "42" wholly selected gives
        // 0 and 2.
        std::uint32_t start = 0, end = 0;
        desktop.SendMessage(edit->Field().Hwnd(), ui::EM_GETSEL, ui::WParam(&start), ui::LParam(&end));
        return {start, end};
    }
    using Reports = std::vector<std::pair<std::int32_t, std::int32_t>>;
};

// Setting a value selects all of it, so "7" replaces "42". After Left the caret stands between 4
// and 2, so the same key gives "472". Neither typing nor caret keys send a report.
TEST_F(EditFieldTest, AFreshValueIsReplacedByTypingUnlessAnEditingKeyCameFirst) {
    edit->SetInt(42);
    EXPECT_EQ(Text(), "42");
    EXPECT_EQ(Selection(), std::make_pair(0u, 2u));
    Type("7");
    EXPECT_EQ(Text(), "7");
    edit->SetInt(42);
    Key(XK_Left);
    Type("7");
    EXPECT_EQ(Text(), "472");
    EXPECT_TRUE(page->reports.empty());
}

// A change is a text the user made other than the program set it: moving the caret or typing the
// same text again is none; Enter keeps it for the page, which takes it once; a set forgets it.
TEST_F(EditFieldTest, TheFieldKeepsTheUsersChangeUntilItIsTakenOrTheTextSet) {
    EditField &field = edit->Field();
    edit->SetInt(42);
    Key(XK_Left);
    Key(XK_Home);
    EXPECT_FALSE(field.TakeChange());
    // The "3" typed over the selected "3" leaves the text equal to the one set, so there is no
    // change. The caret then stands behind it, and "7" makes "37".
    edit->SetInt(3);
    Type("3");
    EXPECT_FALSE(field.TakeChange());
    Type("7");
    Key(XK_Return);
    EXPECT_EQ(Text(), "37");
    EXPECT_TRUE(field.TakeChange());
    EXPECT_FALSE(field.TakeChange());
    Key(XK_BackSpace);
    edit->SetInt(5);
    EXPECT_FALSE(field.TakeChange());
}

// The reports are compared once, at the end: Escape sends 2, Return 0 and the loss of focus 1,
// each under the edit's id 7. Setting texts and F3 add none.
TEST_F(EditFieldTest, EnterEscapeAndTheLossOfFocusAreReportedAsTheLabelledEdit) {
    edit->SetText(String("first"));
    Type("abc");
    Key(XK_Escape);
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(Selection(), std::make_pair(0u, 3u));
    Key(XK_F3);
    EXPECT_EQ(Text(), "first") << "F3 brings back the last set text";
    Type("xyz");
    Key(XK_Return);
    EXPECT_EQ(Text(), "xyz");
    EXPECT_EQ(Selection(), std::make_pair(0u, 3u));
    // Return has made "xyz" the text that F3 restores, in place of "first"; setting an empty text
    // does not replace it.
    edit->SetText(String());
    EXPECT_EQ(Text(), "");
    Key(XK_F3);
    EXPECT_EQ(Text(), "xyz") << "an empty text keeps the committed one";
    page->SetFocus();
    Drain();
    EXPECT_EQ(page->reports, (Reports{{7, 2}, {7, 0}, {7, 1}}));
}

TEST_F(EditFieldTest, NumbersAreReadWithTheirOwnBase) {
    // A leading 0 means octal (010 is 8) and 0x hexadecimal (16 + 10 is 26). Reading stops at the
    // first unfit character, no digits give 0, and too large a number is held at the 32-bit
    // maximum.
    const std::pair<const char *, std::int32_t> cases[] = {
        {"010", 8}, {"0x1A", 26}, {"12ab", 12}, {"abc", 0}, {"", 0}, {"-5", -5}, {"99999999999", 2147483647}};
    for (const auto &[text, value] : cases) {
        edit->SetText(String(text));
        EXPECT_EQ(edit->GetInt(), value) << text;
    }
    edit->SetFloat(0.1f);
    EXPECT_EQ(Text(), "0.1");
    edit->SetText(String("2.5e3x"));
    EXPECT_FLOAT_EQ(edit->GetFloat(), 2500.0f);
}

TEST_F(EditFieldTest, ALongTextIsReadBackCutAndTypingStopsThere) {
    edit->SetText(String(std::string(2000, 'a').c_str()));
    EXPECT_EQ(Text().size(), 1023u);
    // One character short of the 1023 limit, so "c" still fits while "d" and "e" are dropped. End
    // comes first, since typing would otherwise replace the selected text.
    edit->SetText(String(std::string(1022, 'b').c_str()));
    Key(XK_End);
    Type("cde");
    EXPECT_EQ(Text(), std::string(1022, 'b') + "c");
}

TEST_F(EditFieldTest, ADisabledLabelledEditDisablesItsFieldAndEtchesItsLabel) {
    RecordingDevice recording;
    recording.window = true;
    edit->SetDevice(&recording);
    edit->SetFont(FontSpec(0, 10, 0, 0));
    // Cleared here so that the log holds only the drawing caused by disabling.
    recording.log.clear();
    edit->Enable(false);
    EXPECT_FALSE(edit->Field().IsEnabled());
    EXPECT_FALSE(desktop.IsWindowEnabled(edit->Field().Hwnd()));
    std::vector<std::string> drawn;
    // A match found at position 0 means the entry starts with that prefix; the order of mode
    // changes and texts is kept.
    for (const std::string &entry : recording.log)
        if (entry.rfind("Text ", 0) == 0 || entry.rfind("SetMode ", 0) == 0)
            drawn.push_back(entry);
    const DevicePoint o = edit->GetOrigin();
    // Height 30, font height 10: the label's top at 10.
    const auto at = [&](int x, int y) { return std::to_string(x + o.x) + " " + std::to_string(y + o.y); };
    // The label is drawn twice, first one pixel right and down, then in place over it. Its top is
    // (30 - 10) / 2 = 10, and the tilde of "~Value" is not drawn.
    EXPECT_EQ(drawn, (std::vector<std::string>{"SetMode 2", "Text " + at(1, 11) + " Value", "SetMode 0",
                                               "Text " + at(0, 10) + " Value"}));
    edit->Enable(true);
    EXPECT_TRUE(edit->Field().IsEnabled());
}

} // namespace
