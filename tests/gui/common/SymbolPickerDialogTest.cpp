/*
 * Plays a user's choice in the symbol picker while its modal Run is under way. Steps queued with
 * Then and Key are carried out once the dialog is up, so they stand before the Run they belong to.
 * The checks after Run cover its result and the caller's symbol pointer.
 */
#include "gui/common/SymbolPickerDialog.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"
#include "gui/controls/ListBox.h"
#include "kernel/commands/Command.h"
#include "kernel/console/InputStack.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

struct SymbolPickerDialogTest : DialogFixture {
    // Declared before command, which takes its address.
    InputStack input{&console};
    Command command{&input};
    SymbolPickerDialog picker;
    Symbol *alpha = Durv::LookupSymbol("alpha", 5, true);
    Symbol *beta = Durv::LookupSymbol("beta", 4, true);

    ~SymbolPickerDialogTest() override { TheDurvState().Clear(); }
    ListBox &List() { return *dynamic_cast<ListBox *>(picker.Control(100)); }
    // Moves the selection first and then notifies the picker directly, without mouse input; how is
    // 1 for a single click and 2 for a double click.
    void Choose(std::int32_t line, std::int32_t how) {
        List().SetInt(line);
        picker.OnCommand(100, &List(), line, how);
    }
};

} // namespace

TEST_F(SymbolPickerDialogTest, ADoubleClickChoosesAndCancelKeepsTheCallersSymbol) {
    Symbol *chosen = alpha;
    Then([&] {
        EXPECT_EQ(std::string(picker.Window()->Title().Text()), "Select a DURV symbol");
        ASSERT_EQ(List().Count(), 2);
        EXPECT_EQ(std::string(List().ItemText(1).Text()), "beta");
        EXPECT_EQ(List().GetInt(), 0);
        EXPECT_TRUE(picker.Control(1)->IsEnabled());
        Choose(1, 2);
    });
    EXPECT_TRUE(picker.Run(nullptr, chosen));
    EXPECT_EQ(chosen, beta);
    // A single click on alpha selects without closing, so Escape can still discard it and chosen
    // stays beta.
    Then([&] { Choose(0, 1); });
    Key(XK_Escape);
    EXPECT_FALSE(picker.Run(nullptr, chosen));
    EXPECT_EQ(chosen, beta);
}

TEST_F(SymbolPickerDialogTest, WithSafeConversionAPlainNameLeavesOkDisabled) {
    command.Macros().SetSafeConversion(true);
    Symbol *chosen = nullptr;
    Then([&] {
        EXPECT_FALSE(picker.Control(1)->IsEnabled());
        // Selecting another plain name must not enable OK either.
        Choose(1, 1);
        EXPECT_FALSE(picker.Control(1)->IsEnabled());
    });
    Key(XK_Escape);
    EXPECT_FALSE(picker.Run(nullptr, chosen));
    EXPECT_EQ(chosen, nullptr);
}
