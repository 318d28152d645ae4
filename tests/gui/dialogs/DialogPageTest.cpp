/*
 * Runs modal pages through the fixture's scripted input and checks their size and place, the paths
 * of keys and clicks, the order of commands, and the state left after an answer or an error. A
 * TestPage supplies the callbacks, and steps are queued before RunModal, which blocks and runs one
 * at each wait for input. A finished build is kept between runs of the same page while the values
 * are filled afresh, so several tests open one page more than once. The first test needs no dialog
 * and checks the conversion of template units alone.
 */
#include "gui/controls/EditField.h"
#include "gui/controls/LabelledEdit.h"
#include "gui/controls/PushButton.h"
#include "kernel/core/TVRExcept.h"
#include "platform/ui/KeyMap.h"
#include "platform/ui/controls/ControlMessages.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

using namespace ui;

namespace {

using DialogPageTest = DialogFixture;

// A focusable control of the edit kind that keeps the events it is given.
class FieldProbe : public ::Control {
public:
    explicit FieldProbe(std::int32_t id) : ::Control(id, KindEditField) {}
    std::int32_t OnMessage(Event event) override {
        // The key is noted before the base class handles it, so keys that the base class acts on
        // are kept too: 13 for Enter and 27 for Escape.
        if (event.type == EventKeyDown && event.message == 0)
            keys.push_back(event.value1);
        return ::Control::OnMessage(event);
    }
    std::vector<std::int32_t> keys;
};

// The ids matter: pressing OK ends RunModal with 1, and the default flag lets Enter reach OK from
// a check box. The buttons start 60 units down, which leaves room above them for the controls a
// test adds.
void OkCancel(TestPage &page) {
    page.AddControl(KindPushButton, 1, 0, 60, 60, 15, String("OK"), FlagTabStop | FlagDefaultButton);
    page.AddControl(KindPushButton, 2, 70, 60, 60, 15, String("Cancel"), FlagTabStop);
}

} // namespace

TEST(TemplateUnitTest, UnitsBecomePixelsFromTheOriginTruncated) {
    FontMetrics metrics;
    metrics.averageCharWidth = 7;
    metrics.height = 17;
    TemplateUnit unit = TemplateUnit::FromFont(metrics);
    EXPECT_EQ(unit.scaleX, 7);
    EXPECT_EQ(unit.scaleY, 12);
    unit.originX = -10;
    unit.originY = -10;
    const struct {
        int units, x, y;
    } cases[] = {{0, 7, 12}, {100, 77, 132}, {15, 17, 30}, {-10, 0, 0}, {-13, -2, -3}, {3, 9, 15}};
    // A pixel is (units - origin) * scale / 10, cut toward zero: 15 gives 25 * 7 / 10 = 17 across.
    // The -13 row tells this from rounding down, since -3 * 7 / 10 = -2.1 must give -2, not -3.
    for (const auto &c : cases) {
        EXPECT_EQ(unit.X(c.units), c.x) << c.units;
        EXPECT_EQ(unit.Y(c.units), c.y) << c.units;
    }
    const DeviceRect r = unit.Pixels(0, 0, 100, 15);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{7, 12, 77, 30}));
}

TEST_F(DialogPageTest, TheDialogIsSizedInTemplateUnitsAroundItsControls) {
    // Ten units of margin surround the controls: 100 by 15 units become 120 * 7 / 10 = 84 by 35 *
    // 12 / 10 = 42 pixels. With no controls the size is that of a 100 by 100 area, 84 by 144. The
    // spacer widens the dialog to 220 * 7 / 10 = 154 but makes no window, so one child is counted.
    const struct {
        std::vector<std::array<int, 5>> controls; // kind, left, top, width, height
        int width;
        int height;
        std::size_t made;
    } cases[] = {
        {{{KindPushButton, 0, 0, 100, 15}}, 84, 42, 1},
        {{}, 84, 144, 0},
        {{{KindPushButton, 0, 0, 100, 15}, {KindSpacer, 0, 0, 200, 50}}, 154, 84, 1},
    };
    for (const auto &c : cases) {
        TestPage page;
        page.build = [&](TestPage &p) {
            std::int32_t id = 1;
            for (const auto &d : c.controls)
                p.AddControl(std::uint8_t(d[0]), id++, d[1], d[2], d[3], d[4], String("B"), 0);
        };
        std::vector<int> rect;
        std::size_t made = 0;
        Then([&] {
            rect = DialogRect(page);
            made = desktop.Children(page.Window()->Hwnd()).size();
            // The row without controls has no control 1, and ControlRect would follow a null
            // pointer.
            if (made) {
                EXPECT_EQ(ControlRect(page, 1), (std::vector<int>{7, 12, 77, 30}));
            }
            EXPECT_EQ(page.Body().unit.originX, -10);
            EXPECT_EQ(page.Body().unit.originY, -10);
            page.End(5);
        });
        EXPECT_EQ(page.RunModal(nullptr), 5);
        ASSERT_EQ(rect.size(), 4u);
        EXPECT_EQ(rect[2] - rect[0], c.width);
        EXPECT_EQ(rect[3] - rect[1], c.height);
        EXPECT_EQ(made, c.made);
    }
}

TEST_F(DialogPageTest, TheDialogIsCentredOnTheFrameAndKeptOnTheDesktop) {
    // The dialog without a spacer is 84 by 144 pixels, so on the full frame it starts at (1024 -
    // 84) / 2 = 470 and (768 - 144) / 2 = 312. Centred on the small frame it would start at 945,
    // 662 and overrun the desktop, so it moves back to 940, 624. The spacer of 2000 units makes it
    // 1414 wide, more than the desktop; then the left edge is held at 0 and the right one
    // overhangs.
    const struct {
        gdi::Rect frame;
        int spacerWidth;
        std::vector<int> expected;
    } cases[] = {
        {{0, 0, 1024, 768}, 0, {470, 312, 554, 456}},
        {{950, 700, 1024, 768}, 0, {940, 624, 1024, 768}},
        {{0, 0, 1024, 768}, 2000, {0, 312, 1414, 456}},
    };
    for (const auto &c : cases) {
        PlaceFrame(c.frame);
        TestPage page;
        page.build = [&](TestPage &p) {
            if (c.spacerWidth)
                p.AddControl(KindSpacer, 9, 0, 0, c.spacerWidth, 100, String(""), 0);
        };
        std::vector<int> rect;
        Then([&] {
            rect = DialogRect(page);
            page.End(0);
        });
        page.RunModal(nullptr);
        EXPECT_EQ(rect, c.expected);
    }
}

TEST_F(DialogPageTest, EnterEscapeAndTheCloseBoxEndTheDialog) {
    TestPage page;
    page.build = [](TestPage &p) {
        p.AddControl(KindCheckBox, 3, 0, 0, 100, 15, String("~Check"), FlagTabStop);
        OkCancel(p);
    };
    Then([&] {
        // OK takes the focus at opening although the check box was added first. Moving the focus
        // to the check box makes the Enter below go through the default button.
        EXPECT_TRUE(page.Control(1)->HasFocus());
        page.FocusControl(3);
    });
    Key(XK_Return);
    EXPECT_EQ(page.RunModal(nullptr), 1);
    // Each further run needs its own steps queued first, because RunModal does not return until
    // the dialog ends.
    Key(XK_Escape);
    EXPECT_EQ(page.RunModal(nullptr), 0);
    script.push_back([&] { host->Close(DialogHost(page)); });
    EXPECT_EQ(page.RunModal(nullptr), 0);
    EXPECT_EQ(page.builds, 1);
    EXPECT_EQ(page.fills, 3);
    EXPECT_EQ(page.Window(), nullptr);
    EXPECT_TRUE(OpenDialogList().empty());
    EXPECT_TRUE(desktop.IsWindowEnabled(MainFrameWindow()));
}

TEST_F(DialogPageTest, ADisabledOkIsAnsweredButEndsNothing) {
    TestPage page;
    page.build = OkCancel;
    page.fill = [](TestPage &p) { p.Enable(1, false); };
    Then([&] {
        EXPECT_TRUE(page.Control(2)->HasFocus());
        // Takes the focus off Cancel, so that Enter goes to the default button and not to a
        // focused one.
        page.Control(2)->SetTabStop(false);
        desktop.SetFocus(page.Window()->Hwnd());
    });
    Key(XK_Return);
    Then([&] {
        EXPECT_NE(page.Window(), nullptr);
        page.Enable(1, true);
    });
    Key(XK_Return);
    EXPECT_EQ(page.RunModal(nullptr), 1);
    // Both Enters reach OnCommand: the one for the disabled OK is answered true but leaves the
    // dialog open, and the second ends it with 1.
    ASSERT_EQ(page.answers.size(), 2u);
    EXPECT_EQ(page.commands[0], std::make_tuple(1, 0, 0));
    EXPECT_TRUE(page.answers[0]);
}

TEST_F(DialogPageTest, EnterAndEscapeInAnEditFieldGoToTheFieldAndMoveTheFocusOn) {
    TestPage page;
    FieldProbe *field = nullptr;
    page.make = [&](NativeWindow *parent, std::uint8_t kind, std::int32_t id, const DeviceRect &rect,
                    const String &text, std::uint32_t flags) -> ::Control * {
        // Null hands the other kinds on to DialogPage::CreateControl, as TestPage keeps just a
        // control that make returns.
        if (kind != KindEditField)
            return nullptr;
        field = new FieldProbe(id);
        field->Make(parent, &rect, text, flags);
        return field;
    };
    page.build = [](TestPage &p) {
        p.AddControl(KindEditField, 5, 0, 0, 100, 15, String(""), FlagTabStop);
        p.AddControl(KindCheckBox, 6, 0, 20, 100, 15, String("Next"), FlagTabStop);
        OkCancel(p);
    };
    Then([&] { field->SetFocus(); });
    Key(XK_Return);
    Then([&] {
        EXPECT_EQ(field->keys, std::vector<std::int32_t>{13});
        EXPECT_TRUE(page.Control(6)->HasFocus());
        field->SetFocus();
    });
    Key(XK_Escape);
    Then([&] {
        EXPECT_EQ(field->keys, (std::vector<std::int32_t>{13, 27}));
        page.End(7);
    });
    // The 7 from End shows that neither key ended the dialog: OK would have given 1, and Escape
    // outside an edit field gives 0.
    EXPECT_EQ(page.RunModal(nullptr), 7);
    EXPECT_TRUE(page.commands.empty());
}

// The field of a labelled edit lies inside its label window: Enter and Tab there go on to the tab
// item after the labelled edit, not round to the first one, and Enter reports the text typed.
TEST_F(DialogPageTest, EnterAndTabInALabelledEditGoToTheNextTabItem) {
    TestPage page;
    page.build = [](TestPage &p) {
        p.AddControl(KindRadioButton, 3, 0, 0, 100, 15, String("~First"), FlagTabStop | FlagGroup);
        p.AddControl(KindLabelledEdit, 4, 0, 20, 100, 15, String("~Angle: "), FlagTabStop);
        p.AddControl(KindLabelledEdit, 5, 0, 40, 100, 15, String("~Step: "), FlagTabStop);
        OkCancel(p);
    };
    // Asks the inner field, since that window takes the focus when FocusControl is given the id of
    // the labelled edit.
    const auto fieldHasFocus = [&](std::int32_t id) {
        return static_cast<LabelledEdit *>(page.Control(id))->Field().HasFocus();
    };
    Then([&] { page.FocusControl(4); });
    Key(XK_1);
    Key(XK_Return);
    Then([&] {
        EXPECT_TRUE(fieldHasFocus(5));
        page.FocusControl(4);
    });
    Key(XK_Tab);
    Then([&] {
        EXPECT_TRUE(fieldHasFocus(5));
        page.End(7);
    });
    EXPECT_EQ(page.RunModal(nullptr), 7);
    ASSERT_FALSE(page.commands.empty());
    // The 1 typed before Enter changed field 4, so its report comes ahead of whatever the later
    // steps cause.
    EXPECT_EQ(page.commands.front(), std::make_tuple(4, 0, 0));
}

// A label marked as a tab stop, as "~Gravity:" in the model's settings, cannot hold the focus: Tab
// passes over it to the field after it.
TEST_F(DialogPageTest, TabPassesOverALabelMarkedAsATabStop) {
    TestPage page;
    page.build = [](TestPage &p) {
        p.AddControl(KindLabelledEdit, 4, 0, 0, 100, 15, String("~Angle: "), FlagTabStop);
        p.AddControl(KindStaticText, 0, 0, 20, 100, 15, String("~Gravity:"), FlagTabStop);
        p.AddControl(KindLabelledEdit, 5, 0, 40, 100, 15, String("X: "), FlagTabStop);
        OkCancel(p);
    };
    // A single Tab from field 4 must land in field 5, with the label between them skipped in the
    // same key press.
    Then([&] { page.FocusControl(4); });
    Key(XK_Tab);
    Then([&] {
        EXPECT_TRUE(static_cast<LabelledEdit *>(page.Control(5))->Field().HasFocus());
        page.End(7);
    });
    EXPECT_EQ(page.RunModal(nullptr), 7);
}

TEST_F(DialogPageTest, ARadioClickReportsTheStateWithoutCheckingIt) {
    TestPage page;
    page.build = [](TestPage &p) {
        p.AddControl(KindRadioButton, 4, 0, 0, 100, 15, String("~Radio"), FlagTabStop | FlagGroup);
        OkCancel(p);
    };
    Click(page, 4);
    // The second number of a command is the button's state at the click: 0 for the first click
    // and, after SetInt, 1 for the second. The click changes nothing by itself, so GetInt still
    // gives 0 here.
    Then([&] {
        EXPECT_EQ(page.GetInt(4), 0);
        page.SetInt(4, 1);
    });
    Click(page, 4);
    Key(XK_Escape);
    page.RunModal(nullptr);
    ASSERT_GE(page.commands.size(), 2u);
    EXPECT_EQ(page.commands[0], std::make_tuple(4, 0, 0));
    EXPECT_EQ(page.commands[1], std::make_tuple(4, 1, 0));
    EXPECT_FALSE(page.answers[0]);
}

TEST_F(DialogPageTest, TheMarkedLetterOfALabelWithAltClicksItsButton) {
    TestPage page;
    page.build = [](TestPage &p) {
        p.AddControl(KindStaticText, 10, 0, 0, 100, 15, String("~Name"), 0);
        p.AddControl(KindCheckBox, 3, 0, 20, 100, 15, String("~Check"), FlagTabStop);
        OkCancel(p);
    };
    Key(XK_c, ui::ModAlt);
    Then([&] {
        EXPECT_TRUE(page.Control(3)->HasFocus());
        // Moves the focus away, so that the next check cannot pass on the focus left by Alt and c.
        page.FocusControl(1);
    });
    // The label's letter moves the focus to the control after it, the check box, without clicking
    // it: the single command expected below comes from Alt and c.
    Key(XK_n, ui::ModAlt);
    Then([&] {
        EXPECT_TRUE(page.Control(3)->HasFocus());
        page.End(0);
    });
    page.RunModal(nullptr);
    EXPECT_EQ(page.commands, (std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>{{3, 0, 0}}));
}

TEST_F(DialogPageTest, ControlsComeAndGoWhileTheDialogIsOpen) {
    TestPage page;
    page.build = [](TestPage &p) {
        p.AddControl(KindStaticText, 12, 0, 0, 50, 10, String("twelve"), 0);
        p.AddControl(KindStaticText, 13, 0, 20, 50, 10, String("thirteen"), 0);
        OkCancel(p);
    };
    ui::WindowId firstRun = 0;
    Then([&] {
        firstRun = page.Control(12)->Hwnd();
        page.AddControl(KindCheckBox, 14, 0, 40, 50, 10, String("new"), FlagTabStop | FlagGroup);
        // A failed ASSERT leaves just this step, so End is not reached and the fixture throws at
        // the next wait, with nothing left in the script.
        ASSERT_NE(page.Control(14), nullptr);
        EXPECT_TRUE(desktop.IsWindowVisible(page.Control(14)->Hwnd()));
        EXPECT_EQ(desktop.Style(page.Control(14)->Hwnd()) & (WS_TABSTOP | WS_GROUP), WS_TABSTOP | WS_GROUP);
        EXPECT_TRUE(page.Control(14)->IsTabStop());
        page.RemoveControls(12, 0);
        EXPECT_EQ(page.Control(12), nullptr);
        EXPECT_NE(page.Control(13), nullptr);
        page.End(0);
    });
    page.RunModal(nullptr);
    // Four descriptors from the build, plus 14 and less 12, make four again. They outlast the
    // window, and the second run makes its controls from them without another build.
    EXPECT_EQ(page.Body().descriptors.size(), 4u);
    Then([&] {
        EXPECT_NE(page.Control(13)->Hwnd(), firstRun);
        EXPECT_NE(page.Control(14), nullptr);
        EXPECT_EQ(page.Control(12), nullptr);
        page.End(0);
    });
    page.RunModal(nullptr);
    EXPECT_EQ(page.builds, 1);
    EXPECT_EQ(page.fills, 2);
}

TEST_F(DialogPageTest, AnErrorInAHandlerLeavesTheDialogAndEnablesTheOwnerAgain) {
    TestPage page;
    page.build = OkCancel;
    // TestPage calls this before DialogPage::OnCommand, so the throw comes before the base class
    // can end the dialog. The modal loop is left by the exception alone, and the owner must still
    // be enabled again.
    page.command = [](std::int32_t id) {
        if (id == 1)
            throw TVRExcept("handler failed");
    };
    Key(XK_Return);
    EXPECT_THROW(page.RunModal(nullptr), TVRExcept);
    EXPECT_TRUE(desktop.IsWindowEnabled(MainFrameWindow()));
    EXPECT_EQ(page.Window(), nullptr);
    EXPECT_TRUE(OpenDialogList().empty());
}

TEST_F(DialogPageTest, TheOpenDialogsFindTheirControlsOldestFirst) {
    TestPage outer;
    TestPage inner;
    outer.build = OkCancel;
    inner.build = OkCancel;
    Then([&] {
        EXPECT_EQ(OpenDialogList(), std::vector<DialogWindow *>{outer.Window()});
        EXPECT_EQ(outer.Body().owner, &Client());
        EXPECT_EQ(desktop.ClassName(outer.Window()->Hwnd()), "TavrinClassDialogBox");
        EXPECT_EQ(desktop.Style(outer.Window()->Hwnd()) & 0x00C000C0u, 0x00C000C0u);
        EXPECT_EQ(FindDialogDescendant(outer.Control(2)->Hwnd()), outer.Control(2));
        EXPECT_EQ(manager.Registry()->Lookup(outer.Control(1)->Hwnd()), outer.Control(1));
        EXPECT_FALSE(desktop.IsWindowEnabled(MainFrameWindow()));
        // The fixture takes a step off the script before running it, so this one, queued from
        // inside the outer step, is the first that the inner loop runs. It has to be queued before
        // inner.RunModal blocks.
        Then([&] {
            EXPECT_EQ(OpenDialogList(), (std::vector<DialogWindow *>{outer.Window(), inner.Window()}));
            EXPECT_FALSE(desktop.IsWindowEnabled(outer.Window()->Hwnd()));
            inner.End(3);
        });
        EXPECT_EQ(inner.RunModal(outer.Window()), 3);
        // The inner dialog disables its owner just while it runs; outer must accept input again
        // before its own End.
        EXPECT_TRUE(desktop.IsWindowEnabled(outer.Window()->Hwnd()));
        outer.End(4);
    });
    EXPECT_EQ(outer.RunModal(nullptr), 4);
    EXPECT_TRUE(OpenDialogList().empty());
}

TEST_F(DialogPageTest, AccessByIdOnAClosedDialogOrAMissingControlDoesNothing) {
    TestPage page;
    page.build = OkCancel;
    // The page has no window yet, so reads give 0 or an empty text, and the writes and End must
    // simply return.
    EXPECT_EQ(page.GetInt(1), 0);
    EXPECT_EQ(page.GetText(1).Compare(""), 0);
    page.SetInt(1, 5);
    page.Enable(1, false);
    page.SetText(1, String("x"));
    page.End(1);
    EXPECT_EQ(page.Control(1), nullptr);
    Then([&] {
        EXPECT_EQ(page.GetInt(99), 0);
        EXPECT_FALSE(page.GetColor(99).has_value());
        page.SetIntRange(90, 99, 1);
        page.EnableRange(90, 99, false);
        // With no control 99 to go to, the call gives back the window that has the focus now.
        EXPECT_EQ(page.FocusControl(99), manager.FocusWindow());
        EXPECT_EQ(page.GetText(2).Compare("Cancel"), 0);
        page.SetTitle(String("Other"));
        EXPECT_EQ(desktop.Title(page.Window()->Hwnd()), "Other");
        page.End(0);
    });
    page.RunModal(nullptr);
}

// Alt with OK's letter from a labelled edit: the field reports what was typed as it loses the focus,
// and then OK's press ends the dialog (it is not taken for Enter typed in the field).
TEST_F(DialogPageTest, AltWithOksLetterInAnEditFieldEndsTheDialog) {
    TestPage page;
    page.build = [](TestPage &p) {
        p.AddControl(KindLabelledEdit, 5, 0, 0, 100, 15, String("~Value: "), FlagTabStop);
        p.AddControl(KindPushButton, 1, 0, 60, 60, 15, String("~OK"), FlagTabStop | FlagDefaultButton);
        p.AddControl(KindPushButton, 2, 70, 60, 60, 15, String("Cancel"), FlagTabStop);
    };
    Then([&] { page.FocusControl(5); });
    Key(XK_7);
    Then([&] { EXPECT_EQ(page.GetText(5).Compare("7"), 0); });
    Key(XK_o, ui::ModAlt);
    // Matters just if Alt and o failed to end the dialog: the result is then 9 and the check below
    // fails, in place of the fixture's error for an empty script.
    Then([&] { page.End(9); });
    EXPECT_EQ(page.RunModal(nullptr), 1);
    EXPECT_EQ(page.commands,
              (std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>{{5, 0, 0}, {1, 0, 0}}));
}

// A field's report reaches the page only for a text the user changed: the first field, passed
// through by Tab, reports nothing. OK clicked with its press and release queued together takes the
// second field's typed text first, though the report of its loss of focus still waits in the queue.
TEST_F(DialogPageTest, OkTakesTheTextTypedBeforeItsQuickClickAndAFieldPassedThroughReportsNothing) {
    TestPage page;
    page.build = [](TestPage &p) {
        p.AddControl(KindLabelledEdit, 4, 0, 0, 100, 15, String("~Angle: "), FlagTabStop);
        p.AddControl(KindLabelledEdit, 5, 0, 20, 100, 15, String("~Step: "), FlagTabStop);
        OkCancel(p);
    };
    page.fill = [](TestPage &p) {
        p.SetFloat(4, 0.123456789);
        p.SetInt(5, 2);
    };
    Then([&] { page.FocusControl(4); });
    Key(XK_Tab);
    Key(XK_7);
    Click(page, 1);
    EXPECT_EQ(page.RunModal(nullptr), 1);
    // The whole list is compared, so a report from field 4 would fail the test. The 7 changes
    // field 5 from the 2 it opened with, so its report is due, and it must come before OK's
    // command.
    EXPECT_EQ(page.commands,
              (std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>{{5, 0, 0}, {1, 0, 0}}));
}

// An error while the dialog opens ends it unanswered: the error goes on to the caller (never a code
// that reads as OK), the owner is enabled again, and once the cause is gone the page opens as built
// once.
TEST_F(DialogPageTest, AnErrorWhileTheDialogOpensLeavesItUnanswered) {
    const struct {
        const char *name;
        bool inBuild;
        bool tvr;
    } cases[] = {{"values", false, true}, {"build part way", true, true}, {"values, not ours", false, false}};
    for (const auto &c : cases) {
        TestPage page;
        bool fail = true;
        const auto failure = [&] {
            if (!fail)
                return;
            if (c.tvr)
                throw TVRExcept("values failed");
            throw std::runtime_error("values failed");
        };
        page.build = [&](TestPage &p) {
            // Both buttons are added before the throw, so the failing build leaves a half-made
            // body behind for the page to deal with.
            OkCancel(p);
            if (c.inBuild)
                failure();
        };
        page.fill = [&](TestPage &) {
            if (!c.inBuild)
                failure();
        };
        page.command = [](std::int32_t) { ADD_FAILURE() << "a command while the dialog opened"; };
        // No step is queued for this run: if the loop were reached, the fixture would throw
        // std::logic_error, which is neither of the expected types.
        if (c.tvr)
            EXPECT_THROW(page.RunModal(nullptr), TVRExcept) << c.name;
        else
            EXPECT_THROW(page.RunModal(nullptr), std::runtime_error) << c.name;
        EXPECT_TRUE(desktop.IsWindowEnabled(MainFrameWindow())) << c.name;
        EXPECT_EQ(page.Window(), nullptr) << c.name;
        EXPECT_TRUE(OpenDialogList().empty()) << c.name;

        fail = false;
        page.command = nullptr;
        Then([&] {
            EXPECT_EQ(desktop.Children(page.Window()->Hwnd()).size(), 2u) << c.name;
            page.End(0);
        });
        EXPECT_EQ(page.RunModal(nullptr), 0) << c.name;
        // Two descriptors, not four: the buttons added by the failed build must not be kept when
        // build runs again on the same page.
        EXPECT_EQ(page.Body().descriptors.size(), 2u) << c.name;
    }
}
