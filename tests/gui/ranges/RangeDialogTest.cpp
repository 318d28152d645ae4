#include "gui/ranges/RangeDialog.h"
#include "durv/ranges/GenericRangeElements.h"
#include "durv/ranges/NamedRanges.h"
#include "gui/controls/Control.h"
#include "gui/controls/ListBox.h"
#include "gui/ranges/ListRangeGuis.h"
#include "gui/ranges/RangeElementGui.h"
#include "kernel/app/ProgramIdentity.h"
#include "model/groups/BallGroup.h"
#include "model/intrinsics/ModelRangeElements.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

enum : std::int32_t { IdX = 2, IdSphere = 5, IdPlane = 9, IdAnnulus = 11, IdId = 102 };

struct RangeDialogTest : DialogFixture {
    Range range;

    RangeDialogTest() {
        SetProgramIdentity(3, 0x04E8BAC9u, "Three");
        RegisterGenericRangeElements();
        RegisterModelRangeElements();
        RegisterRangeElementGuis();
        NamedRanges::Clear();
    }
    ~RangeDialogTest() override { NamedRanges::Clear(); }

    RangeElement &Append(std::int32_t typeId) {
        range.Add(NewRangeElement(typeId));
        return *range.ElementAt(range.Count() - 1);
    }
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
    static void Put(DialogPage &page, std::int32_t id, const char *text) {
        page.Control(id)->SetText(String(text));
    }
    static void Type(DialogPage &page, std::int32_t id, const char *text) {
        Put(page, id, text);
        Press(page, id);
    }
    static void Select(DialogPage &page, std::int32_t line) {
        List(page, 103).SetInt(line);
        page.OnCommand(103, page.Control(103), line, 1);
    }
    bool Run(std::function<void()> steps, std::int32_t button = 1) {
        Then(std::move(steps));
        Then([button] {
            RangeDialog &dialog = Open();
            dialog.OnCommand(button, dialog.Control(button), 0, 0);
        });
        return RunRangeDialog(range, nullptr);
    }
};

} // namespace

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
            ASSERT_NE(spacer, nullptr);
            EXPECT_EQ(spacer->right - spacer->left, 710);
            EXPECT_EQ(spacer->bottom - spacer->top, 180);
            EXPECT_EQ(Lines(dialog, 103), (std::vector<std::string>{"X", "Sphere", "ID"}));
            EXPECT_EQ(List(dialog, 103).GetInt(), 0);
            for (std::int32_t id = 120; id <= 126; ++id)
                EXPECT_NE(dialog.Control(id), nullptr) << id;
            EXPECT_TRUE(dialog.HasDescriptor(120));
            for (const auto &d : dialog.Body().descriptors)
                if (d->id == 120)
                    EXPECT_EQ(d->left, 300);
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
    Then([&] { Press(Open(), 100); });
    Key(XK_Escape);
    Then([&] {
        RangeDialog &dialog = Open();
        EXPECT_EQ(Lines(dialog, 103), (std::vector<std::string>{"X", "Sphere", "ID", "X"}));
        EXPECT_EQ(List(dialog, 103).GetInt(), 3);
        Press(dialog, 101);
        Select(dialog, 2);
        Press(dialog, 101);
        EXPECT_EQ(List(dialog, 103).GetInt(), 1);
        EXPECT_EQ(Lines(dialog, 103), (std::vector<std::string>{"X", "Sphere"}));
        EXPECT_NE(dialog.Control(124), nullptr);
        Press(dialog, 101);
        Press(dialog, 101);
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
    const auto typeBackwards = [&] {
        RangeDialog &dialog = Open();
        Type(dialog, 120, "10");
        Type(dialog, 121, "5");
    };
    EXPECT_FALSE(Run(typeBackwards, 2));
    EXPECT_EQ(id.low, 0);
    EXPECT_EQ(id.high, 0);
    EXPECT_TRUE(Run([&] {
        typeBackwards();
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
        const auto &edited = static_cast<const RangeInterval &>(*dialog.Edited().ElementAt(0));
        EXPECT_EQ(edited.halfWidth, 9.999999974752427e-7);
        EXPECT_FALSE(dialog.Control(124)->IsEnabled());
        Press(dialog, 123);
        EXPECT_EQ(edited.halfWidth, 9.999999974752427e-7);
        Type(dialog, 124, "-1");
        EXPECT_EQ(edited.halfWidth, 1);
        Press(dialog, 121);
        EXPECT_EQ(dialog.GetInt(121), 1);
        EXPECT_EQ(dialog.GetFloat(125), 1);
        EXPECT_EQ(dialog.GetFloat(126), 3);
        EXPECT_FALSE(dialog.Control(122)->IsEnabled());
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
        EXPECT_NEAR(dialog.GetFloat(125), 45, 1e-4);
        EXPECT_NEAR(dialog.GetFloat(126), 0, 1e-4);
        EXPECT_FALSE(dialog.Control(121)->IsEnabled());
        Type(dialog, 125, "60");
        EXPECT_NEAR(dialog.GetFloat(122), std::sin(60 * 0.017453292519943295), 1e-6);
        EXPECT_NEAR(dialog.GetFloat(123), 0.5, 1e-6);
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
    SetProgramIdentity(2, 0x04526DCA, "Two");
    EXPECT_TRUE(Run([&] { EXPECT_EQ(Open().Control(123), nullptr); }));
    EXPECT_TRUE(static_cast<const RangeAnnulus &>(*range.ElementAt(0)).twoComponents);
}

TEST_F(RangeDialogTest, ARangeNamedAfterARangeItRefersToIsRefusedUntilRenamed) {
    Range stored;
    stored.SetName(String("A"));
    NamedRanges::Store(stored);
    range.SetName(String("A"));
    static_cast<RangeNamed &>(Append(1)).range = NamedRanges::Find(String("A"));
    Then([&] {
        RangeDialog &dialog = Open();
        EXPECT_EQ(std::string(dialog.GetText(102).Text()), "A");
        EXPECT_NE(dialog.Control(121), nullptr);
        Press(dialog, 1);
    });
    Key(XK_Return);
    EXPECT_TRUE(Run([&] {
        RangeDialog &dialog = Open();
        EXPECT_EQ(dialog.Control(121), nullptr) << "no element selected";
        Type(dialog, 102, "B");
    }));
    EXPECT_EQ(std::string(range.Name().Text()), "B");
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
    DeleteGroup(&g1);
}
