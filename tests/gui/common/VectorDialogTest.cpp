/*
 * Types numbers into the three-field and two-field vector dialogs and checks how they are clamped.
 * Focus, text and Enter are queued as separate steps, which run in order inside the modal Run
 * call. A field is clamped when it is committed, while the caller's vector changes when the dialog
 * ends with OK.
 */
#include "gui/common/VectorDialog.h"
#include "gui/controls/LabelledEdit.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

struct VectorDialogTest : DialogFixture {
    VectorDialog dialog;

    // Types the text into the field and commits it with Enter.
    void Type(std::int32_t id, const std::string &text) {
        Then([this, id] { dialog.Control(id)->SetFocus(); });
        script.push_back([this, text] { host->Text(text); });
        Key(XK_Return);
    }
};

} // namespace

TEST_F(VectorDialogTest, TypedComponentsAreKeptWithinTheirBounds) {
    IntVector value{2, 3, 4};
    Then([&] { EXPECT_EQ(dialog.GetInt(11), 3); });
    // With bounds 1 to 5, 0 rises to 1 and 9 falls to 5; field 12 is not touched and keeps 4.
    Type(10, "0");
    Type(11, "9");
    Then([&] {
        EXPECT_EQ(dialog.GetInt(10), 1);
        EXPECT_EQ(dialog.GetInt(11), 5);
    });
    Click(dialog, 1);
    EXPECT_TRUE(dialog.Run(nullptr, value, {1, 1, 1}, {5, 5, 5}));
    EXPECT_EQ(value, (IntVector{1, 5, 4}));
}

TEST_F(VectorDialogTest, AMaximumBelowTheMinimumWinsAndCancelKeepsTheValue) {
    IntVector value{2, 3, 4};
    Type(10, "3");
    // The minimum is applied first and the maximum last: -7 rises to 1, then falls to 0. The
    // reverse order would end at 1.
    Type(12, "-7");
    Then([&] {
        EXPECT_EQ(dialog.GetInt(10), 0);
        EXPECT_EQ(dialog.GetInt(12), 0);
    });
    Click(dialog, 2);
    EXPECT_FALSE(dialog.Run(nullptr, value, {1, 1, 1}, {0, 0, 0}));
    EXPECT_EQ(value, (IntVector{2, 3, 4}));
}

namespace {

struct VectorDialog2DTest : DialogFixture {
    VectorDialog2D dialog;

    void Type(std::int32_t id, const std::string &text) {
        Then([this, id] { dialog.Control(id)->SetFocus(); });
        script.push_back([this, text] { host->Text(text); });
        Key(XK_Return);
    }
};

} // namespace

TEST_F(VectorDialog2DTest, TwoFieldsClampedToTheirLimitsAndCopiedBackOnlyOnOk) {
    IntVector2 value{2, 2};
    Then([&] {
        // The two-component form has no third field, so the lookup gives null.
        EXPECT_EQ(dialog.Control(12), nullptr);
        EXPECT_EQ(dialog.GetInt(10), 2);
    });
    Type(10, "5");
    Then([&] { EXPECT_EQ(dialog.GetInt(10), 3); });
    // Within 1 to 3, -2 becomes 1, having been 3 after the earlier 5. Cancel then drops both
    // edits.
    Type(10, "-2");
    Type(11, "3");
    Then([&] { EXPECT_EQ(dialog.GetInt(10), 1); });
    Click(dialog, 2);
    EXPECT_FALSE(dialog.Run(nullptr, value, {1, 1}, {3, 3}));
    EXPECT_EQ(value, (IntVector2{2, 2}));

    VectorDialog2D again;
    Then([&] {
        const ControlDescriptor *ok = nullptr;
        for (const auto &d : again.Body().descriptors)
            if (d->id == 1)
                ok = d.get();
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->top, 40);
        // SetText alone does not stand for a commit; the OnCommand call after it does. Both fields
        // are committed before control 1 ends the dialog, giving 7 to 3 and 0 to 1.
        again.Control(10)->SetText(String("7"));
        again.OnCommand(10, again.Control(10), 0, 0);
        again.Control(11)->SetText(String("0"));
        again.OnCommand(11, again.Control(11), 0, 0);
        again.OnCommand(1, again.Control(1), 0, 0);
    });
    EXPECT_TRUE(again.Run(nullptr, value, {1, 1}, {3, 3}));
    EXPECT_EQ(value, (IntVector2{3, 1}));
}
