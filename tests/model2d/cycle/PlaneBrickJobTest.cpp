#include "model/cycle/CyclePhases.h"
#include "model/cycle/CycleServices.h"
#include "model/cycle/ModelState.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/cycle/CyclePasses.h"
#include "tests/model/brick/multi/RecordingJob.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

// grn2d's cycle agrees with the other ranks of its brick model's MPI job as grn3d's does: the job is
// the plane's brick model's.
namespace model2d {

namespace {

class PlaneBrickJobTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        SetCyclePhases(PlaneCyclePhases());
        ModelState::Instance().brickOn = 1;
        model.processorCount = 2;
        model.root = 1;
        model.ownRank = 0;
        BrickModel::Current() = &model;
    }
    void TearDown() override {
        BrickModel::Current() = nullptr;
        SetCyclePhases(SpaceCyclePhases());
        PlaneFixture::TearDown();
    }

    BrickModel model;
    RecordingJob job;
};

} // namespace

// The root is rank 1 here.
TEST_F(PlaneBrickJobTest, TheRanksAgreeOnTheTimestepTheKeyAndTheEndOfSolve) {
    job.ExpectTheRanksAgree(model, CurrentCyclePhases().agreeTimestep);
}

TEST_F(PlaneBrickJobTest, OneProcessAgreesWithNobodyAndAFailureEndsTheJob) {
    ModelState &state = ModelState::Instance();
    state.timestep = 2.0;
    model.processorCount = 1;
    CurrentCyclePhases().agreeTimestep(state);
    EXPECT_TRUE(AgreeSolveStop(true));
    EXPECT_EQ(state.timestep, 2.0);
    EXPECT_TRUE(job.transport.calls.empty());
    model.processorCount = 2;
    RecordingJob::ExpectAFailureEndsTheJob("commBuf overflow");
}

} // namespace model2d
