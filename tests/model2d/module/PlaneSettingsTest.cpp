/*
 * Runs the model's "set" keywords for the plane and checks both the stored settings and the exact
 * error texts. Each line of words passes through a fake terminal and a command into
 * SetModelKeyword, which writes to the one ModelState, or to the plane's lists for "extra". The
 * tests then read that shared state directly, so a setting made by one line is still there for the
 * next line of the same test.
 */
#include "model/cycle/ModelSettingsOf.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/clumps/ClumpList.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/walls/WallList.h"
#include "model2d/clumps/ClumpList.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/model2d/PlaneFixture.h"

#include <string>

namespace {

// Offers the words after "set" to the model's table of the dimension, as the kernel's "set" does; the
// error text raised, empty when none.
template <class D> std::string Set(const char *words) {
    // The console, input stack and command are built on one another in this order, and the line
    // must be queued before ReadLine asks for it.
    FakeTerminal terminal;
    Console console(&terminal);
    InputStack input(&console);
    input.SetEcho(false);
    Command command(&input);
    terminal.lines.emplace_back(words);
    command.ReadLine(String(">"));
    try {
        // A keyword that is not taken fails the test here but still returns an empty text, so an
        // empty result alone does not prove success.
        EXPECT_EQ(SetModelKeyword<D>(command, console, ModelState::Instance()), ReadOk) << words;
    } catch (const TVRExcept &) {
        return LastErrorText();
    }
    return "";
}

using PlaneSettingsTest = PlaneFixture;

} // namespace

TEST_F(PlaneSettingsTest, DiskThicknessIsARealOrOnOffAndGrn3dRefusesIt) {
    const ModelState &state = ModelState::Instance();
    const struct {
        const char *line;
        double thickness;
    } cases[] = {{"disk on", 1.0}, {"disk off", -1.0}, {"disk 0.5", 0.5}, {"disk 0", 0.0}};
    // Off is stored as -1, which keeps it apart from a thickness of 0, a value that is accepted.
    for (const auto &c : cases) {
        EXPECT_EQ(Set<Dim2>(c.line), "");
        EXPECT_EQ(state.diskThickness, c.thickness) << c.line;
    }
    EXPECT_EQ(Set<Dim2>("disk thick"), "Bad conversion parameter 1 (thick)");
    EXPECT_EQ(Set<Dim3>("disk 1"), "Cannot use SET DISK command in 3D");
    // Neither refused line touched the thickness; it is still the 0 of the last case.
    EXPECT_EQ(state.diskThickness, 0.0);
}

TEST_F(PlaneSettingsTest, GravityAndThePeriodicBoxTakeTwoAxes) {
    const ModelState &state = ModelState::Instance();
    EXPECT_EQ(Set<Dim2>("gravity 0 -10"), "");
    EXPECT_EQ(state.gravity, Vector3D(0, -10, 0));
    // Parameters are counted from the keyword as 0, so the missing y component is number 2.
    EXPECT_EQ(Set<Dim2>("gravity 1"), "Missing parameter 2");

    // The limits come as a low and high pair for each axis, x from 0 to 10 and y from -1 to 1; the
    // unused z stays 0.
    EXPECT_EQ(Set<Dim2>("periodic on 0 10 -1 1"), "");
    EXPECT_EQ(state.periodicOn, 1);
    EXPECT_EQ(state.periodicLow, Vector3D(0, -1, 0));
    EXPECT_EQ(state.periodicHigh, Vector3D(10, 1, 0));
    // The box as read stays, also when refused.
    EXPECT_EQ(Set<Dim2>("periodic on 0 10 3 3"), "Bad values for periodic boundaries");
    EXPECT_EQ(state.periodicHigh, Vector3D(10, 3, 0));
    EXPECT_EQ(Set<Dim2>("periodic off"), "");
    // "on" is parameter 1 and the three numbers are 2 to 4, so the high y limit is missing as 5.
    EXPECT_EQ(Set<Dim2>("periodic on 0 1 0"), "Missing parameter 5");
}

TEST_F(PlaneSettingsTest, GivenStepWithoutAComputedStepKeepsTheValueAndRefuses) {
    const ModelState &state = ModelState::Instance();
    EXPECT_EQ(Set<Dim2>("dt 1e-4"), "Cannot use density scaling");
    // The step is stored before the check that refuses it, while the mode stays unchanged.
    EXPECT_EQ(state.givenTimestep, 1e-4);
    EXPECT_EQ(state.timestepMode, 0);
}

// "extra" reaches the plane's lists, not grn3d's.
TEST_F(PlaneSettingsTest, ExtraCountsGoToThePlanesLists) {
    EXPECT_EQ(Set<Dim2>("extra ball 2"), "");
    EXPECT_EQ(Set<Dim2>("extra wall 3"), "");
    EXPECT_EQ(Set<Dim2>("extra contact 4"), "");
    EXPECT_EQ(model2d::BallList::Instance().extraCount, 2);
    EXPECT_EQ(model2d::WallList::Instance().extraCount, 3);
    EXPECT_EQ(model2d::ContactList::Instance().ExtraCount(), 4);
    // The unqualified WallList is the one for space, a separate list from the plane's, which just
    // received 3.
    EXPECT_EQ(WallList::Instance().extraCount, 0);
}
