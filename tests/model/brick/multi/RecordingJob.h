#pragma once

#include "kernel/core/TVRExcept.h"
#include "kernel/system/MpiProcess.h"
#include "model/brick/multi/BrickTransport.h"
#include "model/cycle/CycleServices.h"
#include "model/cycle/ModelState.h"
#include "tests/model/CommandLine.h"
#include "tests/model/brick/multi/RecordingTransport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// While it lives, this process is a rank of an MPI job of two whose brick transport is a
// RecordingTransport; both programs' cycles agree with the other rank through it.
class RecordingJob {
public:
    RecordingJob() : previous(BrickTransport::Current()), saved(MpiState()) {
        BrickTransport::Current() = &transport;
        MpiProcessState mpi = saved;
        mpi.active = true;
        SetMpiState(mpi);
    }
    ~RecordingJob() {
        SetMpiState(saved);
        BrickTransport::Current() = previous;
    }
    RecordingJob(const RecordingJob &) = delete;
    RecordingJob &operator=(const RecordingJob &) = delete;

    // What a cycle asks of the other rank and makes of its answers, on a rank of `model`'s job of two
    // that is not its root: the smaller timestep of the two, solve ending only where both end, the
    // root's key breaking the cycle; then only the root, made so, broadcasts its own key. `agree` is
    // the program's timestep agreement.
    template <class Model> void ExpectTheRanksAgree(Model &model, void (*agree)(ModelState &)) {
        ASSERT_NE(model.ownRank, model.root);
        ModelState &state = ModelState::Instance();
        state.timestep = 2.0;
        transport.othersTimestep = 0.5;
        agree(state);
        EXPECT_EQ(state.timestep, 0.5);
        transport.othersStop = false;
        EXPECT_FALSE(AgreeSolveStop(true));
        int key = 0;
        ExchangeGoOn(key);
        EXPECT_EQ(key, 0);
        transport.rootKey = 27;
        EXPECT_THROW(ExchangeGoOn(key), ESCInterrupt);
        EXPECT_EQ(key, 27);
        SendStopToClients(27);
        model.ownRank = model.root;
        SendStopToClients(32);
        const std::string root = " from " + std::to_string(model.root);
        EXPECT_EQ(transport.calls, (std::vector<std::string>{"minimum", "all", "broadcast 0" + root,
                                                             "broadcast 0" + root, "broadcast 32" + root}));
    }

    // A failure during a run of the job writes its line and ends the job.
    static void ExpectAFailureEndsTheJob(const char *failure) {
        CommandLine line("");
        try {
            throw TVRExcept(failure);
        } catch (const TVRExcept &) {
            EXPECT_THROW(AbortBrickJob(line.console), std::string);
        }
        EXPECT_EQ(line.terminal.output, std::string("*** ") + failure + "\n");
    }

    RecordingTransport transport;

private:
    BrickTransport *previous;
    MpiProcessState saved;
};
