/*
 * Scripts the range dialog by control id while it runs. Queued steps type, press and select, and a
 * last step presses OK or Cancel. The dialog works on a copy of the range, so tests look at
 * Edited() during the run and at the fixture's range after it; only OK carries the edits over. It
 * shows the editor of the selected element alone, taken from a shared editor list that the 2D
 * fixture swaps for its own. Program identity, registrations and named ranges are global and are
 * set up anew for every test.
 */
#include "gui/ranges/RangeDialog.h"
#include "durv/ranges/GenericRangeElements.h"
#include "durv/ranges/NamedRanges.h"
#include "gui/controls/Control.h"
#include "gui/controls/ListBox.h"
#include "gui/ranges/LineRangeGui.h"
#include "gui/ranges/ListRangeGuis.h"
#include "gui/ranges/RangeElementGui.h"
#include "gui/ranges/ShapeRangeGuis.h"
#include "kernel/app/ProgramIdentity.h"
#include "model/groups/BallGroup.h"
#include "model/intrinsics/ModelRangeElements.h"
#include "model2d/ranges/RangeElements2D.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Type ids as NewRangeElement takes them; for the X, sphere, plane, annulus and ID elements the
// dialog finds the editor with the same id.
enum : std::int32_t { IdX = 2, IdSphere = 5, IdPlane = 9, IdAnnulus = 11, IdId = 102 };

struct RangeDialogTest : DialogFixture {
    Range range;

    // Runs for every test in the process, so registering again must not add editors twice: one
    // test compares the whole editor list.
    RangeDialogTest() {
        SetProgramIdentity(3, 0x04E8BAC9u, "Three");
        RegisterGenericRangeElements();
        RegisterModelRangeElements();
        RegisterRangeElementGuis();
        NamedRanges::Clear();
    }
    ~RangeDialogTest() override { NamedRanges::Clear(); }

    // The reference belongs to the range. After a run that ended with OK the tests fetch the
    // element again by index and do not rely on it.
    RangeElement &Append(std::int32_t typeId) {
        range.Add(NewRangeElement(typeId));
        return *range.ElementAt(range.Count() - 1);
    }
    // The cast is unchecked, so the range dialog itself must be the topmost dialog, not the picker
    // or a message it has opened.
    static RangeDialog &Open() { return static_cast<RangeDialog &>(OpenDialogList().back()->Page()); }
    static ListBox &List(DialogPage &page, std::int32_t id) {
        return *dynamic_cast<ListBox *>(page.Control(id));
    }
    static std::vector<std::string> Lines(DialogPage &page, std::int32_t id) {
        std::vector<std::string> lines;
        for (std::int32_t i = 0; i < List(page, id).Count(); ++i)
            lines.emplace_back(List(page, id).ItemText(i).Text());
        return lines;
    }
    static void Press(DialogPage &page, std::int32_t id) { page.OnCommand(id, page.Control(id), 0, 0); }
    // Changes the text without telling the dialog, which leaves an edit pending; tests use it for
    // values that must be picked up later, by another button or by OK.
    static void Put(DialogPage &page, std::int32_t id, const char *text) {
        page.Control(id)->SetText(String(text));
    }
    // Enters a text and reports it to the dialog, so the edit takes effect at once.
    static void Type(DialogPage &page, std::int32_t id, const char *text) {
        Put(page, id, text);
        Press(page, id);
    }
    // Sets the line and then delivers the selection event, on which the dialog swaps the editor.
    // Control and descriptor pointers fetched earlier should be fetched again afterwards.
    static void Select(DialogPage &page, std::int32_t line) {
        List(page, 103).SetInt(line);
        page.OnCommand(103, page.Control(103), line, 1);
    }
    // Queues the steps and the closing press separately, then runs the dialog until it closes. The
    // result is true for OK, button 1, and false for Cancel, button 2. Steps a test queued before
    // calling Run come first.
    bool Run(std::function<void()> steps, std::int32_t button = 1) {
        Then(std::move(steps));
        Then([button] {
            RangeDialog &dialog = Open();
            dialog.OnCommand(button, dialog.Control(button), 0, 0);
        });
        return RunRangeDialog(range, nullptr);
    }
};

// The plane's program: the editors of the circle, segment and line in place of the sphere's,
// cylinder's and plane's.
struct RangeDialog2DTest : RangeDialogTest {
    CircleRangeGui circle;
    SegmentRangeGui segment;
    LineRangeGui line;
    // Initialised after the base constructor has registered the editors, so it holds the full list
    // to put back.
    std::vector<RangeElementGui *> spaceEditors = RangeElementGuiList();

    RangeDialog2DTest() {
        SetProgramIdentity(2, 0x04526DCA, "Two");
        RangeElementGuiList() = {&circle, &segment, &line};
    }
    // The shared list points to this fixture's editors, so it is restored here, before those
    // members are destroyed.
    ~RangeDialog2DTest() override { RangeElementGuiList() = spaceEditors; }

    template <class Element> void Add() { range.Add(std::make_unique<Element>()); }
    // The element at the index: of the dialog's copy while it runs, else of the range.
    template <class Element> const Element &At(std::int32_t index) {
        const Range &of = OpenDialogList().empty() ? range : Open().Edited();
        // The caller must name the element's real type, as nothing checks the cast.
        return static_cast<const Element &>(*of.ElementAt(index));
    }
    // Gives the layout entry of a control, or null when the present page has none with that id.
    static const ControlDescriptor *Descriptor(DialogPage &page, std::int32_t id) {
        for (const auto &d : page.Body().descriptors)
            if (d->id == id)
                return d.get();
        return nullptr;
    }
};

} // namespace

TEST_F(RangeDialog2DTest, TheBlocksOfThePlaneAreTwentyLowerThanSpaceAndTheLineKeepsItsHorizontalNormal) {
    const auto size = [](const RangeElementGui &editor) {
        return std::vector<std::int32_t>{editor.ControlSize().width, editor.ControlSize().height};
    };
    EXPECT_EQ(size(circle), (std::vector<std::int32_t>{200, 90}));
    EXPECT_EQ(size(segment), (std::vector<std::int32_t>{410, 90}));
    EXPECT_EQ(size(line), (std::vector<std::int32_t>{410, 160}));
    Add<RangePlane2D>();
    // Returns a copy, so every call is a fresh snapshot: of the dialog's element during the run,
    // of the range's element after it.
    const auto edited = [&] { return At<RangePlane2D>(0); };
    EXPECT_TRUE(Run([&] {
        RangeDialog &dialog = Open();
        EXPECT_EQ(Descriptor(dialog, 131)->top, 15 + 130);
        EXPECT_EQ(Descriptor(dialog, 124)->left, Descriptor(dialog, 125)->left + 220);
        // The line opens as given by its dip, so the fields of the normal are disabled until 120
        // is pressed.
        EXPECT_TRUE(dialog.GetInt(123));
        EXPECT_FALSE(dialog.Control(121)->IsEnabled());
        EXPECT_FALSE(dialog.Control(131)->IsEnabled());
        EXPECT_EQ(dialog.Control(132), nullptr);
        // The normal (0, 1) typed and "Dip": the dip 0, and the normal stays.
        Press(dialog, 120);
        EXPECT_TRUE(dialog.Control(121)->IsEnabled());
        Put(dialog, 121, "0");
        Put(dialog, 122, "1");
        Press(dialog, 123);
        EXPECT_EQ(dialog.GetFloat(124), 0.0);
        EXPECT_EQ(edited().plane.Normal(), Vector2D(0, 1));
        // The normal (1, 1): 45 degrees.
        Press(dialog, 120);
        Put(dialog, 121, "1");
        Put(dialog, 122, "1");
        Press(dialog, 123);
        EXPECT_NEAR(dialog.GetFloat(124), 45, 1e-4);
        EXPECT_FALSE(dialog.Control(121)->IsEnabled());
        EXPECT_FALSE(dialog.Control(122)->IsEnabled());
        EXPECT_TRUE(dialog.Control(124)->IsEnabled());
        // The typed (1, 1) is scaled to length one, which makes both parts 1/sqrt(2). Pressing 123
        // also makes the dip the leading value, so the normal no longer counts as given.
        EXPECT_NEAR(edited().plane.Normal().x, 0.7071068, 1e-7);
        EXPECT_NEAR(edited().plane.Normal().y, 0.7071068, 1e-7);
        EXPECT_FALSE(edited().plane.NormalGiven());
        // The normal is (sin dip, cos dip): 90 degrees gives (1, 0), just as 0 gave (0, 1) above.
        Type(dialog, 124, "90");
        EXPECT_NEAR(dialog.GetFloat(121), 1, 1e-7);
        EXPECT_NEAR(dialog.GetFloat(122), 0, 1e-7);
        // The offset is the normal times the point. With the normal (1, 0), the point (0, 2) gives
        // 0, and moving it to (3, 2) gives 3.
        Type(dialog, 127, "2");
        EXPECT_NEAR(edited().plane.Offset(), 0, 1e-12);
        Type(dialog, 126, "3");
        EXPECT_NEAR(edited().plane.Offset(), 3, 1e-12);
        Press(dialog, 130);
        EXPECT_TRUE(dialog.Control(131)->IsEnabled());
        EXPECT_EQ(edited().mode, 3);
        Type(dialog, 131, "0.5");
        // Leaving mode 3 disables the distance but does not erase it; the 0.5 is still there after
        // OK.
        Press(dialog, 128);
        EXPECT_FALSE(dialog.Control(131)->IsEnabled());
        EXPECT_TRUE(dialog.GetInt(128));
        EXPECT_FALSE(dialog.GetInt(130));
        EXPECT_EQ(edited().mode, 1);
        // A normal typed into a line given by its normal counts on OK.
        Press(dialog, 120);
        Put(dialog, 121, "0");
        Put(dialog, 122, "-3");
    }));
    // The pending (0, -3) was scaled to (0, -1), whose dip is 180 degrees. The element keeps the
    // dip in radians, hence pi.
    EXPECT_EQ(edited().plane.Normal(), Vector2D(0, -1));
    EXPECT_TRUE(edited().plane.NormalGiven());
    EXPECT_NEAR(edited().plane.Dip(), 3.141592653589793, 1e-12);
    EXPECT_EQ(edited().distance, 0.5);
}

TEST_F(RangeDialog2DTest, CircleAndSegmentEditsStoreInSinglePrecisionAndGoWithTheirEditor) {
    Add<RangeCircle>();
    // An element without an editor here.
    Add<RangeX>();
    Add<RangeSegment>();
    EXPECT_TRUE(Run([&] {
        RangeDialog &dialog = Open();
        EXPECT_EQ(dialog.Control(123), nullptr);
        EXPECT_EQ(Descriptor(dialog, 124)->top, 15 + 60);
        Type(dialog, 121, "2.5");
        EXPECT_EQ(std::string(dialog.Control(121)->GetText().Text()), "2.5");
        Type(dialog, 122, "0.1");
        Type(dialog, 124, "3");
        Press(dialog, 110);
        Select(dialog, 1);
        // With no editor for the selected element, the whole block of editor ids has to be gone,
        // including the controls of the circle shown before.
        for (std::int32_t id = 110; id <= 131; ++id)
            EXPECT_EQ(Descriptor(dialog, id), nullptr) << id;
        Select(dialog, 2);
        EXPECT_EQ(Descriptor(dialog, 128)->top, 15 + 60);
        Type(dialog, 125, "4");
        Type(dialog, 126, "5");
        Type(dialog, 128, "0.25");
        Select(dialog, 0);
    }));
    // The 0.1 passes through a float, so the stored double is the widened 0.1f and not 0.1. The
    // other typed values, such as 2.5 and 0.25, are exact in binary and show no difference.
    EXPECT_EQ(At<RangeCircle>(0).centre, Vector2D(2.5, double(0.1f)));
    EXPECT_EQ(At<RangeCircle>(0).radius, 3.0);
    EXPECT_EQ(At<RangeCircle>(0).notFlag, 1);
    EXPECT_EQ(At<RangeSegment>(2).end2, Vector2D(4, 5));
    EXPECT_EQ(At<RangeSegment>(2).distance, 0.25);
}

TEST_F(RangeDialogTest, TheEditorsRegisterInTheTableOrderAndTheDialogMakesRoomForTheLargest) {
    std::vector<std::int32_t> types;
    for (const RangeElementGui *editor : RangeElementGuiList())
        types.push_back(editor->TypeId());
    EXPECT_EQ(types, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 7, 9, 11, 12, 100, 101, 102, 103, 104}));
    Append(IdX);
    Append(IdSphere);
    Append(IdId);
    EXPECT_FALSE(Run(
        [&] {
            RangeDialog &dialog = Open();
            const ControlDescriptor *spacer = nullptr;
            for (const auto &d : dialog.Body().descriptors)
                if (d->kind == KindSpacer)
                    spacer = d.get();
            // A failure here leaves only this lambda. The Cancel press is a step of its own, so
            // the dialog still closes.
            ASSERT_NE(spacer, nullptr);
            // The spacer keeps room for the largest editor whichever element is selected: 710 is
            // the editors' left edge of 300, checked below, plus 410.
            EXPECT_EQ(spacer->right - spacer->left, 710);
            EXPECT_EQ(spacer->bottom - spacer->top, 180);
            EXPECT_EQ(Lines(dialog, 103), (std::vector<std::string>{"X", "Sphere", "ID"}));
            EXPECT_EQ(List(dialog, 103).GetInt(), 0);
            for (std::int32_t id = 120; id <= 126; ++id)
                EXPECT_NE(dialog.Control(id), nullptr) << id;
            EXPECT_TRUE(dialog.HasDescriptor(120));
            for (const auto &d : dialog.Body().descriptors) {
                if (d->id == 120) {
                    EXPECT_EQ(d->left, 300);
                }
            }
            // The sphere has fewer controls than X, so 125 and 126 must vanish with the editor of
            // X and not linger.
            Select(dialog, 1);
            for (std::int32_t id = 120; id <= 124; ++id)
                EXPECT_NE(dialog.Control(id), nullptr) << id;
            EXPECT_EQ(dialog.Control(125), nullptr);
            EXPECT_EQ(dialog.Control(126), nullptr);
        },
        2));
}

TEST_F(RangeDialogTest, AddWithCancelCopiesTheSelectedElementAndRemoveSelectsTheNewLast) {
    Append(IdX);
    Append(IdSphere);
    Append(IdId);
    // Pressing 100 opens the picker on top of the dialog, so the Escape that cancels it is queued
    // as a step of its own.
    Then([&] { Press(Open(), 100); });
    Key(XK_Escape);
    Then([&] {
        RangeDialog &dialog = Open();
        EXPECT_EQ(Lines(dialog, 103), (std::vector<std::string>{"X", "Sphere", "ID", "X"}));
        EXPECT_EQ(List(dialog, 103).GetInt(), 3);
        Press(dialog, 101);
        Select(dialog, 2);
        Press(dialog, 101);
        // Removing the copy and then ID, the last line each time, moves the selection to the new
        // last line, 1. Control 124 shows that the sphere's editor came with it.
        EXPECT_EQ(List(dialog, 103).GetInt(), 1);
        EXPECT_EQ(Lines(dialog, 103), (std::vector<std::string>{"X", "Sphere"}));
        EXPECT_NE(dialog.Control(124), nullptr);
        Press(dialog, 101);
        Press(dialog, 101);
        // Two more removals empty the list, and with nothing left to remove the button is
        // disabled.
        EXPECT_FALSE(dialog.Control(101)->IsEnabled());
    });
    // Nothing selected: Cancel in the picker adds nothing.
    Then([&] { Press(Open(), 100); });
    Key(XK_Escape);
    EXPECT_TRUE(Run([&] { EXPECT_EQ(Open().Edited().Count(), 0); }));
    EXPECT_EQ(range.Count(), 0);
}

TEST_F(RangeDialogTest, AnIdIntervalIsTakenInOrderWhenTheEditorGoesAndCancelKeepsTheRange) {
    auto &id = static_cast<RangeIdInterval &>(Append(IdId));
    Append(IdX);
    // Enters the interval the wrong way round, low 10 and high 5; shared by the cancelled run and
    // the accepted one.
    const auto typeBackwards = [&] {
        RangeDialog &dialog = Open();
        Type(dialog, 120, "10");
        Type(dialog, 121, "5");
    };
    EXPECT_FALSE(Run(typeBackwards, 2));
    // After Cancel the original element is still in the range, so the first reference can be read
    // here.
    EXPECT_EQ(id.low, 0);
    EXPECT_EQ(id.high, 0);
    EXPECT_TRUE(Run([&] {
        typeBackwards();
        // Selecting X makes the ID editor go, and at that point the two ends are put in order: 10
        // and 5 become 5 and 10.
        Select(Open(), 1);
    }));
    const auto &taken = static_cast<const RangeIdInterval &>(*range.ElementAt(0));
    EXPECT_EQ(taken.low, 5);
    EXPECT_EQ(taken.high, 10);
}

TEST_F(RangeDialogTest, AnIntervalSwitchesBetweenToleranceAndRangeKeepingItsEnds) {
    auto &x = static_cast<RangeInterval &>(Append(IdX));
    x.SetCentre(2);
    x.SetHalfWidth(1);
    EXPECT_TRUE(Run([&] {
        RangeDialog &dialog = Open();
        EXPECT_EQ(dialog.GetInt(123), 1);
        EXPECT_TRUE(dialog.Control(124)->IsEnabled());
        Press(dialog, 123);
        // Refers to the element being edited, so the checks below see each change without fetching
        // it again. That holds because no other line is selected meanwhile.
        const auto &edited = static_cast<const RangeInterval &>(*dialog.Edited().ElementAt(0));
        // This is 1e-6 rounded to single precision. Pressing 123 again makes the half width
        // editable but does not bring back the earlier 1.
        EXPECT_EQ(edited.halfWidth, 9.999999974752427e-7);
        EXPECT_FALSE(dialog.Control(124)->IsEnabled());
        Press(dialog, 123);
        EXPECT_EQ(edited.halfWidth, 9.999999974752427e-7);
        Type(dialog, 124, "-1");
        // The sign of a typed half width is dropped.
        EXPECT_EQ(edited.halfWidth, 1);
        Press(dialog, 121);
        EXPECT_EQ(dialog.GetInt(121), 1);
        // Centre 2 and half width 1 give the ends 1 and 3.
        EXPECT_EQ(dialog.GetFloat(125), 1);
        EXPECT_EQ(dialog.GetFloat(126), 3);
        EXPECT_FALSE(dialog.Control(122)->IsEnabled());
        // A new low end moves the interval and keeps its width: 1 to 3 is two wide, so a low end
        // of 5 gives a high end of 7.
        Type(dialog, 125, "5");
        EXPECT_EQ(dialog.GetFloat(126), 7);
    }));
    const auto &result = static_cast<const RangeInterval &>(*range.ElementAt(0));
    EXPECT_EQ(result.Low(), 5);
    EXPECT_EQ(result.High(), 7);
}

TEST_F(RangeDialogTest, ThePlaneIsEditedInDegreesAndOkTakesATypedNormal) {
    Append(IdPlane);
    EXPECT_TRUE(Run([&] {
        RangeDialog &dialog = Open();
        Press(dialog, 120);
        Put(dialog, 121, "0");
        Put(dialog, 122, "2");
        Put(dialog, 123, "2");
        Press(dialog, 124);
        // The typed (0, 2, 2) leans equally towards y and z, which gives a dip of 45 degrees and a
        // direction of 0.
        EXPECT_NEAR(dialog.GetFloat(125), 45, 1e-4);
        EXPECT_NEAR(dialog.GetFloat(126), 0, 1e-4);
        EXPECT_FALSE(dialog.Control(121)->IsEnabled());
        Type(dialog, 125, "60");
        // At a dip of 60 degrees the normal is (0, sin 60, cos 60), about (0, 0.866, 0.5). The
        // factor is pi / 180.
        EXPECT_NEAR(dialog.GetFloat(122), std::sin(60 * 0.017453292519943295), 1e-6);
        EXPECT_NEAR(dialog.GetFloat(123), 0.5, 1e-6);
        // The normal is left pending this time: 124 is not pressed again, so OK must read the
        // fields, scale (0, 0, 3) to length one and mark the normal as given.
        Press(dialog, 120);
        Put(dialog, 121, "0");
        Put(dialog, 122, "0");
        Put(dialog, 123, "3");
        Press(dialog, 133);
        EXPECT_TRUE(dialog.Control(134)->IsEnabled());
        Type(dialog, 134, "0.5");
    }));
    const auto &plane = static_cast<const RangePlane &>(*range.ElementAt(0));
    EXPECT_EQ(plane.plane.Normal().z, 1);
    EXPECT_TRUE(plane.plane.NormalGiven());
    EXPECT_EQ(plane.mode, RangePlane::Within);
    EXPECT_EQ(plane.distance, 0.5);
}

TEST_F(RangeDialogTest, TheAnnulusHasAZOnlyInThreeDimensions) {
    Append(IdAnnulus);
    EXPECT_TRUE(Run([&] { EXPECT_NE(Open().Control(123), nullptr); }));
    EXPECT_FALSE(static_cast<const RangeAnnulus &>(*range.ElementAt(0)).twoComponents);
    // The number of dimensions counts when the dialog opens, so the same annulus loses control 123
    // in the second run, and OK marks it as having two components.
    SetProgramIdentity(2, 0x04526DCA, "Two");
    EXPECT_TRUE(Run([&] { EXPECT_EQ(Open().Control(123), nullptr); }));
    EXPECT_TRUE(static_cast<const RangeAnnulus &>(*range.ElementAt(0)).twoComponents);
}

TEST_F(RangeDialogTest, ARangeNamedAfterARangeItRefersToIsRefusedUntilRenamed) {
    Range stored;
    stored.SetName(String("A"));
    NamedRanges::Store(stored);
    range.SetName(String("A"));
    // Type 1 is a reference to a named range. Its target has the same name as the edited range, so
    // storing that one as "A" would make it refer to itself.
    static_cast<RangeNamed &>(Append(1)).range = NamedRanges::Find(String("A"));
    Then([&] {
        RangeDialog &dialog = Open();
        EXPECT_EQ(std::string(dialog.GetText(102).Text()), "A");
        EXPECT_NE(dialog.Control(121), nullptr);
        Press(dialog, 1);
    });
    // Return dismisses the message about the refused name; the range dialog stays open, and the
    // steps given to Run go on in it.
    Key(XK_Return);
    EXPECT_TRUE(Run([&] {
        RangeDialog &dialog = Open();
        EXPECT_EQ(dialog.Control(121), nullptr) << "no element selected";
        Type(dialog, 102, "B");
    }));
    EXPECT_EQ(std::string(range.Name().Text()), "B");
    // Nothing but A was stored by hand, so finding B shows that OK also stores a named range among
    // the named ranges.
    ASSERT_NE(NamedRanges::Find(String("B")), nullptr);
    EXPECT_EQ(NamedRanges::Find(String("B"))->Count(), 1);
}

TEST_F(RangeDialogTest, GroupsAreListedUnderTheirOwners) {
    BallGroup &g1 = FindOrCreateGroup(String("G1"), nullptr);
    BallGroup &g2 = FindOrCreateGroup(String("G2"), &g1);
    FindOrCreateGroup(String("G3"), &g1);
    FindOrCreateGroup(String("G4"), &g2);
    Append(101);
    EXPECT_TRUE(Run([&] {
        RangeDialog &dialog = Open();
        EXPECT_EQ(Lines(dialog, 121), (std::vector<std::string>{"G1", "  G3", "  G2", "    G4"}));
        List(dialog, 121).SetInt(2);
        dialog.OnCommand(121, dialog.Control(121), 2, 1);
        EXPECT_EQ(Lines(dialog, 103), (std::vector<std::string>{"Group G2"}));
    }));
    EXPECT_EQ(RangeElementGroup(*range.ElementAt(0)), &g2);
    // Groups live outside the fixture, so the test has to delete the tree it made.
    DeleteGroup(&g1);
}
