/*
 * Runs the brick model's velocity and force exchanges over real MPI messages between two ranks.
 * Both ranks build the same model, give its cells to processors and call JoinJob, after which a
 * rank treats the cells with its own number as its own. The tests then run the phases or a single
 * exchange and compare what arrived, or send a bad record by hand and look at the error. Exchanges
 * need both ranks to take part in the same order, so each test ends with a barrier that keeps its
 * messages apart from those of the next.
 */
#include "apps/BrickMpiTransport.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/MpiMode.h"
#include "kernel/system/MpiProcess.h"
#include "model/brick/BrickModel.h"
#include "model2d/brick/BrickModel.h"
#include "parallel/OpenMpiMode.h"
#include "tests/model/CommandLine.h"
#include "tests/model/brick/MatrixBrick.h"

#include <gtest/gtest.h>
#include <mpi.h>

#include <functional>
#include <string>

// The brick model's exchanges between the two ranks of a real job: every test runs on both ranks.
namespace {

// The tag under which ExchangeVelocities on the root takes its records; a record sent by hand has
// to carry it to be read there.
constexpr int32_t VelocityTag = 11;

int32_t Rank() { return MpiState().rank; }

void Barrier() { MPI_Barrier(MPI_COMM_WORLD); }

// An empty result means that nothing was raised. Only TVRExcept is caught, so any other exception
// reaches the test framework.
std::string Raised(const std::function<void()> &operation) {
    try {
        operation();
    } catch (const TVRExcept &) {
        return LastErrorText();
    }
    return "";
}

// The model on this rank of a job of two: cells whose processor is this rank are its own.
template <class Model> void JoinJob(Model &model) {
    model.processorCount = 2;
    model.ownRank = Rank();
    model.root = 0;
}

// The sum and the count start again from zero in each step and are dropped; these tests look only
// at the nodes.
template <class Model> void Steps(Model &model, Console &console, int count) {
    for (int step = 0; step < count; ++step) {
        double sum = 0.0;
        int32_t n = 0;
        model.VelocityPhase(sum, n, console);
        model.ForcePhase(console);
    }
}

// Every node receives at most one item a phase, so the job computes the bits of one process: either
// program's model, each with its own record.
template <class Model, class Vector>
void ExpectTwoRanksComputeTheNodesOfOneProcess(Vector first, Vector second) {
    CommandLine line("");
    ModelState::Instance().timestep = 0.01;
    Model alone, shared;
    for (Model *model : {&alone, &shared}) {
        MakeMatrixBrick(*model, 2, 1, 1.0, -1e3);
        model->Cell(0)->nodes[0].velocity = first;
        model->Cell(1)->nodes[0].velocity = second;
    }
    // Only the shared model is split and joined to the job. The other keeps both cells on one
    // processor, so each rank computes the whole reference for itself.
    shared.Cell(1)->processor = 1;
    JoinJob(shared);
    Steps(alone, line.console, 100);
    Steps(shared, line.console, 100);
    // The rank serves as the cell's index: rank 0 checks cell 0 and rank 1 checks cell 1, the cell
    // each one owns.
    const int32_t own = Rank();
    for (int32_t n = 0; n < 2; ++n) {
        const auto &a = alone.Cell(own)->nodes[n];
        const auto &b = shared.Cell(own)->nodes[n];
        EXPECT_EQ(b.velocity, a.velocity) << own << " " << n;
        EXPECT_EQ(b.position, a.position) << own << " " << n;
        EXPECT_EQ(b.displacement, a.displacement) << own << " " << n;
        EXPECT_EQ(b.appliedForce, a.appliedForce) << own << " " << n;
        EXPECT_EQ(b.internalForce, a.internalForce) << own << " " << n;
    }
    // Guards against an empty comparison: two models that never moved would also be equal. Node 1
    // was given no velocity at the start, so a value here shows that the phases reached it.
    EXPECT_NE(alone.Cell(own)->nodes[1].velocity, Vector());
    Barrier();
}

void SendRecord(const TransferRecord &record, int32_t tag) {
    uint8_t bytes[TransferRecord::Bytes];
    record.Write(bytes);
    BrickTransport::Current()->Send(0, tag, bytes, TransferRecord::Bytes);
}

} // namespace

TEST(BrickExchangeMpi, TwoRanksComputeTheNodesOfOneProcess) {
    ExpectTwoRanksComputeTheNodesOfOneProcess<BrickModel>(Vector3D(1, 2, 3), Vector3D(4, 5, 6));
}

// The plane's 112-byte records carry its two-component vectors between the ranks.
TEST(BrickExchangeMpi, TwoRanksComputeThePlanesNodesOfOneProcess) {
    ExpectTwoRanksComputeTheNodesOfOneProcess<model2d::BrickModel>(Vector2D(1, 2), Vector2D(4, 5));
}

TEST(BrickExchangeMpi, EveryRankSeesEveryCellsSharedRecord) {
    CommandLine line("");
    BrickModel model;
    MakeMatrixBrick(model, 2, 1, 1e30, 0.0);
    model.Cell(1)->processor = 1;
    JoinJob(model);
    // Only rank 1 writes the 7, so rank 0 can read it only after the exchange has brought it.
    if (Rank() == 1)
        model.SetSharedInteger(1, 0, 7);
    model.ExchangeVelocities(line.console);
    EXPECT_EQ(model.SharedInteger(1, 0), 7);
    Barrier();
}

// 1,100 messages to the root in one exchange: each arrives.
TEST(BrickExchangeMpi, AnExchangeTakesAsManyMessagesAsTheCountsSay) {
    CommandLine line("");
    BrickModel model;
    constexpr int32_t Rows = 1100;
    MakeMatrixBrick(model, 2, Rows, 1e30, 0.0);
    for (int32_t c = 0; c < model.CellCount(); ++c) {
        model.Cell(c)->processor = c % 2;
        // The velocity's x is the cell's own index, so a value that arrives tells which cell it
        // came from.
        model.Cell(c)->nodes[0].velocity = Vector3D(c, 0, 0);
    }
    JoinJob(model);
    double sum = 0.0;
    int32_t n = 0;
    model.VelocityPhase(sum, n, line.console);
    // The image of cell (i, j) stands for the master of cell (i + 1, j), wrapped along x.
    for (int32_t j = 0; j < Rows; ++j) {
        // With two columns the next one is 1 - Rank(): column 1 for rank 0 and, wrapped, column 0
        // for rank 1. The neighbour is thus always a cell of the other rank.
        const int32_t c = model.CellIndex(Rank(), j, 0);
        const int32_t next = model.CellIndex(1 - Rank(), j, 0);
        ASSERT_EQ(model.Cell(c)->nodes[1].velocity, Vector3D(next, 0, 0)) << j;
    }
    Barrier();
}

TEST(BrickExchangeMpi, AMessageThatCannotBeTheExchangesIsRefused) {
    CommandLine line("");
    BrickModel model;
    MakeMatrixBrick(model, 2, 1, 1e30, 0.0);
    model.Cell(1)->processor = 1;
    JoinJob(model);
    TransferRecord unknown;
    unknown.code = 2;
    TransferRecord farCell;
    farCell.count = 1;
    farCell.cell = 5000;
    TransferRecord longCount;
    longCount.count = 3;
    // Rank 1 stays out of the exchange and sends one bad record in its place: an unknown code,
    // cell 5000 in a model of two, or a count of 3. The barrier in each round holds back the next
    // record until the root has refused this one.
    for (const TransferRecord &record : {unknown, farCell, longCount}) {
        if (Rank() == 1) {
            SendRecord(record, VelocityTag);
        } else {
            line.terminal.output.clear();
            EXPECT_EQ(Raised([&] { model.ExchangeVelocities(line.console); }), "Commumications error 7");
            if (record.code == 2) {
                EXPECT_EQ(line.terminal.output, " root VEL code = 2\n");
            }
        }
        Barrier();
    }
}

TEST(BrickExchangeMpi, MoreThanAHundredProcessesSendNothing) {
    CommandLine line("");
    BrickModel model;
    MakeMatrixBrick(model, 2, 1, 1e30, 0.0);
    JoinJob(model);
    // Replaces the 2 set by JoinJob. The job still has two ranks; only the model's count is over
    // the limit.
    model.processorCount = 101;
    EXPECT_EQ(Raised([&] { model.ExchangeVelocities(line.console); }),
              "buffer too small for number of processors");
    Barrier();
    // Starts at 1, so the check passes only if the probe itself reports that no message is
    // waiting. The barrier before it lets both ranks finish their attempts first.
    int waiting = 1;
    MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, MPI_COMM_WORLD, &waiting, MPI_STATUS_IGNORE);
    EXPECT_EQ(waiting, 0);
    Barrier();
}

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The mode and the transport are kept by address, so they are static and outlive every test.
    // Both are in place before the tests run, and the result is held through the MPI shutdown so
    // that a failure still reaches the exit status.
    static OpenMpiMode mode;
    MpiMode::Current() = &mode;
    static BrickMpiTransport transport;
    BrickTransport::Current() = &transport;
    StartMpi(argc, argv);
    const int failed = RUN_ALL_TESTS();
    MpiShutdown(0);
    return failed;
}
