/*
 * Checks the parallel settings and keeps them in one static record. TheParallelSettings refers to
 * that same record, so a reference held by a caller shows later changes. A rejected value raises
 * before the assignment and leaves the earlier setting in place.
 */
#include "kernel/process/ParallelSetup.h"

#include "kernel/core/Message.h"

namespace {

const ErrorMessage IllegalProcessText("Illegal or unexpected process ID (%1)");
const ErrorMessage IllegalCountText("Illegal number of processes specified");

constexpr std::int32_t MinProcesses = 2;
constexpr std::int32_t MaxProcesses = 50;

ParallelSettings &Settings() {
    static ParallelSettings settings;
    return settings;
}

} // namespace

ProcessCommExcept::ProcessCommExcept(std::int32_t process)
    : CommExcept(FormatMessageArgs(IllegalProcessText.Text(), IntToString(process).Text()).Text()) {}

const ParallelSettings &TheParallelSettings() { return Settings(); }

void SetProcessId(std::int32_t number) {
    // Zero passes, and the number is not compared with the process count.
    if (number < 0)
        throw ProcessCommExcept(number);
    Settings().processNumber = number;
}

void SetProcessCount(std::int32_t count) {
    // Both limits are allowed: 2 and 50 pass, 1 and 51 raise.
    if (count < MinProcesses || count > MaxProcesses)
        throw CommExcept(IllegalCountText.Text());
    Settings().processCount = count;
}

void SetMasterHost(const String &host) { Settings().masterHost = host; }

void DisconnectProcesses(Kernel &, InputStack &, Console &) {}
