#include "durv/ranges/Range.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/GeneralBalls.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model2d/balls/BallListings.h"
#include "model2d/balls/BallPropertyCommand.h"
#include "model2d/balls/GeneralBalls.h"
#include "model2d/ranges/RangeElements2D.h"
#include "tests/model/CommandLine.h"
#include "tests/model2d/PlaneFixture.h"
#include "tests/model2d/balls/TestPlate.h"

#include <cstring>
#include <functional>
#include <string>

namespace model2d {

namespace {

class CountingListener : public Listener {
public:
    void OnNotify(Notifier &, int32_t, int32_t, void *) override { ++count; }
    int count = 0;
};

// PROPERTY of disks and PRINT ball on disks of radius 1: ids 1 and 2 touching at (0, 0) and (1.9, 0),
// id 3 apart at (10, 3). Ranges here are geometric: the id element is the model's.
class PlaneBallCommandTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterDefaultContactModels();
        RegisterRangeElements2D();
        new Ball(Vector2D(0, 0), 1.0, 1, 0, 0, 1000);
        new Ball(Vector2D(1.9, 0), 1.0, 2, 0, 0, 1000);
        new Ball(Vector2D(10, 3), 1.0, 3, 0, 0, 1000);
    }

    static Ball &Disk(int32_t id) { return *Disks()[id - 1]; }

    // The console's output of PROPERTY on the line (no range), and the handler's code.
    static std::string Property(const char *line, int *code = nullptr) {
        CommandLine property(line);
        const int result = BallPropertyCommand(property.command, property.console, nullptr);
        if (code != nullptr)
            *code = result;
        return property.terminal.output;
    }

    // The console's output of PRINT ball on the line, within the range's line when one is given.
    static std::string Print(const char *line, const char *rangeLine = nullptr) {
        Range range;
        if (rangeLine != nullptr) {
            CommandLine words((std::string("print range ") + rangeLine).c_str());
            range.Parse(words.command);
        }
        CommandLine print(line);
        PrintBalls(print.command, print.console, rangeLine != nullptr ? &range : nullptr);
        return print.terminal.output;
    }

    static std::string Error(const std::function<void()> &action) {
        try {
            action();
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "";
    }
};

} // namespace

// The plane's table: the 21 entries of both programs, then "spin" and "moment"; the space's axes and
// rotations are not the plane's words.
TEST_F(PlaneBallCommandTest, PropertyTableOfThePlane) {
    struct Case {
        const char *line;
        double Ball::*field;
    };
    for (const Case &c :
         {Case{"xvel 4", nullptr}, Case{"spin 3", &Ball::spin}, Case{"moment 6", &Ball::appliedMoment},
          Case{"damping 0.2", &Ball::damping}, Case{"density 5", &Ball::density}}) {
        SCOPED_TRACE(c.line);
        int code = -1;
        Property(c.line, &code);
        EXPECT_EQ(code, ReadOk);
        if (c.field != nullptr) {
            EXPECT_EQ(Disk(3).*c.field, std::stod(std::string(std::strchr(c.line, ' ') + 1)));
        }
    }
    EXPECT_EQ(Disk(2).velocity, Vector2D(4, 0));
    // "density" takes the new mass: a sphere of radius 1 and density 5.
    EXPECT_DOUBLE_EQ(Disk(1).mass, 5 * 4.0 / 3.0 * 3.141592653589793);
    Property("yforce 2 xdisp 1 ydisplacement -1");
    EXPECT_EQ(Disk(1).appliedForce, Vector2D(0, 2));
    for (const char *word : {"zvelocity 1", "xspin 1", "zmoment 1", "zdisplacement 1", "mass 1"}) {
        int code = -1;
        CommandLine line(word);
        code = BallPropertyCommand(line.command, line.console, nullptr);
        EXPECT_EQ(code, ReadUnrecognized) << word;
        EXPECT_EQ(line.command.Position(), 0) << word;
    }
}

// The notice names the keyword and the count; the modifier takes the disk's centre; a disk in a clump
// keeps its velocity and spin and is not counted.
TEST_F(PlaneBallCommandTest, NoticesModifiersAndClumpMembers) {
    EXPECT_EQ(Property("xvelocity 1"), "--- xvelocity modified in 3 balls\n");
    Property("xvelocity multiply 2 gradient 0 1");
    EXPECT_EQ(Disk(3).velocity.x, 5.0);
    EXPECT_EQ(Disk(1).velocity.x, 2.0);
    Property("color add 300");
    EXPECT_EQ(Disk(1).color, 44);
    // Only the pointer's presence matters to PROPERTY; the plane's clumps are not built yet.
    Disk(2).clump = reinterpret_cast<Clump *>(&Disk(2));
    EXPECT_EQ(Property("spin 1"), "--- spin modified in 2 balls\n"
                                  "+++ Velocity assignment ignored for balls within clumps\n");
    EXPECT_EQ(Disk(2).spin, 0.0);
    // The plane's spin is a velocity to the views, as the x and y velocities are.
    CountingListener velocities;
    SubscribeBallVelocities(velocities, 0);
    Property("spin 2");
    Property("moment 2");
    EXPECT_EQ(velocities.count, 1);
    EXPECT_EQ(Property("kn 7"), "--- kn modified in 3 balls\n");
    Disk(2).clump = nullptr;
}

// "kn" and the other materials reach the disk's contacts at once, "cb_kn" and the like only later
// contacts; "bending" counts disks that have pairs.
TEST_F(PlaneBallCommandTest, MaterialsAndContacts) {
    Contact &contact = *ContactList::Instance().First();
    Property("kn 1e6");
    EXPECT_EQ(contact.kn, 5e5);
    Property("cb_kn 4e6");
    EXPECT_EQ(Disk(1).kn, 4e6);
    EXPECT_EQ(contact.kn, 5e5);
    EXPECT_EQ(Property("bending 1"), "--- bending modified in 0 balls\n");
}

// A new radius: the disk's mass follows it and its new contacts are found, also when it leaves the
// grid.
TEST_F(PlaneBallCommandTest, RadiusRemapsAndDetectsContacts) {
    CountingListener changed;
    SubscribeBallsChanged(changed, 0);
    CellSpace::Instance().RebuildAuto();
    ContactList &contacts = ContactList::Instance();
    const int32_t before = contacts.Count();
    CommandLine line("radius 9");
    Range range;
    CommandLine rangeLine("property range x 5 20");
    range.Parse(rangeLine.command);
    BallPropertyCommand(line.command, line.console, &range);
    EXPECT_EQ(Disk(3).radius, 9.0);
    EXPECT_DOUBLE_EQ(Disk(3).mass, 1000 * 4.0 / 3.0 * 3.141592653589793 * 729);
    EXPECT_EQ(contacts.Count(), before + 2);
    EXPECT_EQ(changed.count, 1);
}

TEST_F(PlaneBallCommandTest, PrintTables) {
    Disk(1).velocityFixed[1] = 1;
    Disk(1).spinFixed = 1;
    Disk(2).hertz = 1;
    Disk(2).angle = 0.5;
    Disk(2).spin = -2;
    Disk(3).velocity = Vector2D(1, -1);
    EXPECT_EQ(Print(""), "Ball Information...\n"
                         "    ID    Type                 Group  C_Index  FIX Spn       Radius\n"
                         "------  ------  --------------------  -------  --- ---  -----------\n"
                         "     3  Linear                              0   --  -     1.000e+00  0\n"
                         "     2   Hertz                              0   --  -     1.000e+00  0\n"
                         "     1  Linear                              0   -Y  R     1.000e+00  0\n");
    EXPECT_EQ(Print("position", "x 1 5"), "Ball Positions ...\n"
                                          "    ID            X           Y        Angle\n"
                                          "------  ----------- -----------  -----------\n"
                                          "     2 (  1.900e+00,  0.000e+00)   5.000e-01\n");
}

// The plane's velocity, force and displacement tables: the vector, then the scalar spin or moment in
// the same format; an extra index beyond the array ends the listing before its row.
TEST_F(PlaneBallCommandTest, PrintVectorTablesAndExtras) {
    Disk(3).velocity = Vector2D(1, -1);
    Disk(3).spin = -2;
    Disk(3).force = Vector2D(3, 4);
    Disk(3).moment = 0.25;
    Disk(3).displacement = Vector2D(-0.5, 0.125);
    EXPECT_EQ(Print("vel", "x 5 20"), "Ball Velocities ...\n"
                                      "    ID        X-Vel       Y-Vel         Spin\n"
                                      "------  ----------- -----------  -----------\n"
                                      "     3 (  1.000e+00, -1.000e+00)  -2.000e+00\n");
    EXPECT_EQ(Print("force", "x 5 20"), "Ball Unbalanced Forces ...\n"
                                        "    ID    Fx(unbal)   Fy(unbal)   Mom(unbal)\n"
                                        "------  ----------- -----------  -----------\n"
                                        "     3 (  3.000e+00,  4.000e+00)   2.500e-01\n");
    EXPECT_EQ(Print("displacement", "x 5 20"), "Ball Displacements ...\n"
                                               "    ID       X-Disp      Y-Disp\n"
                                               "------  ----------- -----------\n"
                                               "     3 ( -5.000e-01,  1.250e-01)\n");
    BallList::Instance().SetExtraCount(2);
    EXPECT_EQ(Print("extra 2", "x 5 20"), "Ball Extra Variable 2...\n"
                                          "    ID   Extra 2\n"
                                          "------ --------------------\n"
                                          "     3 0\n");
    EXPECT_EQ(Error([] { Print("extra 3"); }), "Extra array index too large");
}

// BALL "type" in the plane: a word no registered type has is refused; with a type registered, the
// plane's position is a 2-vector and moves the ball as "x" and "y" do, and "z" is no keyword. A
// registration lasts for the process, so the refused word is never registered.
TEST_F(PlaneBallCommandTest, BallType) {
    const auto run = [](const char *words) {
        CommandLine line(words);
        model2d::CmdBallCreate(line.command);
    };
    RegisterTestPlate();
    EXPECT_EQ(Error([&] { run("slab id 1"); }), "Unrecognized parameter 0 (slab)");
    GeneralBallList &list = GeneralBallList::Instance();
    EXPECT_EQ(list.Count(), 0);

    CountingListener moved;
    SubscribeGeneralBallsMoved(moved, 0);
    run("plate position 2 3 density 4");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.First()->position, Vector2D(2, 3));
    EXPECT_EQ(list.First()->density, 4.0);
    EXPECT_EQ(moved.count, 2);
    EXPECT_EQ(Error([&] { run("plate id 1 z 1"); }), "Unrecognized parameter 3 (z)");
    EXPECT_EQ(Error([&] { run("plate id 0"); }), "ID number of zero not allowed");
}

} // namespace model2d
