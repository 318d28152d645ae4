/*
 * Feeds single command lines to a ModelModule and checks four things: the read code returned, the
 * word position left behind, the changed model state and the printed text. A line goes into the
 * fake terminal, is read into the one shared Command, and that Command goes to the module together
 * with the input stack and the console. What the module prints comes back through the terminal's
 * output buffer. Much of the state checked lives in process-wide singletons, so lines within a
 * test build on one another and their order matters.
 */
#include "model/module/ModelModule.h"

#include "durv/ranges/RangeElement.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/BallList.h"
#include "model/cycle/ModelState.h"
#include "model/measures/MeasureList.h"
#include "model/module/ModelServices.h"
#include "model/partition/Par.h"
#include "model/thermal/ThermalModel.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One command line offered to the model processor, with its console output.
class ModelModuleTest : public ModelFixture {
protected:
    ModelModuleTest() : console(&terminal), input(&console), command(&input) {
        input.SetEcho(false);
        RegisterGenericRangeElements();
        KeptAsAtStart();
    }

    // "new" keeps the expected ball count and the force sums behind the SOLVE ratio; the listings
    // show them, so they start as in a fresh program whatever an earlier test of the binary left.
    static void KeptAsAtStart() {
        ModelState &state = ModelState::Instance();
        state.maxBalls = 0;
        state.meanBodyUnbalanced = 0.0;
        state.maxBodyUnbalanced = 0.0;
        state.meanForceScale = 0.0;
        state.maxLocalRatio = 0.0;
    }

    // The text must be queued before ReadLine, which takes it from the terminal. The returned
    // reference is the fixture's own command, so a test can still ask command.Position() after the
    // module has run, and a second call replaces the first line.
    Command &Line(const char *text) {
        terminal.lines.emplace_back(text);
        command.ReadLine(String(">"));
        return command;
    }
    int Process(const char *text) { return model.ProcessCommand(Line(text), input, console); }
    int Print(const char *text) { return model.PrintCommand(Line(text), input, console); }
    // Flushing first brings over text the console still holds. Clearing the terminal afterwards
    // makes the next call return only what was printed since this one.
    std::string Output() {
        console.flush();
        std::string text = terminal.output;
        terminal.output.clear();
        return text;
    }

    // These members are built in declaration order: the console takes the terminal, the input
    // stack takes the console and the command takes the input stack. Keep this order, or a
    // constructor would receive the address of a member that is not built yet.
    FakeTerminal terminal;
    Console console;
    InputStack input;
    Command command;
    ModelModule model;
};

// A refused line must leave the position at word 0, so that another processor can read it from its
// first word. The PRINT words are refused down to "p", while "pro" in the next test is long enough
// to be taken as a property command.
TEST_F(ModelModuleTest, PrintWordsAndEmptyLinesAreNotTaken) {
    for (const char *line : {"p balls", "pr balls", "print balls"}) {
        EXPECT_EQ(Process(line), ReadUnrecognized) << line;
        EXPECT_EQ(command.Position(), 0) << line;
    }
    // An empty line has its own code, which lets a caller tell "nothing typed" from "not my
    // command".
    EXPECT_EQ(Process(""), ReadMissing);
    EXPECT_EQ(Process("xyz"), ReadUnrecognized);
    EXPECT_EQ(command.Position(), 0);
}

// The lines share one model and depend on their order: the ball made by "b" is the one that "i",
// "pro" and "f" act on, and "d" then removes it.
TEST_F(ModelModuleTest, OneLetterCommands) {
    EXPECT_EQ(Process("t energy on"), ReadOk);
    EXPECT_EQ(ModelState::Instance().energyOn, 1);
    EXPECT_EQ(Process("c 0"), ReadOk);
    // A run of zero cycles still prints its closing report.
    EXPECT_NE(Output().find("ending cycle"), std::string::npos);
    EXPECT_EQ(Process("s 3"), ReadOk);
    EXPECT_EQ(ModelState::Instance().stepCount, 3);
    EXPECT_EQ(Process("b id 4 rad 1 x 0 y 0 z 0"), ReadOk);
    EXPECT_EQ(BallList::Instance().Count(), 1);
    EXPECT_EQ(Process("i dens 2000"), ReadOk);
    EXPECT_EQ(Process("pro dens 3000"), ReadOk);
    EXPECT_THROW(Process("g id 1 5"), TVRExcept);
    // The message is read from LastErrorText() and not from the exception object, so it has to be
    // checked before another line can raise an error.
    EXPECT_STREQ(LastErrorText(), "One or more missing parameters to GEN command");
    EXPECT_EQ(Process("f x"), ReadOk);
    // First() needs a ball in the list, so this check must stay ahead of "d balls".
    EXPECT_EQ(BallList::Instance().First()->VelocityFixed()[0], 1);
    EXPECT_EQ(Process("d balls"), ReadOk);
    EXPECT_EQ(BallList::Instance().Count(), 0);
    EXPECT_EQ(Process("m id 1"), ReadOk);
    EXPECT_NE(FindMeasure(1), nullptr);
}

// The handler of "fluid" a test installs: keeps the word after the command's.
std::string fluidGroup;
// On entry the command already stands behind the word "fluid", so Token() is the group name.
// Skip() consumes it, and the true result comes out of ProcessCommand as ReadOk.
bool TakeFluidLine(Command &command, Console &) {
    fluidGroup = command.Token().Text();
    command.Skip();
    return true;
}

TEST_F(ModelModuleTest, FluidGoesToTheInstalledHandler) {
    // A program assembled without the fluid coupling does not handle the command.
    EXPECT_EQ(Process("fluid reset"), ReadUnrecognized);
    EXPECT_EQ(command.Position(), 0);
    SetFluidCommand(&TakeFluidLine);
    EXPECT_EQ(Process("fluid reset"), ReadOk);
    EXPECT_EQ(fluidGroup, "reset");
    // The handler is installed for the whole program and not for this module, so it would still be
    // there in later tests if it were not taken out here.
    SetFluidCommand(nullptr);
}

TEST_F(ModelModuleTest, TraceReadsEnergyGroupsToTheEnd) {
    // Groups take effect from left to right and the last one wins: on, off, on leaves 1.
    EXPECT_EQ(Process("trace energy on energy off energy on"), ReadOk);
    EXPECT_EQ(ModelState::Instance().energyOn, 1);
    // The group before the bad word has already been applied when the error is raised, so the flag
    // drops from 1 to 0 and stays there.
    EXPECT_THROW(Process("trace energy off bogus"), UnrecognizedExcept);
    EXPECT_EQ(ModelState::Instance().energyOn, 0);
    EXPECT_THROW(Process("trace energy"), MissingExcept);
}

TEST_F(ModelModuleTest, ErrorTestRaisesWhereAsked) {
    struct Case {
        const char *word;
        bool master;
        int32_t process;
        const char *error; // null: nothing raised
    };
    // "zero" raises on the master alone, "one" on client process 1 alone, and "all" on whichever
    // process runs it. The row with process 0 and no master is the program running by itself: it
    // counts as neither master nor client 1, so "zero" passes there.
    const Case cases[] = {
        {"zero", true, 0, "Master error thrown by request"},
        {"zero", false, 1, nullptr},
        {"zero", false, 0, nullptr},
        {"one", true, 0, nullptr},
        {"one", false, 1, "Client 1 error thrown by request"},
        {"one", false, 2, nullptr},
        {"all", false, 2, "Error thrown by request"},
        {"all", true, 0, "Error thrown by request"},
    };
    for (const Case &c : cases) {
        Command &line = Line((std::string("moo ") + c.word).c_str());
        // ErrorTestCommand is called directly here, without the module having stepped over "moo",
        // so the position is moved to the argument by hand.
        line.SetPosition(1);
        if (c.error == nullptr) {
            EXPECT_NO_THROW(ErrorTestCommand(line, c.master, c.process)) << c.word << c.process;
            continue;
        }
        EXPECT_THROW(ErrorTestCommand(line, c.master, c.process), TVRExcept) << c.word;
        EXPECT_STREQ(LastErrorText(), c.error);
    }
    // A single process is no master: "moo zero" passes, "moo all" raises.
    EXPECT_EQ(Process("moo zero"), ReadOk);
    EXPECT_THROW(Process("moo all"), TVRExcept);
    // Once "moo" has been taken, a bad argument raises an exception. The ReadUnrecognized return
    // is kept for lines whose first word is not taken.
    EXPECT_THROW(Process("moo two"), UnrecognizedExcept);
}

TEST_F(ModelModuleTest, RangeWordsAreHiddenFromTheHandler) {
    EXPECT_EQ(Process("b id 1 rad 1 x 0 y 0 z 0"), ReadOk);
    EXPECT_EQ(Process("b id 2 rad 1 x 5 y 0 z 0"), ReadOk);
    // Ball 1 at x = 0 lies inside -1 to 1 and ball 2 at x = 5 outside. The handler sees only
    // "balls position"; the range words narrow the balls it lists.
    EXPECT_EQ(Print("balls position range x -1 1"), ReadOk);
    const std::string listing = Output();
    // The blanks around the number are part of the search, so that a digit inside a coordinate is
    // not mistaken for a ball's number.
    EXPECT_NE(listing.find("     1 "), std::string::npos);
    EXPECT_EQ(listing.find("     2 "), std::string::npos);
}

TEST_F(ModelModuleTest, PrintEnergyListsTheSixAccounts) {
    ModelState &state = ModelState::Instance();
    state.kineticEnergy = 1.5;
    state.frictionEnergy = -2.0;
    state.bodyWork = 3e-5;
    state.boundaryWork = 12345.678;
    EXPECT_EQ(Print("energy"), ReadOk);
    // The whole text is compared, so the label widths and the four decimals count: 12345.678
    // becomes 1.2346e+04. The two accounts not set above have to be zero when the test starts.
    EXPECT_EQ(Output(), " Kinetic energy:     1.5000e+00\n"
                        " Frictional work:   -2.0000e+00\n"
                        " Strain energy:      0.0000e+00\n"
                        " Bond str. energy:   0.0000e+00\n"
                        " Body-force work:    3.0000e-05\n"
                        " Boundary work:      1.2346e+04\n");
    EXPECT_EQ(Print("nothing"), ReadUnrecognized);
}

// Two tests compare against this text in full, blanks at line ends included. The lines that appear
// only under certain settings, such as the given time step, the thermal ratio and the kinetic
// energy, are absent here.
const char *const ListingAfterNew = "           Gravity: (0.000e+00  ,0.000e+00  ,0.000e+00  )\n"
                                    "     Safety Factor: 8.000e-01  \n"
                                    "         Time Step: 0.000e+00  \n"
                                    "   Density Scaling: None\n"
                                    "   Ball Extra Var.: 0\n"
                                    "   Wall Extra Var.: 0\n"
                                    "Contact Extra Var.: 0\n"
                                    "  Clump Extra Var.: 0\n"
                                    "              Time: 0.000e+00\n"
                                    " Default Time Step: 1.000e-06\n"
                                    " Maximum Time Step: 0.000e+00\n"
                                    "  Dt Calc Interval: 1\n"
                                    "     Cycle Display: \n"
                                    "    Generate Error: On\n"
                                    "       Static Mode: Off\n"
                                    "      Total Cycles: 0\n"
                                    "    Est. max-balls: 0\n"
                                    "      Actual balls: 0\n"
                                    " Contacts (actual): 0\n"
                                    "Contacts (virtual): 0\n"
                                    "       SOLVE ratio: maximum\n"
                                    " SOLVE mech. ratio: 1.000e+00\n"
                                    "  Av. unbal. force: 0.000e+00  \n"
                                    "  Av. cont.  force: 0.000e+00  \n"
                                    "        Av. ratios: 1.000e+20  \n"
                                    "  Max unbal. force: 0.000e+00  \n"
                                    "  Max cont.  force: 0.000e+00  \n"
                                    "        Max ratios: 1.000e+20  \n"
                                    "  Plot Update Int.: 20\n"
                                    "  Update tolerance: 0.000e+00  \n"
                                    "    Thermal Option: not active\n";

TEST_F(ModelModuleTest, SettingsListingAfterNew) {
    model.ListSettings(console);
    EXPECT_EQ(Output(), ListingAfterNew);
}

TEST_F(ModelModuleTest, SettingsListingAfterARefusedGivenTimeStep) {
    EXPECT_THROW(model.SetCommand(Line("dt 1e-4"), input, console), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Cannot use density scaling");
    // The given step is stored before the command is refused, and nothing takes it back. The
    // listing still equals the fresh one, so a stored value by itself does not bring up the "Given
    // Time Step" line or change the density scaling.
    EXPECT_EQ(ModelState::Instance().givenTimestep, 1e-4);
    model.ListSettings(console);
    EXPECT_EQ(Output(), ListingAfterNew);
}

TEST_F(ModelModuleTest, SettingsListingOptionalLines) {
    ModelState &state = ModelState::Instance();
    // Both steps are set before "dt" is given. In the test before this one they were still 0, and
    // the given step was refused.
    state.timestep = 2e-5;
    state.maxTimestep = 1.25e-3;
    ASSERT_EQ(model.SetCommand(Line("dt 1e-5"), input, console), ReadOk);
    ASSERT_EQ(model.ProcessCommand(Line("trace energy on"), input, console), ReadOk);
    state.kineticEnergy = 42.0;
    state.gravity = Vector3D(0, 0, -9.81);
    // The object is not handed to the module: its being alive is enough for the listing to show
    // thermal as active and add the second ratio line. It must therefore exist before ListSettings
    // runs.
    ThermalModel thermal;
    model.ListSettings(console);
    const std::string listing = Output();
    // Each component fills eleven characters, so the minus sign takes one of the two trailing
    // blanks: "0.000e+00" is followed by two, "-9.810e+00" by one.
    EXPECT_NE(listing.find("           Gravity: (0.000e+00  ,0.000e+00  ,-9.810e+00 )\n"), std::string::npos);
    // The searches that span two or more lines also fix where an optional line stands between its
    // neighbours.
    EXPECT_NE(listing.find("   Density Scaling: Uniform\n"
                           "   Ball Extra Var.: 0\n"),
              std::string::npos);
    EXPECT_NE(listing.find("  Clump Extra Var.: 0\n"
                           "   Given Time Step: 1.000e-05  \n"
                           "              Time: "),
              std::string::npos);
    EXPECT_NE(listing.find(" Maximum Time Step: 1.250e-03\n"), std::string::npos);
    EXPECT_NE(listing.find(" SOLVE mech. ratio: 1.000e+00\nSOLVE therm. ratio: "), std::string::npos);
    EXPECT_NE(listing.find("  Update tolerance: 0.000e+00  \n"
                           " Kinetic energy:   4.200e+01  \n"
                           "    Thermal Option: active\n"),
              std::string::npos);
}

} // namespace

// A dimension whose handlers have not arrived: its commands and PRINT items go back whole to the
// other processors, while the shared commands still run.
TEST_F(ModelModuleTest, EntriesWithoutAHandlerAreNotTaken) {
    // A copy of the three-dimensional description is emptied, so the module in use by the other
    // tests keeps its handlers. The copy is declared before the module built from it and so
    // outlives it.
    ModelDimension empty = SpaceModel();
    empty.commands = {};
    empty.prints = {};
    ModelModule partial(empty);
    for (const char *line : {"wall id 1", "wall property kn 1", "ball type 7", "fix x", "jset id 1"}) {
        EXPECT_EQ(partial.ProcessCommand(Line(line), input, console), ReadUnrecognized) << line;
        EXPECT_EQ(command.Position(), 0) << line;
    }
    // A PRINT item with a range clause is refused in the same way: the position is back at 0, with
    // nothing of the line used up.
    EXPECT_EQ(partial.PrintCommand(Line("balls range x 0 1"), input, console), ReadUnrecognized);
    EXPECT_EQ(command.Position(), 0);
    EXPECT_EQ(partial.ProcessCommand(Line("trace energy on"), input, console), ReadOk);
    EXPECT_EQ(ModelState::Instance().energyOn, 1);
}
