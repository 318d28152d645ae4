/*
 * Checks how histories of balls, measure spheres, walls, energies and diagnostics are defined from
 * command words, and what they sample. The definition tests go through Define, which offers the
 * words to the registered prototypes; the sampling tests build a history directly from an object
 * and a quantity code. The last tests cover a history whose ball has been deleted, which must
 * neither read the old ball nor pick up a new one.
 */
#include "model/histories/ModelHistory.h"

#include "durv/histories/HistoryHandler.h"
#include "kernel/core/TVRExcept.h"
#include "model/histories/BallHistory.h"
#include "model/histories/MeasureHistory.h"
#include "model/histories/StateHistories.h"
#include "model/histories/WallHistory.h"
#include "model/measures/MeasureList.h"
#include "model/measures/MeasureSphere.h"
#include "model/walls/WallList.h"
#include "tests/model/CommandLine.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TestWalls.h"

#include <memory>
#include <string>

namespace {

// Registers the prototypes for every test, since Define can only find what HistoryPrototypes
// holds.
class ModelHistoryTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        RegisterModelHistoryPrototypes();
    }

    // The history the prototypes make of "<words>", with the console's text; null when none does.
    static std::unique_ptr<History> Define(const std::string &words, std::string *shown = nullptr) {
        // A prototype returns null for words that are not its own, and the next one is tried. The
        // first history made ends the search and belongs to the caller. Faulty words after a known
        // definition word throw out of Create, so no later prototype sees them.
        CommandLine line(words.c_str());
        const HistoryPrototypes &prototypes = HistoryPrototypes::Instance();
        for (std::uint32_t i = 0; i < prototypes.Count(); ++i) {
            if (History *history = prototypes.At(i)->Create(line.command, line.console)) {
                // The console is flushed first, so that the terminal's output is complete when it
                // is copied.
                line.console.flush();
                if (shown != nullptr)
                    *shown = line.terminal.output;
                return std::unique_ptr<History>(history);
            }
        }
        return nullptr;
    }

    // The words must define a ModelHistory: the result is used without a null check and cast
    // without a type check. The temporary history lives until Quantity has returned.
    static std::int32_t CodeOf(const std::string &words) {
        return static_cast<ModelHistory &>(*Define(words)).Quantity();
    }
};

TEST_F(ModelHistoryTest, QuantityKeywordsMatchByLeadingPart) {
    // The ball and the sphere exist only so that id 1 in the words below finds a target.
    LoneBall(Vector3D(), 1.0, 1);
    new MeasureSphere(1);
    struct Case {
        const char *words;
        std::int32_t code;
    };
    // A short word that fits several keywords settles on one of them, and more letters select
    // another: for a ball, x gives 1, xv gives 4 and xs gives 9. In the same way, energy b gives 4
    // but bon gives 6.
    const Case cases[] = {
        {"ball x id 1", 1},     {"ball xv id 1", 4},     {"ball xs id 1", 9},       {"ball s1 id 1", 12},
        {"ball s3 id 1", 15},   {"ball t id 1", 18},     {"measure s id 1", 3},     {"measure s2 id 1", 5},
        {"measure e id 1", 13}, {"measure e1 id 1", 22}, {"measure ed32 id 1", 18}, {"energy b", 4},
        {"energy bon", 6},      {"diagnostic s", 3},     {"diagnostic st", 4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CodeOf(c.words), c.code) << c.words;
    // Failures differ by how far the words got: a missing quantity and an unknown one throw
    // different exceptions, while a first word that no prototype accepts gives null without
    // throwing.
    EXPECT_THROW(Define("ball"), MissingExcept);
    EXPECT_THROW(Define("ball speed id 1"), UnrecognizedExcept);
    EXPECT_EQ(Define("balls"), nullptr) << "not a definition word";
}

TEST_F(ModelHistoryTest, NamesAndPlaces) {
    LoneBall(Vector3D(1, -2, 3e-4), 1.0, 5);
    LoneBall(Vector3D(9, 0, 0), 1.0, 6);
    std::string shown;
    const std::unique_ptr<History> byId = Define("ball xvel id 5", &shown);
    EXPECT_STREQ(byId->name.Text(), "Ball 5 X-Velocity");
    EXPECT_EQ(shown, "History of X-Velocity at ball 5 (  1.000e+00, -2.000e+00,  3.000e-04)\n");
    double place[3];
    ASSERT_TRUE(byId->Position(place));
    EXPECT_EQ(place[1], -2.0);
    // Without an id, the three numbers are a point. Ball 6 at (9, 0, 0) is about 1.4 away from (8,
    // 1, 0) and ball 5 about 7.6, so ball 6 is taken.
    EXPECT_STREQ(Define("ball zspin 8 1 0")->name.Text(), "Ball 6 Z-Spin") << "the nearest ball";
    EXPECT_THROW(Define("ball xvel id 7"), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Ball 7 not found");
    EXPECT_STREQ(Define("energy kinetic")->name.Text(), "Kinetic Energy");
    EXPECT_STREQ(Define("diagnostic muf")->name.Text(), "Mean Unbalanced Force");
    // An energy belongs to the whole model, so there is no place to report.
    EXPECT_FALSE(Define("energy kinetic")->Position(place));

    MeasureSphere *sphere = new MeasureSphere(3);
    sphere->position = Vector3D(4, 5, 6);
    const std::unique_ptr<History> measure = Define("measure coord id 3", &shown);
    EXPECT_STREQ(measure->name.Text(), "Measure 3 Coord. Num.");
    // The string still held the ball's line before this definition, so an empty one shows that it
    // was replaced and that a measure history prints nothing.
    EXPECT_EQ(shown, "");
    ASSERT_TRUE(measure->Position(place));
    EXPECT_EQ(place[2], 6.0);

    new FloorWall(4, false);
    const std::unique_ptr<History> power = Define("wall power id 4", &shown);
    EXPECT_STREQ(power->name.Text(), "Wall 4 Power");
    EXPECT_EQ(shown, "History of Power at Wall 4\n");
    // A wall history reports no place either, though it does print a line when defined.
    EXPECT_FALSE(power->Position(place));
}

TEST_F(ModelHistoryTest, DefinitionErrors) {
    // The model has no balls, spheres or walls here, so even well-formed words fail to find a
    // target. Each message is read right after its throw, because LastErrorText gives the latest
    // error only.
    const char *const cases[][2] = {
        {"ball xvel 0 0 0", "No balls in model"},
        {"measure porosity 3", "Must specify circle ID number"},
        {"measure porosity id 3", "Measure 3 does not exist"},
        {"wall xforce", "Must specify wall ID number"},
        {"wall xforce id 2", "Wall 2 does not exist"},
    };
    for (const auto &c : cases) {
        EXPECT_THROW(Define(c[0]), TVRExcept) << c[0];
        EXPECT_STREQ(LastErrorText(), c[1]);
    }
}

TEST_F(ModelHistoryTest, BallQuantities) {
    // The two balls are linked by hand and given contact forces, so that the second ball has a
    // stress to sample.
    Ball *left = LoneBall(Vector3D(-1.9, 0, 0), 1.0, 1);
    Ball *ball = LoneBall(Vector3D(0, 0, 0), 1.0, 2);
    ball->Velocity() = Vector3D(4, 5, 6);
    ball->Spin() = Vector3D(7, 8, 9);
    Contact *contact = Contact::Link(*left, *ball);
    contact->Point() = Vector3D(-0.95, 0, 0);
    contact->NormalForce() = 10.0;
    contact->ShearForce() = Vector3D(0, 2, -3);
    double s[3][3];
    ball->Stress(s);
    ASSERT_NE(s[0][1], s[1][0]) << "an unsymmetric stress shows the averaging";
    // Entry i belongs to code i + 1: position in 1 to 3, velocity in 4 to 6, spin in 9 to 11 and
    // stress in 12 to 17. Stress runs xx, yy, xy, zz, yz, xz, and each mixed part is the mean of
    // its two mirrored entries. Codes 7, 8 and 18 read zero here.
    const double expected[] = {0,
                               0,
                               0,
                               4,
                               5,
                               6,
                               0,
                               0,
                               7,
                               8,
                               9,
                               s[0][0],
                               s[1][1],
                               0.5 * (s[0][1] + s[1][0]),
                               s[2][2],
                               0.5 * (s[1][2] + s[2][1]),
                               0.5 * (s[0][2] + s[2][0]),
                               0};
    for (std::int32_t code = 1; code <= 18; ++code)
        EXPECT_DOUBLE_EQ(BallHistory(ball, code).Value(), expected[code - 1]) << code;
}

TEST_F(ModelHistoryTest, MeasureQuantities) {
    Ball *a = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
    Ball *b = LoneBall(Vector3D(1.9, 0, 0), 1.0, 2);
    Contact *contact = Contact::Link(*a, *b);
    contact->Point() = Vector3D(0.95, 0, 0);
    contact->NormalForce() = 10.0;
    contact->ShearForce() = Vector3D(0, 1, 0);
    MeasureSphere *sphere = new MeasureSphere(1);
    sphere->radius = 3.0;
    // The histories only read the results stored in the sphere, so the measurement has to run
    // before they are compared.
    ComputeMeasure(*sphere);
    const double sampled[] = {sphere->porosity, sphere->coordination, sphere->slidingFraction};
    for (std::int32_t code = 1; code <= 3; ++code)
        EXPECT_EQ(MeasureHistory(sphere, code).Value(), sampled[code - 1]) << code;
    // Unlike a ball's stress, the two mirrored entries have codes of their own and are not
    // averaged.
    EXPECT_EQ(MeasureHistory(sphere, 6).Value(), sphere->stress[0][1]);
    EXPECT_EQ(MeasureHistory(sphere, 7).Value(), sphere->stress[1][0]);
    // Rules out that the stress check above passed merely by comparing zeros.
    EXPECT_NE(sphere->stress[0][1], 0.0);
    for (std::int32_t code = 22; code <= 30; ++code)
        EXPECT_EQ(MeasureHistory(sphere, code).Value(), 0.0) << "strain code " << code;
}

TEST_F(ModelHistoryTest, WallPowerIsVelocityTimesForcePlusSpinTimesMoment) {
    // Made with new and not deleted here, as the other walls and spheres in these tests.
    FloorWall &wall = *new FloorWall(1, false);
    wall.Velocity() = Vector3D(0.5, 0, 0.1);
    wall.Spin() = Vector3D(0, 0.2, 0);
    // A ball pressing down with 50 at the point (0.3, 0, 0) of the wall, about the wall's centre.
    wall.Force() = Vector3D(0, 0, -50);
    // The cross product of (0.3, 0, 0) and (0, 0, -50) is (0, 15, 0), a moment about y only.
    wall.Moment() = Vector3D::Cross(Vector3D(0.3, 0, 0), wall.Force());
    // The power is -5 + 3 = -2. The x velocity of 0.5 adds nothing, because the force has no x
    // part.
    EXPECT_DOUBLE_EQ(WallHistory(&wall, 8).Value(), 0.1 * -50 + 0.2 * 15);
    EXPECT_DOUBLE_EQ(WallHistory(&wall, 3).Value(), -50.0);
    EXPECT_DOUBLE_EQ(WallHistory(&wall, 6).Value(), 15.0);
    EXPECT_EQ(WallHistory(&wall, 4).Value(), 0.0) << "code 4 samples nothing";
}

TEST_F(ModelHistoryTest, AHistoryOfADeletedBallIsSwitchedOff) {
    HistoryHandler handler;
    Ball *ball = LoneBall(Vector3D(1, 2, 3), 1.0, 5);
    auto *history = new BallHistory(ball, 1);
    handler.Add(history);
    EXPECT_EQ(history->Value(), 1.0);
    ball->Remove();
    delete ball;
    // With its ball gone, the history gives zero and no place instead of reading freed memory.
    EXPECT_EQ(history->Value(), 0.0);
    double place[3];
    EXPECT_FALSE(history->Position(place));
    // The handler switches off each history whose target is no longer valid; until then the
    // history stays on and samples zero.
    handler.DisableInvalid();
    EXPECT_EQ(history->on, 0);
    // The target is the ball object itself, not its id, so a new ball 5 doesn't revive the
    // history. Its x of 7 would show up in Value if it did.
    LoneBall(Vector3D(7, 7, 7), 1.0, 5);
    EXPECT_FALSE(history->IsTargetValid()) << "a new ball of the same id is another ball";
    EXPECT_EQ(history->Value(), 0.0);
}

// The model heap hands a freed ball's block to the next ball: the history must not sample it.
TEST_F(ModelHistoryTest, AHistoryDoesNotFollowALaterBallAtItsBallsAddress) {
    Ball *ball = LoneBall(Vector3D(1, 2, 3), 1.0, 5);
    BallHistory history(ball, 1);
    ball->Remove();
    delete ball;
    // Whether the block is reused is up to the heap, so the test holds in both cases and the
    // message tells which one occurred. A history that followed the address would read 7.
    const Ball *later = LoneBall(Vector3D(7, 7, 7), 1.0, 6);
    EXPECT_EQ(history.Value(), 0.0) << (later == ball ? "at the same address" : "at another address");
}

} // namespace
