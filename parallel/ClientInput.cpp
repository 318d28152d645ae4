#include "parallel/ClientInput.h"

#include "kernel/app/Kernel.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/Message.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/process/ProcessConnector.h"
#include "parallel/Spinner.h"

namespace {

const KeywordPlain QuitLine("quit");

constexpr std::uint32_t LineCapacity = 1024;

// The group ends as "parallel end" ends it (which deletes the client's input sources), and the
// program with the error line and code 1: without its master a client has nothing left to run. The
// line is not written twice: the last error raised may have been this loss, met at the barrier.
[[noreturn]] void EndWithoutMaster(Console &console) {
    const String reported(LastErrorText());
    DisconnectProcesses(*InputStack::Instance(), console);
    const ConnectCommExcept lost(0);
    if (reported.Compare(String(LastErrorText())) != 0)
        console.WriteErrorLine(LastErrorText());
    Kernel::Instance()->Exit(1);
}

} // namespace

String ClientInput::ReadLine(String &line, const String &, bool *generated) {
    if (generated)
        *generated = true;
    Console &console = *Console::Instance();
    Spinner spinner(console);
    char text[LineCapacity];
    PacketHeader header;
    while ((header = CommReceive(0, text, LineCapacity, true, PollMilliseconds)).type == 0) {
        if (!ProcessChannel::Instance().LinkActive(0))
            EndWithoutMaster(console);
        if (console.EscPressed()) {
            line = String(QuitLine.Text());
            return line;
        }
        spinner.Turn();
    }
    spinner.Erase();
    line = String(text, unsigned(header.length));
    return line;
}

String ClientInput::Name(String &out) {
    out = String(SourceName);
    return out;
}
