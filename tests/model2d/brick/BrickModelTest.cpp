#include "model2d/brick/BrickModel.h"

#include "durv/ranges/Range.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/brick/cells/BrickCaptureOf.h"
#include "model2d/balls/BallPropertyCommand.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/module/FixFreeCommand.h"
#include "model2d/module/PlaneDelete.h"
#include "model2d/ranges/RangeElements2D.h"
#include "tests/model/CommandLine.h"
#include "tests/model2d/PlaneFixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace model2d {

namespace {

// A plane whose periodic box is (0, 0)-(w, h).
class PlaneBrickTest : public PlaneFixture {
protected:
    static void SetBox(double w, double h) {
        ModelState &state = ModelState::Instance();
        state.periodicLow = Vector3D();
        state.periodicHigh = Vector3D(w, h, 0.0);
    }

    // The weights of one disk record at the point, with the flags given.
    static std::vector<double> Weights(const Vector2D &at, int32_t flags) {
        BrickModel model;
        model.balls.resize(1);
        Ball *ball = Ball::BallEmpty();
        ball->position = at;
        ball->periodicFlags = flags;
        model.CaptureBrick(0, *ball);
        delete ball;
        const double *w = model.balls[0].weights;
        return {w[0], w[1], w[2], w[3]};
    }
};

// A text file in the temporary folder, removed at the end.
struct TempText {
    explicit TempText(const std::string &text)
        : path(
              (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_plane.mat")).string()) {
        std::ofstream(path) << text;
    }
    ~TempText() { std::filesystem::remove(path); }
    const std::string path;
};

std::string ErrorOf(const std::function<void()> &run) {
    try {
        run();
    } catch (const TVRExcept &) {
        return LastErrorText();
    }
    return "";
}

} // namespace

// The nearest edge of the box (0, 0)-(2, 10) gives its two nodes the shares of the disk's distances;
// one beyond the box is clamped, one that crosses nothing has none.
TEST_F(PlaneBrickTest, CaptureBrickWeightsTheNearestEdgesNodes) {
    SetBox(2.0, 10.0);
    const struct {
        Vector2D at;
        std::vector<double> weights;
    } cases[] = {
        {Vector2D(0.5, 0.2), {0.75, 0.25, 0.0, 0.0}}, // bottom
        {Vector2D(1.5, 9.9), {0.0, 0.0, 0.75, 0.25}}, // top
        {Vector2D(0.5, 5.0), {0.5, 0.0, 0.0, 0.5}},   // left
        {Vector2D(2.5, 5.0), {0.0, 0.5, 0.5, 0.0}},   // right, beyond the box
    };
    for (const auto &c : cases) {
        const std::vector<double> w = Weights(c.at, 2);
        for (int n = 0; n < 4; ++n)
            EXPECT_NEAR(w[n], c.weights[n], 1e-12) << c.at.x << " " << c.at.y << " node " << n;
    }
    EXPECT_EQ(Weights(Vector2D(0.5, 0.2), 1), (std::vector<double>{0, 0, 0, 0}));
}

// Kxx, Kxy, Kyy of a contact; a parallel bond adds its stiffness times pi (lambda r)^2, or 2 lambda r t
// with a disk thickness t.
TEST_F(PlaneBrickTest, StiffnessTermsOfAContactAndItsBond) {
    Ball *a = new Ball(Vector2D(0, 0), 0.5, 1, 0, 0, 1000);
    Ball *b = new Ball(Vector2D(0.9, 0), 0.7, 2, 0, 0, 1000);
    Contact *c = Contact::Link(*a, *b);
    c->normal = Vector2D(0.6, 0.8);
    c->kn = 1e6;
    c->ks = 5e5;
    BrickModel::BrickContact record;
    BrickModel::RecordContactState(record, *c, 0.5, -1.0);
    EXPECT_DOUBLE_EQ(record.stiffness[0], -6.8e5);
    EXPECT_DOUBLE_EQ(record.stiffness[1], -2.4e5);
    EXPECT_DOUBLE_EQ(record.stiffness[2], -8.2e5);
    EXPECT_EQ(record.hasParallelBond, 0);

    c->normal = Vector2D(1, 0);
    c->AttachParallelBond(new ParallelBond(c, false));
    ParallelBond &bond = *c->GetParallelBond();
    bond.radiusMultiplier = 1.0;
    bond.kn = bond.ks = 1e6;
    BrickModel::RecordContactState(record, *c, 0.5, -1.0);
    EXPECT_NEAR(record.stiffness[0], -1.785398e6, 1.0);
    EXPECT_NEAR(record.stiffness[2], -1.285398e6, 1.0);
    EXPECT_EQ(record.hasParallelBond, 1);
    BrickModel::RecordContactState(record, *c, 0.5, 0.5);
    EXPECT_DOUBLE_EQ(record.stiffness[0], -1.5e6);
    EXPECT_DOUBLE_EQ(record.stiffness[2], -1e6);
}

// 64 lines in any order fill the 8 x 8 matrix in line order; a missing line or a row 9 is refused;
// a long line counts by its first words.
TEST_F(PlaneBrickTest, ReadMatrixTakes64EntriesInLineOrder) {
    BrickModel model;
    std::vector<std::string> lines;
    for (int n = 0; n < 64; ++n)
        lines.push_back(std::to_string(n / 8 + 1) + " " + std::to_string(n % 8 + 1) + " " +
                        std::to_string(n) + ".5");
    std::shuffle(lines.begin(), lines.end(), std::mt19937(3));
    lines[5] += " " + std::string(200, 'x');
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    {
        const TempText file(text);
        EXPECT_EQ(ErrorOf([&] { model.ReadMatrix(String(file.path.c_str())); }), "");
    }
    ASSERT_EQ(model.stiffness.size(), 64u);
    for (const std::size_t k : {0u, 5u, 63u}) {
        const StiffnessEntry &e = model.stiffness[k];
        const int n = e.row * 8 + e.column;
        EXPECT_EQ(lines[k].substr(0, lines[k].find('.')),
                  std::to_string(e.row + 1) + " " + std::to_string(e.column + 1) + " " + std::to_string(n));
        EXPECT_EQ(e.value, n + 0.5);
    }
    const std::string short63 = text.substr(0, text.rfind('\n', text.size() - 2) + 1);
    for (const std::string &bad : {short63, "9 1 1.0\n" + text}) {
        const TempText file(bad);
        EXPECT_EQ(ErrorOf([&] { model.ReadMatrix(String(file.path.c_str())); }), "Error reading matrix file");
    }
}

namespace {

// A 1 x 1 brick of two disks 1 apart along x in a box (0, 0)-(2, 1), touching, with one contact record
// of normal force 2e4, kn 1e6 and ks 5e5; its ball cell made by the builder.
class PlaneBrickCellTest : public PlaneBrickTest {
protected:
    void SetUp() override {
        PlaneBrickTest::SetUp();
        SetBox(2.0, 1.0);
        model.ballCount = 2;
        model.balls.resize(2);
        for (int t = 0; t < 2; ++t) {
            BrickModel::BrickBall &record = model.balls[static_cast<std::size_t>(t)];
            record.radius = 0.6;
            record.position = Vector2D(0.5 + t, 0.5);
            record.mass = 1.0;
            record.kn = 1e6;
            record.ks = 5e5;
            record.density = 1000;
        }
        BrickModel::BrickContact contact;
        contact.end1 = 0;
        contact.end2 = 1;
        contact.normalForce = 2e4;
        contact.kn = 1e6;
        contact.ks = 5e5;
        brickcapture::StiffnessTerms(Vector2D(1, 0), 1e6, 5e5, contact.stiffness);
        model.contacts.push_back(contact);
        model.contactCount = 1;
        model.SetSize(1, 1, 1);
        CellSpace::Instance().RemapAllWithin(Vector2D(-1, -1), Vector2D(3, 2));
        model.MakeBallCell(0, model.origin);
    }

    Contact *TheContact() { return ContactList::Instance().First(); }

    BrickModel model;
};

} // namespace

// Ball -> matrix -> ball keeps each disk's place, motion, displacement and x, y fixities; the spin
// and its fixity start again, and the contact's forces come back from the nodes' displacements.
TEST_F(PlaneBrickCellTest, BallMatrixBallKeepsTheDisksState) {
    ASSERT_NE(TheContact(), nullptr);
    EXPECT_EQ(TheContact()->normalForce, 2e4);
    Ball &first = *model.cells[0].balls[0];
    first.position = Vector2D(0.45, 0.5);
    first.velocity = Vector2D(1, 2);
    first.displacement = Vector2D(0.1, 0.2);
    first.velocityFixed[0] = 1;
    first.spin = 3;
    first.spinFixed = 1;
    model.InstallBrick(0, String("matrix"));
    EXPECT_EQ(model.cells[0].kind, 2);
    EXPECT_EQ(BallList::Instance().Count(), 0);
    ASSERT_EQ(model.cells[0].nodeCount, 2);
    model.cells[0].nodes[1].displacement = model.cells[0].nodes[0].displacement + Vector2D(0.001, 0.002);
    model.InstallBrick(0, String("ball"));
    EXPECT_EQ(model.cells[0].kind, 1);
    EXPECT_EQ(model.cells[0].nodes, nullptr);
    const Ball &back = *model.cells[0].balls[0];
    EXPECT_EQ(back.position, Vector2D(0.45, 0.5));
    EXPECT_EQ(back.velocity, Vector2D(1, 2));
    EXPECT_EQ(back.displacement, Vector2D(0.1, 0.2));
    EXPECT_EQ(back.velocityFixed[0], 1);
    EXPECT_EQ(back.velocityFixed[1], 0);
    EXPECT_EQ(back.spin, 0.0);
    EXPECT_EQ(back.spinFixed, 0);
    ASSERT_NE(TheContact(), nullptr);
    EXPECT_NEAR(TheContact()->normalForce, 1.9e4, 1e-6);
    EXPECT_NEAR(TheContact()->shearForce, -1000, 1e-6);
}

// A bonded contact comes back with the bond's normal force -A kn (du . n) of the nodes' displacements:
// A = pi (lambda r)^2, r the smaller radius, or 2 lambda r t with a disk thickness t.
TEST_F(PlaneBrickCellTest, BallMatrixBallGivesTheBondTheNodesStretch) {
    const struct {
        double thickness;
        double normalForce;
    } cases[] = {{0.0, -1e3 * std::numbers::pi * 0.6 * 0.6}, {0.5, -1e3 * 2 * 0.6 * 0.5}};
    BrickModel::BrickContact &record = model.contacts[0];
    record.hasParallelBond = 1;
    const double bond[5] = {1.0, 1e6, 2e6, 1e20, 1e20};
    std::copy(std::begin(bond), std::end(bond), record.parallelBond);
    for (const auto &each : cases) {
        ModelState::Instance().diskThickness = each.thickness;
        model.InstallBrick(0, String("matrix"));
        ASSERT_EQ(model.cells[0].nodeCount, 2);
        model.cells[0].nodes[1].displacement = model.cells[0].nodes[0].displacement + Vector2D(0.001, 0.002);
        model.InstallBrick(0, String("ball"));
        ASSERT_NE(TheContact(), nullptr);
        const ParallelBond *made = TheContact()->GetParallelBond();
        ASSERT_NE(made, nullptr) << each.thickness;
        EXPECT_EQ(made->ks, 2e6);
        EXPECT_NEAR(made->normalForce, each.normalForce, 1e-6) << each.thickness;
        EXPECT_NEAR(TheContact()->normalForce, 1.9e4, 1e-6) << each.thickness;
    }
}

// A conversion that does not fit the cell, or a cell beyond the matrix, changes nothing; the cells'
// user data read 0 for an item or cell they have not.
TEST_F(PlaneBrickCellTest, ConversionsThatDoNotFitAndUserDataOutOfRange) {
    model.InstallBrick(0, String("ball"));
    model.InstallBrick(1, String("null"));
    model.InstallBrick(0, String("brick"));
    EXPECT_EQ(model.cells[0].kind, 1);
    EXPECT_EQ(BallList::Instance().Count(), 2);
    model.InstallBrick(0, String("matrix"));
    model.InstallBrick(0, String("matrix"));
    EXPECT_EQ(model.cells[0].kind, 2);
    model.InstallBrick(0, String("null"));
    EXPECT_EQ(model.cells[0].kind, 0);
    EXPECT_EQ(model.cells[0].nodes, nullptr);
    model.InstallBrick(0, String("null"));
    model.InstallBrick(0, String("ball"));
    EXPECT_EQ(model.cells[0].kind, 0);
    EXPECT_EQ(BallList::Instance().Count(), 0);

    model.SetSharedInteger(0, 3, 5);
    EXPECT_EQ(model.SharedInteger(0, 3), 0);
    model.SetSharedReal(0, 9, 2.5);
    EXPECT_EQ(model.SharedReal(0, 9), 2.5);
    EXPECT_EQ(model.cells[0].shared.reals[9], 2.5);
    EXPECT_EQ(model.SharedReal(0, 10), 0.0);
    EXPECT_EQ(model.CellProcessor(-1), 0);
    EXPECT_EQ(model.CellKind(1), 0);
}

// With the model in place, FIX and FREE (translations only) and PROPERTY (velocities and
// displacements) reach the nodes in the range; deleting the disks of a ball cell in multi-processor
// mode empties their entries and cuts their pairs in the cell's own copy.
TEST_F(PlaneBrickCellTest, CommandsReachTheNodesAndDeletionForgetsTheDisks) {
    RegisterRangeElements2D();
    struct Installed {
        explicit Installed(BrickModel &model) { BrickModel::Current() = &model; }
        ~Installed() { BrickModel::Current() = nullptr; }
    } installed(model);
    const auto fix = [](const char *line, uint8_t value) {
        CommandLine words(line);
        words.command.Skip();
        Range range;
        range.Parse(words.command);
        FixFreeCommand(words.command, &range, value);
    };
    model.InstallBrick(0, String("matrix"));
    BrickModel::BrickNode *nodes = model.cells[0].nodes.get();
    fix("fix x range x 1 2", 1);
    fix("fix spin", 1);
    EXPECT_EQ(nodes[0].fix[0], 0);
    EXPECT_EQ(nodes[1].fix[0], 1);
    EXPECT_EQ(nodes[1].fix[1], 0);
    fix("free x", 0);
    EXPECT_EQ(nodes[1].fix[0], 0);
    for (const char *line : {"xvelocity 2", "ydisplacement 0.5", "density 5"}) {
        CommandLine property(line);
        BallPropertyCommand(property.command, property.console, nullptr);
    }
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(nodes[n].velocity, Vector2D(2.0, 0.0));
        EXPECT_EQ(nodes[n].displacement, Vector2D(0.0, 0.5));
    }

    model.InstallBrick(0, String("ball"));
    ModelState::Instance().brickOn = 1;
    model.masterPairs = std::make_shared<std::vector<BrickPair>>(1, BrickPair{0, 1, 1, 0, 0});
    model.cells[0].masterPairs = model.masterPairs;
    EXPECT_EQ(PlaneDeleteWalks().balls(nullptr), 2);
    EXPECT_EQ(model.cells[0].balls[0], nullptr);
    EXPECT_EQ(model.cells[0].balls[1], nullptr);
    EXPECT_EQ((*model.cells[0].masterPairs)[0].partner, -1);
    EXPECT_EQ((*model.masterPairs)[0].partner, 1);
}

} // namespace model2d
