/*
 * Checks when a brick model's cycle consults the other rank and what it does with the answers. The
 * fixture puts a two-processor model into ModelState, while its RecordingJob stands in for the MPI
 * job and logs the calls.
 */
#include "model/brick/BrickModel.h"
#include "model/cycle/CycleServices.h"
#include "model/module/ModelServices.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/brick/multi/RecordingJob.h"

#include <gtest/gtest.h>

// The cycle's agreements between the ranks of a multi-processor brick model, over a transport that
// records what the cycle asks of it.
namespace {

class BrickJobTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        ModelState &model = ModelState::Instance();
        model.brickModel = NewBrickModel();
        model.brickModel->processorCount = 2;
        // The shared agreement check needs a rank that is not the root.
        model.brickModel->ownRank = 1;
        model.brickOn = 1;
    }

    RecordingJob job;
};

} // namespace

TEST_F(BrickJobTest, TheRanksAgreeOnTheTimestepTheKeyAndTheEndOfSolve) {
    job.ExpectTheRanksAgree(*ModelState::Instance().brickModel, AgreeTimestep);
}

TEST_F(BrickJobTest, OneProcessOrNoMultiProcessorFlagAgreesWithNobody) {
    ModelState &state = ModelState::Instance();
    // Had the ranks agreed, the transport's default of 1.0 would have replaced this larger step.
    state.timestep = 2.0;
    state.brickModel->processorCount = 1;
    AgreeTimestep(state);
    state.brickModel->processorCount = 2;
    state.brickOn = 0;
    AgreeTimestep(state);
    EXPECT_TRUE(AgreeSolveStop(true));
    EXPECT_EQ(state.timestep, 2.0);
    EXPECT_TRUE(job.transport.calls.empty());
}

// The transport's Abort throws a string, which lets the test outlive the job's end.
TEST_F(BrickJobTest, AFailureDuringARunWritesItsLineAndEndsTheJob) {
    RecordingJob::ExpectAFailureEndsTheJob("something failed");
}
