#include "kernel/core/TVRExcept.h"
#include "kernel/system/MpiProcess.h"
#include "model/cycle/CyclePhases.h"
#include "model/cycle/CycleServices.h"
#include "model/cycle/ModelState.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/cycle/CyclePasses.h"
#include "tests/model/CommandLine.h"
#include "tests/model/brick/RecordingTransport.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// grn2d's cycle agrees with the other ranks of its brick model's MPI job as grn3d's does: the job is
// the plane's brick model's.
namespace model2d {

namespace {

class PlaneBrickJobTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        SetCyclePhases(PlaneCyclePhases());
        previous = BrickTransport::Current();
        BrickTransport::Current() = &transport;
        saved = MpiState();
        MpiProcessState mpi = saved;
        mpi.active = true;
        SetMpiState(mpi);
        ModelState::Instance().brickOn = 1;
        model.processorCount = 2;
        model.root = 1;
        model.ownRank = 0;
        BrickModel::Current() = &model;
    }
    void TearDown() override {
        BrickModel::Current() = nullptr;
        SetMpiState(saved);
        BrickTransport::Current() = previous;
        SetCyclePhases(SpaceCyclePhases());
        PlaneFixture::TearDown();
    }

    BrickModel model;
    RecordingTransport transport;
    BrickTransport *previous = nullptr;
    MpiProcessState saved;
};

} // namespace

TEST_F(PlaneBrickJobTest, TheRanksAgreeOnTheTimestepTheKeyAndTheEndOfSolve) {
    ModelState &state = ModelState::Instance();
    state.timestep = 2.0;
    transport.othersTimestep = 0.5;
    CurrentCyclePhases().agreeTimestep(state);
    EXPECT_EQ(state.timestep, 0.5);
    transport.othersStop = false;
    EXPECT_FALSE(AgreeSolveStop(true));
    int key = 0;
    ExchangeGoOn(key);
    transport.rootKey = 27;
    EXPECT_THROW(ExchangeGoOn(key), ESCInterrupt);
    EXPECT_EQ(key, 27);
    // Only the root, rank 1 here, broadcasts the key after its own ESC.
    SendStopToClients(27);
    model.ownRank = 1;
    SendStopToClients(32);
    EXPECT_EQ(transport.calls, (std::vector<std::string>{"minimum", "all", "broadcast 0 from 1",
                                                         "broadcast 0 from 1", "broadcast 32 from 1"}));
}

TEST_F(PlaneBrickJobTest, OneProcessAgreesWithNobodyAndAFailureEndsTheJob) {
    ModelState &state = ModelState::Instance();
    state.timestep = 2.0;
    model.processorCount = 1;
    CurrentCyclePhases().agreeTimestep(state);
    EXPECT_TRUE(AgreeSolveStop(true));
    EXPECT_EQ(state.timestep, 2.0);
    EXPECT_TRUE(transport.calls.empty());
    model.processorCount = 2;
    CommandLine line("");
    try {
        throw TVRExcept("commBuf overflow");
    } catch (const TVRExcept &) {
        EXPECT_THROW(AbortBrickJob(line.console), std::string);
    }
    EXPECT_EQ(line.terminal.output, "*** commBuf overflow\n");
}

} // namespace model2d
