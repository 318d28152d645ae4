// One rank of a job of two in which rank 0 distributes a brick no sender could mean: a ball count of
// -1 ("count") or a sibling outside the balls ("sibling"). Rank 1 must refuse it with its error
// line and end the job; the test that starts this program checks both through mpirun.
#include "apps/BrickMpiTransport.h"
#include "kernel/console/Console.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/MpiMode.h"
#include "kernel/system/MpiProcess.h"
#include "model/brick/BrickModel.h"
#include "parallel/OpenMpiMode.h"
#include "platform/console/ConsoleTerminal.h"
#include "tests/model/brick/MatrixBrick.h"

#include <mpi.h>

#include <string>

int main(int argc, char **argv) {
    static OpenMpiMode mode;
    MpiMode::Current() = &mode;
    static BrickMpiTransport transport;
    BrickTransport::Current() = &transport;
    StartMpi(argc, argv);
    const std::string fault = argc > 1 ? argv[1] : "";
    ConsoleTerminal terminal;
    Console console(&terminal);
    BrickModel model;
    if (MpiState().rank == 0) {
        MakeMatrixBrick(model, 1, 1, 1.0, 1.0);
        if (fault == "count")
            model.ballCount = -1;
        else
            model.balls[1].siblings = {7};
    }
    try {
        model.MakeMultiProcessor(console, Vector3D());
    } catch (const TVRExcept &) {
        console.WriteErrorLine(LastErrorText());
    }
    // The root waits here until the refusing rank ends the job.
    MPI_Barrier(MPI_COMM_WORLD);
    MpiShutdown(0);
    return 0;
}
