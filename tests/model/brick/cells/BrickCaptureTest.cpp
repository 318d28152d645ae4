/*
 * Takes a brick from console commands to finished cells. BrickCaptureTest builds two touching
 * periodic balls, and MakeBrick turns them into records and empties the particle model.
 * BrickCellTest then fills the cells of a 2 x 1 x 1 matrix directly, while BrickMultiTest goes
 * through the build commands. The fixtures work on the shared ModelState, BallList and
 * ContactList, and the capture has to come before a cell is made from it. Cells can share the
 * model's pair arrays, so several tests check that a change to one cell stays out of those arrays.
 */
#include "model/brick/BrickModel.h"

#include "durv/ranges/RangeElement.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelModule.h"
#include "model/module/ModelServices.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Capturing a periodic assembly of two balls in the box [0, 4] per axis: A (0.3, 1, 2) near the lower
// x face and B (3.6, 1, 2) near the upper one, each with its image across the box; A touches B's
// image and B A's.
namespace {

class BrickCaptureTest : public ModelFixture {
protected:
    // Each object takes a pointer to an earlier one, so the members have to be declared in this
    // order as well.
    BrickCaptureTest() : console(&terminal), input(&console), command(&input) {
        input.SetEcho(false);
        RegisterGenericRangeElements();
    }

    void SetUp() override {
        ModelFixture::SetUp();
        ModelState &state = ModelState::Instance();
        state.periodicOn = 1;
        state.periodicLow = Vector3D(0, 0, 0);
        state.periodicHigh = Vector3D(4, 4, 4);
        // The centres are 0.7 apart across the face, an overlap of 1.0 - 0.7 = 0.3. Two springs of
        // 2e6 in series give kn 1e6, hence the normal force of 3e5 expected below. Fixing the
        // balls keeps their positions through the cycle.
        for (const char *line : {"ball x 0.3 y 1 z 2 rad 0.5 id 1", "ball x 3.6 y 1 z 2 rad 0.5 id 2",
                                 "prop dens 1000 kn 2e6 ks 1e6", "fix x y z", "cycle 1"})
            ASSERT_EQ(Process(line), ReadOk) << line;
        // Drops the text of the setup, since the tests compare the output of a capture as a whole.
        Output();
    }

    int Process(const char *text) {
        // The line goes in as terminal input, so the command reader and parser are exercised too.
        terminal.lines.emplace_back(text);
        command.ReadLine(String(">"));
        return model.ProcessCommand(command, input, console);
    }
    std::string Output() {
        console.flush();
        std::string text = terminal.output;
        terminal.output.clear();
        return text;
    }
    // Returns the printed text on success and the error text on a throw, so a test can compare
    // either outcome with one string.
    std::string Capture(BrickModel &brick) {
        try {
            brick.MakeBrick(console);
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return Output();
    }
    // The record of the ball that was at x.
    static int32_t At(const BrickModel &brick, double x) {
        // The tolerance is needed because an image's position is computed: 3.6 - 4 need not equal
        // -0.4 to the last bit.
        for (int32_t t = 0; t < brick.ballCount; ++t)
            if (std::fabs(brick.balls[static_cast<std::size_t>(t)].position.x - x) < 1e-9)
                return t;
        return -1;
    }

    FakeTerminal terminal;
    Console console;
    InputStack input;
    Command command;
    ModelModule model;
};

bool SamePair(const BrickPair &p, const BrickPair &q) {
    return p.ball == q.ball && p.partner == q.partner && p.dx == q.dx && p.dy == q.dy && p.dz == q.dz;
}

} // namespace

// The expectations do not depend on the order of the records: balls are looked up by position, and
// the two pairs of an array may come either way round.
TEST_F(BrickCaptureTest, TheAssemblyBecomesTheBricksRecords) {
    BrickModel brick;
    EXPECT_EQ(Capture(brick),
              " Making brick .. Balls = 4 Contacts = 2\n Note - periodic condition has been removed\n");
    const int32_t a = At(brick, 0.3), image = At(brick, 4.3), b = At(brick, 3.6), imageB = At(brick, -0.4);
    ASSERT_GE(std::min({a, image, b, imageB}), 0);
    const auto flags = [&](int32_t t) { return brick.balls[static_cast<std::size_t>(t)].flags; };
    EXPECT_EQ(flags(a), 0x03);
    EXPECT_EQ(flags(image), 0x12);
    EXPECT_EQ(flags(b), 0x13);
    EXPECT_EQ(flags(imageB), 0x02);
    EXPECT_EQ(brick.balls[static_cast<std::size_t>(image)].siblings, std::vector<int32_t>{a});
    EXPECT_EQ(brick.balls[static_cast<std::size_t>(a)].images, std::vector<int32_t>{image});
    // Contact kn 1e6 and ks 5e5 with the normal along x.
    ASSERT_EQ(brick.contacts.size(), 2u);
    for (const BrickContact &contact : brick.contacts) {
        EXPECT_EQ(contact.kind, 1);
        EXPECT_EQ(std::vector<double>(contact.stiffness, contact.stiffness + 6),
                  (std::vector<double>{-1e6, 0, -5e5, 0, 0, -5e5}));
        EXPECT_NEAR(contact.normalForce, 3e5, 1e-6);
    }
    ASSERT_EQ(brick.imagePairs->size(), 2u);
    ASSERT_EQ(brick.masterPairs->size(), 2u);
    // An image pair's dx gives the cell whose master the image stands for. A's image at 4.3 lies
    // past the upper face, so dx is 1, and the master pair of the same two balls has the opposite
    // sign.
    for (const BrickPair &expected : {BrickPair{image, a, 1, 0, 0}, BrickPair{imageB, b, -1, 0, 0}})
        EXPECT_TRUE(SamePair(brick.imagePairs->at(0), expected) ||
                    SamePair(brick.imagePairs->at(1), expected));
    for (const BrickPair &expected : {BrickPair{a, image, -1, 0, 0}, BrickPair{b, imageB, 1, 0, 0}})
        EXPECT_TRUE(SamePair(brick.masterPairs->at(0), expected) ||
                    SamePair(brick.masterPairs->at(1), expected));
    // Both contacts have their twin across the box: none is unpaired.
    for (const BrickBall &record : brick.balls)
        EXPECT_EQ(record.partner, -1);
    // A's nearest face is x-low (eta 0.25, zeta 0.5); its image's, at dxh = -0.3, x-high.
    const auto weights = [&](int32_t t) {
        const double *w = brick.balls[static_cast<std::size_t>(t)].weights;
        return std::vector<double>(w, w + 8);
    };
    // The four nodes of the nearest face share the ball bilinearly: node 0 gets 0.75 * 0.5 =
    // 0.375, node 2 gets 0.25 * 0.5 = 0.125, and the four add up to 1. The image has the same
    // shares on the opposite nodes 1, 4, 6 and 7.
    EXPECT_EQ(weights(a), (std::vector<double>{0.375, 0, 0.125, 0.375, 0, 0.125, 0, 0}));
    EXPECT_EQ(weights(image), (std::vector<double>{0, 0.375, 0, 0, 0.125, 0, 0.375, 0.125}));
    // The particle model is empty, periodic mode off.
    EXPECT_EQ(BallList::Instance().Count(), 0);
    EXPECT_EQ(ContactList::Instance().Count(), 0);
    EXPECT_EQ(ModelState::Instance().periodicOn, 0);
}

TEST_F(BrickCaptureTest, AnInteriorBallWeighsNothingOnTheNodes) {
    BrickModel brick;
    brick.balls.resize(1);
    Ball *inside = LoneBall(Vector3D(2, 2, 2), 0.5, 9);
    // The stale value shows that capture overwrites the weights even when the ball touches no
    // face.
    brick.balls[0].weights[3] = 7.0;
    brick.CaptureBrick(0, *inside);
    EXPECT_EQ(std::vector<double>(brick.balls[0].weights, brick.balls[0].weights + 8),
              std::vector<double>(8, 0.0));
}

TEST_F(BrickCaptureTest, WithoutPeriodicImagesThereIsNoBrick) {
    BrickModel brick;
    ModelState::Instance().periodicOn = 0;
    EXPECT_EQ(Capture(brick), "Cannot build bricks without existing periodic assembly");
    // The refusal comes before anything is removed, so the same assembly can be captured once the
    // mode is on again.
    EXPECT_EQ(BallList::Instance().Count(), 4);
    EXPECT_EQ(brick.ballCount, 0);
    ModelState::Instance().periodicOn = 1;
    // A second capture replaces the first.
    EXPECT_NE(Capture(brick).find("Balls = 4"), std::string::npos);
    for (const char *line : {"ball x 2 y 2 z 2 rad 0.4 id 5"})
        ASSERT_EQ(Process(line), ReadOk);
    EXPECT_EQ(Capture(brick), "Cannot build bricks without existing periodic assembly")
        << "periodic mode is off";
    ModelState::Instance().periodicOn = 1;
    EXPECT_EQ(Capture(brick), "Cannot build bricks without existing periodic assembly")
        << "no ball has images";
    // The refused captures left the records of the earlier one in place.
    EXPECT_EQ(brick.ballCount, 4);
}

namespace {

// The captured brick in a 2 x 1 x 1 matrix of the model, periodic over both cells along x, in the
// multi-processor mode.
class BrickCellTest : public BrickCaptureTest {
protected:
    void SetUp() override {
        BrickCaptureTest::SetUp();
        ModelState &state = ModelState::Instance();
        // Brick() dereferences this pointer, so the model has to exist before the capture below.
        state.brickModel = NewBrickModel();
        Capture(Brick());
        ModelState::Instance().periodicLow = Vector3D(0, 0, 0);
        ModelState::Instance().periodicHigh = Vector3D(4, 4, 4);
        Brick().SetSize(2, 1, 1);
        Brick().SetPeriodic(2, 1, 1);
        for (int32_t c = 0; c < 2; ++c) {
            // Both cells point at the model's own arrays, not at copies; the tests that change one
            // cell's pairs start from this.
            Brick().Cell(c)->imagePairs = Brick().imagePairs;
            Brick().Cell(c)->masterPairs = Brick().masterPairs;
        }
        state.brickOn = 1;
    }
    static BrickModel &Brick() { return *ModelState::Instance().brickModel; }
    static Ball &CellBall(int32_t c, double x) {
        // An entry is null once its ball has been deleted. As the result is a reference, a miss
        // has to throw.
        for (Ball *ball : Brick().Cell(c)->balls)
            if (ball != nullptr && std::fabs(ball->Position().x - x) < 1e-9)
                return *ball;
        throw std::string("no ball");
    }
    static int32_t Partners(const std::vector<BrickPair> &pairs) {
        int32_t n = 0;
        // The comparison adds 1 for a pair with a partner; -1 marks a pair without one.
        for (const BrickPair &pair : pairs)
            n += pair.partner != -1;
        return n;
    }
};

} // namespace

TEST_F(BrickCellTest, ABallCellHoldsTheBrickWithItsCapturedContacts) {
    // Cell 1 lies one box length along x, which puts A at 4.3, B at 7.6 and their images at 8.3
    // and 3.6. No cycle is run, so the contact forces checked below have to come from the captured
    // records.
    Brick().MakeBallCell(1, Brick().origin);
    const BrickCell &cell = *Brick().Cell(1);
    ASSERT_EQ(cell.balls.size(), 4u);
    for (const Ball *ball : cell.balls) {
        EXPECT_EQ(ball->periodicFlags, 1);
        EXPECT_EQ(ball->color, 1);
    }
    // A and B's image of the second cell, and A's image and B.
    for (const auto &[x1, x2] : {std::pair{4.3, 3.6}, std::pair{8.3, 7.6}}) {
        const Contact *contact = FindContact(CellBall(1, x1), CellBall(1, x2));
        ASSERT_NE(contact, nullptr) << x1;
        EXPECT_NEAR(contact->NormalForce(), 3e5, 1e-6);
        EXPECT_EQ(contact->Kn(), 1e6);
    }
}

TEST_F(BrickCellTest, ABallCellBecomesAMatrixAndBackWithItsMotion) {
    Brick().MakeBallCell(1, Brick().origin);
    for (Ball *ball : Brick().Cell(1)->balls) {
        // The values vary with the ball's x, so balls that change places during the conversions
        // would show.
        ball->Velocity() = Vector3D(ball->Position().x, 1, 2);
        ball->Displacement() = Vector3D(0.01, 0.02, ball->Position().x / 100);
    }
    std::vector<Vector3D> positions, velocities, displacements;
    // These are copies because turning the cell into a matrix removes the balls.
    for (const Ball *ball : Brick().Cell(1)->balls) {
        positions.push_back(ball->Position());
        velocities.push_back(ball->Velocity());
        displacements.push_back(ball->Displacement());
    }
    // The shortened word leaves the cell as it was, while letter case does not matter, as "Matrix"
    // and "BALL" show.
    Brick().InstallBrick(1, String("mat"));
    EXPECT_EQ(Brick().CellKind(1), BrickCell::Balls);
    Brick().InstallBrick(1, String("Matrix"));
    EXPECT_EQ(Brick().CellKind(1), BrickCell::Matrix);
    EXPECT_EQ(BallList::Instance().Count(), 0);
    ASSERT_EQ(Brick().Cell(1)->nodeCount, 4);
    EXPECT_EQ(Brick().Cell(1)->nodes[2].position, positions[2]);
    Brick().InstallBrick(1, String("BALL"));
    EXPECT_EQ(Brick().CellKind(1), BrickCell::Balls);
    ASSERT_EQ(Brick().Cell(1)->balls.size(), 4u);
    EXPECT_EQ(Brick().Cell(1)->nodes, nullptr);
    for (std::size_t t = 0; t < 4; ++t) {
        const Ball &ball = *Brick().Cell(1)->balls[t];
        EXPECT_EQ(ball.Position(), positions[t]) << t;
        EXPECT_EQ(ball.Velocity(), velocities[t]) << t;
        EXPECT_EQ(ball.Displacement(), displacements[t]) << t;
    }
}

TEST_F(BrickCellTest, ANullCellLeavesTheNeighboursPairsWithoutPartner) {
    Brick().MakeBallCell(0, Brick().origin);
    Brick().MakeBallCell(1, Brick().origin);
    Brick().RefreshPartners();
    // Both pairs have a partner beforehand, so a loss found later comes from the null cell.
    EXPECT_EQ(Partners(*Brick().Cell(0)->imagePairs), 2);
    Brick().InstallBrick(1, String("null"));
    EXPECT_EQ(Brick().CellKind(1), BrickCell::Null);
    EXPECT_EQ(BallList::Instance().Count(), 4) << "cell 0's balls stay";
    // Cell 0's pairs towards cell 1 (dx +1) lose their partner; the model's arrays stay as they were.
    const std::vector<BrickPair> &images = *Brick().Cell(0)->imagePairs;
    const std::vector<BrickPair> &masters = *Brick().Cell(0)->masterPairs;
    for (const BrickPair &pair : images)
        EXPECT_EQ(pair.partner == -1, pair.dx == 1);
    for (const BrickPair &pair : masters)
        EXPECT_EQ(pair.partner == -1, pair.dx == 1);
    // The model's arrays still count two partners, so cell 0 must have changed arrays of its own.
    EXPECT_EQ(Partners(*Brick().imagePairs), 2);
}

TEST_F(BrickCellTest, ADeletedBallOfACellLeavesItsPairsWithoutPartner) {
    Brick().MakeBallCell(0, Brick().origin);
    Brick().MakeBallCell(1, Brick().origin);
    Ball &a = CellBall(0, 0.3);
    // imageInfo is the ball's index both in the cell and in the pairs. It is saved here because
    // the ball is gone when the checks run.
    const int32_t t = a.imageInfo;
    // This has to run while the ball still exists. The cell's entry becomes null and is not
    // erased, so the other balls keep the indexes that the pairs use.
    ForgetBrickBall(a);
    a.Remove();
    delete &a;
    EXPECT_EQ(Brick().Cell(0)->balls[static_cast<std::size_t>(t)], nullptr);
    for (const BrickPair &pair : *Brick().Cell(0)->masterPairs)
        EXPECT_EQ(pair.partner == -1, pair.ball == t);
    EXPECT_EQ(Partners(*Brick().Cell(1)->masterPairs), 2) << "the other cell keeps its pairs";
    EXPECT_EQ(Brick().Cell(1)->masterPairs, Brick().masterPairs);
}

TEST_F(BrickCellTest, FixAndPropertyReachTheNodesInTheRange) {
    Brick().MakeMatrixCell(1, Brick().origin);
    // The nodes are made without InstallBrick, so the kind is set by hand.
    Brick().Cell(1)->kind = BrickCell::Matrix;
    // The nodes stand at 3.6, 4.3, 7.6 and 8.3, so the range from 7 to 9 takes in two of the four.
    ASSERT_EQ(Process("fix x range x 7 9"), ReadOk);
    // Without a range, a spin mistaken for a translation would show as fix[0] set on the nodes
    // outside 7 to 9.
    ASSERT_EQ(Process("fix xspin"), ReadOk);
    ASSERT_EQ(Process("property xvelocity 1 range x 7 9"), ReadOk);
    const BrickCell &cell = *Brick().Cell(1);
    for (int32_t n = 0; n < cell.nodeCount; ++n) {
        const BrickNode &node = cell.nodes[n];
        const bool inRange = node.position.x >= 7 && node.position.x <= 9;
        EXPECT_EQ(node.fix[0], inRange ? 1 : 0) << n;
        // Nodes start free, although the balls were fixed along x, y and z before the capture.
        EXPECT_EQ(node.fix[1], 0) << n;
        EXPECT_EQ(node.velocity.x, inRange ? 1.0 : 0.0) << n;
    }
}

namespace {

// "build multi" in one process (no MPI): the captured brick set up over the cells of the matrix.
class BrickMultiTest : public BrickCaptureTest {
protected:
    void SetUp() override {
        BrickCaptureTest::SetUp();
        ModelState::Instance().brickModel = NewBrickModel();
        ASSERT_EQ(Process("build pbrick"), ReadOk);
        Output();
    }
    static BrickModel &Brick() { return *ModelState::Instance().brickModel; }
    std::string Multi() {
        try {
            Process("build multi 0 0 0");
        } catch (const TVRExcept &) {
            // Drops what was printed before the throw, which would otherwise appear in the next
            // call's result.
            Output();
            return LastErrorText();
        }
        return Output();
    }
};

} // namespace

TEST_F(BrickMultiTest, OneProcessSetsUpEveryCell) {
    for (const char *line : {"build set size 2 1 1", "build set per 2 1 1"})
        ASSERT_EQ(Process(line), ReadOk);
    EXPECT_EQ(Multi(), " Making multi-processor model ... \n ... on single processor\n");
    EXPECT_EQ(ModelState::Instance().brickOn, 1);
    EXPECT_EQ(BallList::Instance().Count(), 8);
    // The capacity equals the brick's two contacts and its two pairs each way.
    EXPECT_EQ(Brick().itemCapacity, 2);
    // A second "multi" starts again from the records: the same balls, not twice as many.
    const std::vector<BrickPair> pairs = *Brick().Cell(1)->masterPairs;
    EXPECT_EQ(Multi(), " Making multi-processor model ... \n ... on single processor\n");
    EXPECT_EQ(BallList::Instance().Count(), 8);
    ASSERT_EQ(Brick().Cell(1)->masterPairs->size(), pairs.size());
    for (std::size_t n = 0; n < pairs.size(); ++n)
        EXPECT_TRUE(SamePair((*Brick().Cell(1)->masterPairs)[n], pairs[n])) << n;
}

TEST_F(BrickMultiTest, PairsLeavingTheMatrixKeepTheirPartnerOnlyAlongAPeriodicAxis) {
    ASSERT_EQ(Process("build set size 1 1 1"), ReadOk);
    // The pairs have dx 1 or -1, so in a matrix of one cell they lead outside. With count 0
    // nothing is there; with count 1 the step wraps round to the cell itself. The second round
    // needs the partners that the first took away, and gets them because the model's arrays were
    // left alone.
    for (const int32_t count : {0, 1}) {
        Brick().SetPeriodic(count, 0, 0);
        Multi();
        const BrickCell &cell = *Brick().Cell(0);
        for (const auto *pairs : {cell.masterPairs.get(), cell.imagePairs.get()})
            for (const BrickPair &pair : *pairs) {
                EXPECT_EQ(pair.partner == -1, count == 0) << count;
                // A ball whose pair keeps its partner is carried by the exchange.
                EXPECT_EQ(cell.exchanged[static_cast<std::size_t>(pair.ball)], count) << count;
            }
        EXPECT_EQ(Brick().masterPairs->front().partner == -1, false) << "the model's arrays stay";
    }
}

TEST_F(BrickMultiTest, TheOnlyElementCellHasNoNeighbours) {
    for (const char *line : {"build set size 1 1 1", "build set dmatrix 0 0 0"})
        ASSERT_EQ(Process(line), ReadOk);
    Multi();
    // No periodic axis was set, so the 26 places around the single cell lie outside the matrix.
    EXPECT_EQ(Brick().Cell(0)->neighbours, std::vector<int32_t>(26, -1));
    // An element cell has its eight corners as nodes, whatever the number of captured balls, here
    // four.
    EXPECT_EQ(Brick().Cell(0)->nodeCount, 8);
}

TEST_F(BrickMultiTest, ARequestThisJobCannotMeetChangesNothing) {
    // A single process is processor 0, so a cell given to processor 1 cannot be served.
    for (const char *line : {"build set size 2 1 1", "build set proc 1 1 0 0"})
        ASSERT_EQ(Process(line), ReadOk);
    EXPECT_EQ(Multi(), "Not enough processors to meet BUILD request");
    EXPECT_EQ(ModelState::Instance().brickOn, 0);
    EXPECT_EQ(BallList::Instance().Count(), 0);
    // The new model holds no captured brick, so the build stops with the text that a capture
    // without images gives.
    DeleteBrickModel(ModelState::Instance().brickModel);
    ModelState::Instance().brickModel = NewBrickModel();
    EXPECT_EQ(Multi(), "Cannot build bricks without existing periodic assembly");
    EXPECT_EQ(ModelState::Instance().brickOn, 0);
}
