/*
 * Checks how the ranks of a two-process brick job settle the timestep, the end of a solve and a
 * stop key, without starting real processes. The fixture puts a RecordingTransport in place of the
 * current one, marks MPI as active and makes this process rank 1. A test sets what the other ranks
 * would answer, calls the cycle function, and compares the result and the recorded calls.
 * Transport and MPI state are global, so both are put back afterwards.
 */
#include "kernel/core/TVRExcept.h"
#include "kernel/system/MpiProcess.h"
#include "model/brick/BrickModel.h"
#include "model/brick/BrickTransport.h"
#include "model/cycle/CycleServices.h"
#include "model/module/ModelServices.h"
#include "tests/model/CommandLine.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/brick/RecordingTransport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// The cycle's agreements between the ranks of a multi-processor brick model, over a transport that
// records what the cycle asks of it.
namespace {

class BrickJobTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        previous = BrickTransport::Current();
        BrickTransport::Current() = &transport;
        saved = MpiState();
        MpiProcessState state = saved;
        state.active = true;
        SetMpiState(state);
        ModelState &model = ModelState::Instance();
        model.brickModel = NewBrickModel();
        model.brickModel->processorCount = 2;
        model.brickModel->ownRank = 1;
        model.brickOn = 1;
    }
    void TearDown() override {
        // The global transport pointer must be reset here, because it points at a member that dies
        // with the fixture.
        SetMpiState(saved);
        BrickTransport::Current() = previous;
        ModelFixture::TearDown();
    }

    RecordingTransport transport;
    BrickTransport *previous = nullptr;
    MpiProcessState saved;
};

} // namespace

TEST_F(BrickJobTest, TheRanksAgreeOnTheTimestepTheKeyAndTheEndOfSolve) {
    ModelState &state = ModelState::Instance();
    state.timestep = 2.0;
    transport.othersTimestep = 0.5;
    AgreeTimestep(state);
    // The smaller timestep wins, 0.5 over 2.0. Stopping needs every rank's consent, so one refusal
    // turns this rank's true into false.
    EXPECT_EQ(state.timestep, 0.5);
    transport.othersStop = false;
    EXPECT_FALSE(AgreeSolveStop(true));
    int key = 0;
    ExchangeGoOn(key);
    EXPECT_EQ(key, 0);
    transport.rootKey = 27;
    // The root's key is stored in the caller's variable before the interrupt is thrown, so it can
    // still be read afterwards.
    EXPECT_THROW(ExchangeGoOn(key), ESCInterrupt);
    EXPECT_EQ(key, 27);
    // Only the root broadcasts the key after its own ESC.
    SendStopToClients(27);
    state.brickModel->ownRank = 0;
    SendStopToClients(32);
    // The two broadcasts of 0 come from the ExchangeGoOn calls, where rank 1 offers its own key of
    // 0. Its SendStopToClients(27) leaves no entry; only the call made as rank 0 does.
    EXPECT_EQ(transport.calls, (std::vector<std::string>{"minimum", "all", "broadcast 0 from 0",
                                                         "broadcast 0 from 0", "broadcast 32 from 0"}));
}

TEST_F(BrickJobTest, OneProcessOrNoMultiProcessorFlagAgreesWithNobody) {
    ModelState &state = ModelState::Instance();
    state.timestep = 2.0;
    // Either condition alone must switch the exchange off: first a single processor with the flag
    // on, then two processors with it off. The rank's own values then stand.
    state.brickModel->processorCount = 1;
    AgreeTimestep(state);
    state.brickModel->processorCount = 2;
    state.brickOn = 0;
    AgreeTimestep(state);
    EXPECT_TRUE(AgreeSolveStop(true));
    EXPECT_EQ(state.timestep, 2.0);
    EXPECT_TRUE(transport.calls.empty());
}

TEST_F(BrickJobTest, AFailureDuringARunWritesItsLineAndEndsTheJob) {
    CommandLine line("");
    try {
        throw TVRExcept("something failed");
    } catch (const TVRExcept &) {
        // Called inside the handler, while the failure is still being handled, and given only the
        // console. It leaves by throwing a std::string, which a handler for TVRExcept does not
        // catch.
        EXPECT_THROW(AbortBrickJob(line.console), std::string);
    }
    EXPECT_EQ(line.terminal.output, "*** something failed\n");
}
