/*
 * Passes the kernel's MPI requests on to the installed mode object. Except for StartMpi, which
 * needs a mode that is not yet active, the functions reach it through Active. Without an active
 * mode, the banner, sharing and shutdown do nothing, while MpiCommand raises an error and PrintMpi
 * writes a warning.
 */
#include "kernel/process/MpiMode.h"

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/system/MpiProcess.h"

#include <iomanip>

namespace {
const GeneralMessage MpiNotActivatedText("MPI not activated");
const GeneralMessage BannerText("*  MPI activated with %1 processes                      *");
const GeneralMessage InformationText("MPI Information ... ");
const GeneralMessage HeaderText("   status         this process     root process   \n"
                                "---------------- ---------------- ----------------\n");

// Null both before the start and when no mode is installed, so callers need one test only.
MpiMode *Active() { return MpiState().active ? MpiMode::Current() : nullptr; }
} // namespace

MpiMode *&MpiMode::Current() {
    static MpiMode *current = nullptr;
    return current;
}

void StartMpi(int argc, char **argv) {
    // A second call after a successful start is passed over, as the state is then active.
    if (MpiMode::Current() && !MpiState().active)
        MpiMode::Current()->Start(argc, argv);
}

void MpiBannerLine(Console &console) {
    if (MpiMode *mode = Active())
        console.WriteNoticeLine(
            FormatMessageArgs(BannerText.Text(), IntToString(mode->Size()).Text()).Text());
}

void MpiCommand(Command &command, InputStack &input, Console &console) {
    MpiMode *mode = Active();
    if (!mode)
        throw TVRExcept(MpiNotActivatedText.Text());
    mode->Command(command, input, console);
}

void PrintMpi(Console &console) {
    if (!Active()) {
        console.WriteWarningLine(MpiNotActivatedText.Text());
        return;
    }
    const MpiProcessState &state = MpiState();
    console << InformationText.Text() << '\n';
    console << HeaderText.Text();
    console.SetPageHeader(String(HeaderText.Text()));
    // The status is a plain 1 because an inactive MPI has already returned above.
    console << std::setw(16) << 1 << ' ' << std::setw(16) << state.rank << ' ' << std::setw(16) << state.root
            << '\n';
}

void MpiShareDurv(const String &name, const DurvValue &value) {
    if (MpiMode *mode = Active())
        mode->ShareDurv(name, value);
}

void MpiShutdown(int code) {
    if (MpiMode *mode = Active())
        mode->Shutdown(code);
}

int MpiLowestFailedRank(bool failed) {
    MpiMode *mode = Active();
    if (!mode)
        return -1;
    const int size = mode->Size();
    // A rank that succeeded offers the job size, which is above every rank number. With 4 ranks
    // and failures on 1 and 3 the minimum of 4, 1, 4, 3 is 1; with no failure it is 4, answered as
    // -1.
    const int lowest = mode->Minimum(failed ? MpiState().rank : size);
    return lowest < size ? lowest : -1;
}

void MpiCheck(int code) {
    if (code == 0)
        return;
    if (MpiMode *mode = Active())
        throw TVRExcept(mode->ErrorText(code).Text());
    throw TVRExcept(MpiNotActivatedText.Text());
}
