#include "model2d/brick/BrickModel.h"

#include "kernel/core/TVRExcept.h"
#include "model/brick/multi/BrickWire.h"
#include "tests/model/CommandLine.h"
#include "tests/model/brick/multi/LoopbackTransport.h"
#include "tests/model2d/PlaneFixture.h"

#include <memory>
#include <string>
#include <vector>

// The plane's "build multi": the distribution's messages, their receipt, and the set-up of the own
// cells in one process.
namespace model2d {

namespace {

// "what" repeated n times, blank-separated.
class PlaneBrickMultiTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        ModelState &state = ModelState::Instance();
        state.periodicLow = Vector3D();
        state.periodicHigh = Vector3D(2.0, 2.0, 0.0);
    }

    // Two disk records, a source near the left edge and its image across it, with every field set;
    // their contact with a parallel bond; a 2 x 1 matrix whose second cell is an element cell with a
    // neighbour table; a stiffness table; periodic over two bricks along x.
    static void MakeSentModel(BrickModel &model) {
        model.ballCount = 2;
        model.balls.resize(2);
        for (int t = 0; t < 2; ++t) {
            BrickModel::BrickBall &record = model.balls[static_cast<std::size_t>(t)];
            record.radius = 0.5 + t;
            record.position = Vector2D(0.3 + 2 * t, 1.0 + t);
            record.mass = 3.0 + t;
            record.ks = 1e6 + t;
            record.kn = 2e6 + t;
            record.friction = 0.5 + t;
            record.density = 1000 + t;
            record.damping = 0.7 + t;
            record.force = Vector2D(1.0 + t, -2.0 - t);
            for (int n = 0; n < 4; ++n)
                record.weights[n] = 0.1 * (n + 1) + t;
        }
        model.balls[0].flags = 0x03;
        model.balls[0].partner = -1;
        model.balls[0].images = {1};
        model.balls[1].flags = 0x12;
        model.balls[1].partner = 0;
        model.balls[1].siblings = {0};
        BrickModel::BrickContact contact;
        contact.end1 = 0;
        contact.end2 = 1;
        contact.kind = 1;
        double *reals[] = {&contact.normalForce,
                           &contact.ks,
                           &contact.kn,
                           &contact.friction,
                           &contact.bondNormalStrength,
                           &contact.bondShearStrength,
                           &contact.shearForce,
                           &contact.stiffness[0],
                           &contact.stiffness[1],
                           &contact.stiffness[2]};
        for (int n = 0; n < 10; ++n)
            *reals[n] = 5.0 + n;
        contact.hasParallelBond = 1;
        for (int n = 0; n < 10; ++n)
            contact.parallelBond[n] = 20.0 + n;
        model.contacts.push_back(contact);
        model.contactCount = 1;
        model.imagePairs = std::make_shared<std::vector<BrickPair>>(std::vector<BrickPair>{{1, 0, 1, 0, 0}});
        model.masterPairs =
            std::make_shared<std::vector<BrickPair>>(std::vector<BrickPair>{{0, 1, -1, 0, 0}});
        model.imagePairCount = model.masterPairCount = 1;
        model.captureTimestep = 1e-3;
        model.reservedReal = 0.25;
        model.SetSize(2, 1, 1);
        model.Cell(1)->kind = BrickModel::BrickCell::Element;
        model.Cell(1)->neighbours = {-1, -1, -1, 0, -1, -1, -1, -1};
        model.processorCount = 2;
        model.SetPeriodic(2, 0, 0);
        model.reservedVector = Vector2D(0.5, 0.75);
        for (int32_t n = 0; n < BrickModel::StiffnessEntries; ++n)
            model.stiffness.push_back(StiffnessEntry{n / 8, n % 8, 100.0 + n});
    }

    LoopbackTransport transport;
};

} // namespace

// Items 1 to 7 of the distribution, each value a message of its own but the pairs of the plane
// (position, force, sizes, periodic counts and lengths, the reserved pair), which go together.
TEST_F(PlaneBrickMultiTest, SendModelSendsEachRecordInItsMessages) {
    BrickModel model;
    MakeSentModel(model);
    BrickWire wire(transport, 1);
    model.SendModel(wire);
    // Radius, position, six values, flags, partner; the family list (a count, then its indices when
    // there are any) and the image list: one index in either record; force, four weights.
    const std::string ball = "d1 d2 " + Repeated(6, "d1") + " i1 i1 i1 i1 i1 d2 " + Repeated(4, "d1");
    const std::string contact = Repeated(3, "i1") + " " + Repeated(10, "d1") + " i1 " + Repeated(10, "d1");
    const std::string links = "i1 i1 " + Repeated(8, "i1");
    const std::string cells = "d1 d1 i2 i1 i1 i1 i1 i1 i1 i1 " + Repeated(8, "i1");
    const std::string rest = "i1 i1 i2 d2 d2 i1 " + Repeated(64, "i1 i1 d1");
    EXPECT_EQ(transport.shape,
              "i1 i1 " + ball + " " + ball + " " + contact + " " + links + " " + cells + " " + rest);
    // The source's empty family list and its image list; the image's family list.
    EXPECT_EQ(transport.messages[12].ints, std::vector<int32_t>{0});
    EXPECT_EQ(transport.messages[13].ints, std::vector<int32_t>{1});
    EXPECT_EQ(transport.messages[14].ints, std::vector<int32_t>{1});
    EXPECT_EQ(transport.messages[3].reals, (std::vector<double>{0.3, 1.0}));
    // nx and ny, then the periodic counts and lengths after the cells.
    const std::size_t sizes = 2 + 2 * 18 + 24 + 10 + 2;
    EXPECT_EQ(transport.messages[sizes].ints, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(transport.messages[sizes + 18].ints, (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(transport.messages[sizes + 19].reals, (std::vector<double>{4.0, 0.0}));
}

// What one rank sends, the other holds, field by field; its cells have no forms yet.
TEST_F(PlaneBrickMultiTest, ReceiveModelTakesWhatWasSent) {
    BrickModel sent;
    MakeSentModel(sent);
    BrickWire out(transport, 1);
    sent.SendModel(out);
    BrickModel got;
    got.processorCount = 2;
    BrickWire in(transport);
    got.ReceiveModel(in);
    EXPECT_TRUE(transport.messages.empty());
    ASSERT_EQ(got.ballCount, 2);
    for (std::size_t t = 0; t < 2; ++t) {
        const BrickModel::BrickBall &a = sent.balls[t], &b = got.balls[t];
        EXPECT_EQ(
            std::vector<double>({a.radius, a.position.x, a.position.y, a.mass, a.ks, a.kn, a.friction,
                                 a.density, a.damping, a.force.x, a.force.y, a.weights[0], a.weights[3]}),
            std::vector<double>({b.radius, b.position.x, b.position.y, b.mass, b.ks, b.kn, b.friction,
                                 b.density, b.damping, b.force.x, b.force.y, b.weights[0], b.weights[3]}))
            << t;
        EXPECT_EQ(a.flags, b.flags);
        EXPECT_EQ(a.partner, b.partner);
        EXPECT_EQ(a.siblings, b.siblings);
        EXPECT_EQ(a.images, b.images);
    }
    ASSERT_EQ(got.contactCount, 1);
    const BrickModel::BrickContact &c = got.contacts[0];
    EXPECT_EQ(std::vector<int32_t>({c.end1, c.end2, c.kind, c.hasParallelBond}),
              (std::vector<int32_t>{0, 1, 1, 1}));
    EXPECT_EQ(std::vector<double>({c.normalForce, c.bondShearStrength, c.shearForce, c.stiffness[2]}),
              (std::vector<double>{5.0, 10.0, 11.0, 14.0}));
    EXPECT_EQ(c.parallelBond[9], 29.0);
    ASSERT_EQ(got.masterPairs->size(), 1u);
    EXPECT_EQ(std::vector<int32_t>({(*got.masterPairs)[0].ball, (*got.masterPairs)[0].partner,
                                    (*got.masterPairs)[0].dx, (*got.masterPairs)[0].dy}),
              (std::vector<int32_t>{0, 1, -1, 0}));
    EXPECT_EQ((*got.imagePairs)[0].dx, 1);
    EXPECT_EQ(std::vector<double>({got.captureTimestep, got.reservedReal, got.periodicLengths[0],
                                   got.reservedVector.x, got.reservedVector.y}),
              (std::vector<double>{1e-3, 0.25, 4.0, 0.5, 0.75}));
    EXPECT_EQ(std::vector<int32_t>({got.nx, got.ny, got.nz, got.CellCount(), got.periodicCounts[0],
                                    got.periodicCounts[1], got.root}),
              (std::vector<int32_t>{2, 1, 1, 2, 2, 0, 0}));
    EXPECT_EQ(got.Cell(1)->kind, BrickModel::BrickCell::Element);
    EXPECT_EQ(got.Cell(1)->neighbours, sent.Cell(1)->neighbours);
    EXPECT_TRUE(got.Cell(0)->neighbours.empty());
    EXPECT_EQ(got.Cell(1)->nodes, nullptr);
    ASSERT_EQ(got.stiffness.size(), 64u);
    EXPECT_EQ(got.stiffness[63].row, 7);
    EXPECT_EQ(got.stiffness[63].column, 7);
    EXPECT_EQ(got.stiffness[63].value, 163.0);
}

// A receiver of another job size, or of a family index outside the disks, takes nothing it cannot
// trust.
TEST_F(PlaneBrickMultiTest, AReceiverRefusesAnotherJobSizeAndImpossibleIndices) {
    const struct {
        const char *change;
        std::string error;
    } cases[] = {{"job size", "Unable to agree on number of processors"},
                 {"sibling", "Commumications error 7"}};
    for (const auto &each : cases) {
        BrickModel sent;
        MakeSentModel(sent);
        BrickModel got;
        got.processorCount = 2;
        if (std::string(each.change) == "job size")
            sent.processorCount = 3;
        else
            sent.balls[1].siblings = {2};
        BrickWire out(transport, 1);
        sent.SendModel(out);
        BrickWire in(transport);
        std::string error;
        try {
            got.ReceiveModel(in);
        } catch (const TVRExcept &) {
            error = LastErrorText();
        }
        EXPECT_EQ(error, each.error) << each.change;
        transport.messages.clear();
    }
}

namespace {

// A brick of one disk record in the box (0, 0)-(2, 2), with the pairs given, set up by "multi" in one
// process over an nx x ny matrix.
class PlaneBrickSetUpTest : public PlaneBrickMultiTest {
protected:
    std::string Multi(int32_t nx, int32_t ny, const std::vector<BrickPair> &pairs) {
        model.ballCount = 1;
        model.balls.resize(1);
        model.balls[0].radius = 0.5;
        model.balls[0].position = Vector2D(1.0, 1.0);
        model.balls[0].partner = -1;
        model.masterPairs = std::make_shared<std::vector<BrickPair>>(pairs);
        model.masterPairCount = static_cast<int32_t>(pairs.size());
        model.imagePairs = std::make_shared<std::vector<BrickPair>>();
        if (model.CellCount() == 0)
            model.SetSize(nx, ny, 1);
        CellSpace::Instance().RemapAllWithin(Vector2D(-1, -1), Vector2D(2 * nx + 1, 2 * ny + 1));
        CommandLine line("");
        try {
            model.MakeMultiProcessor(line.console, Vector2D());
        } catch (const TVRExcept &) {
            return line.terminal.output + "*** " + LastErrorText();
        }
        return line.terminal.output;
    }

    BrickModel model;
};

} // namespace

// Without MPI every cell is this process's; each ball cell holds its disk, the item buffers hold two
// records beyond the larger pair count, and the multi-processor mode is on.
TEST_F(PlaneBrickSetUpTest, OneProcessSetsUpEveryCell) {
    EXPECT_EQ(Multi(2, 1, {{0, 0, 1, 0, 0}, {0, 0, -1, 0, 0}, {0, 0, 0, 1, 0}}),
              " Making multi-processor model ... \n ... on single processor\n");
    EXPECT_EQ(ModelState::Instance().brickOn, 1);
    EXPECT_EQ(BallList::Instance().Count(), 2);
    EXPECT_EQ(model.itemCapacity, 5);
    EXPECT_EQ(model.Cell(1)->items.size(), 5u);
    EXPECT_EQ(std::vector<int32_t>({model.processorCount, model.ownRank, model.root}),
              (std::vector<int32_t>{1, 0, 0}));
    EXPECT_EQ(model.Cell(1)->balls[0]->periodicFlags, 1) << "a disk carries its cell's index";
    // A second "multi" starts again from the records: the same disks, not twice as many.
    Multi(2, 1, {{0, 0, 1, 0, 0}});
    EXPECT_EQ(BallList::Instance().Count(), 2);
    EXPECT_EQ(model.itemCapacity, 3);
}

// At the matrix's edges a pair keeps its partner only along a periodic axis, x tested first; the
// model's own arrays stay whole.
TEST_F(PlaneBrickSetUpTest, PairsLeavingTheMatrixKeepTheirPartnerOnlyAlongAPeriodicAxis) {
    model.SetSize(1, 1, 1);
    model.SetPeriodic(1, 0, 0);
    Multi(1, 1, {{0, 0, -1, 0, 0}, {0, 0, 0, -1, 0}, {0, 0, 1, 1, 0}, {0, 0, 0, 0, 0}});
    std::vector<int32_t> partners;
    for (const BrickPair &pair : *model.Cell(0)->masterPairs)
        partners.push_back(pair.partner);
    EXPECT_EQ(partners, (std::vector<int32_t>{0, -1, -1, 0}));
    for (const BrickPair &pair : *model.masterPairs)
        EXPECT_EQ(pair.partner, 0);
}

// An element cell's eight neighbours run (i-1, j-1), (i, j-1), (i+1, j-1), (i-1, j), (i+1, j),
// (i-1, j+1), (i, j+1), (i+1, j+1); outside the matrix and where a cell holds no element: -1, never
// wrapped.
TEST_F(PlaneBrickSetUpTest, ElementCellsFindTheirElementNeighbours) {
    model.SetSize(3, 3, 1);
    model.SetPeriodic(3, 3, 0);
    for (int32_t c = 0; c < 9; ++c)
        model.Cell(c)->kind = c == 2 ? BrickModel::BrickCell::Balls : BrickModel::BrickCell::Element;
    Multi(3, 3, {});
    EXPECT_EQ(model.Cell(4)->neighbours, (std::vector<int32_t>{0, 1, -1, 3, 5, 6, 7, 8}));
    EXPECT_EQ(model.Cell(0)->neighbours, (std::vector<int32_t>{-1, -1, -1, -1, 1, -1, 3, 4}));
    EXPECT_EQ(model.Cell(8)->neighbours, (std::vector<int32_t>{4, 5, -1, 7, -1, -1, -1, -1}));
    EXPECT_TRUE(model.Cell(2)->neighbours.empty());
    EXPECT_EQ(model.Cell(4)->nodeCount, 4);
}

// A cell owned by a rank this job lacks is refused before anything is made.
TEST_F(PlaneBrickSetUpTest, ACellOfAMissingRankIsRefused) {
    model.SetSize(2, 1, 1);
    model.Cell(1)->processor = 1;
    EXPECT_EQ(Multi(2, 1, {}),
              " Making multi-processor model ... \n*** Not enough processors to meet BUILD request");
    EXPECT_EQ(ModelState::Instance().brickOn, 0);
    EXPECT_EQ(BallList::Instance().Count(), 0);
}

} // namespace model2d
