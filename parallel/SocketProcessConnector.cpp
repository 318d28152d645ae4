#include "parallel/SocketProcessConnector.h"

#include "kernel/app/MainWindowTitle.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/Message.h"
#include "kernel/process/ProcessComm.h"
#include "parallel/ClientInput.h"
#include "parallel/SocketProcessLink.h"
#include "parallel/Spinner.h"
#include "platform/sys/SysConnectionOwner.h"
#include "sockwire/Socket.h"

#include <chrono>
#include <thread>

#include <unistd.h>

namespace {

const GeneralMessage ConnectingToMasterText("Connecting to master process on host '%1' ...");
const GeneralMessage ConnectedToMasterText("Connected to master process");
const GeneralMessage WaitingText("Waiting for connection ...");
const GeneralMessage ConnectedToProcessText("Connected to process %1 on host '%2'");
const GeneralMessage ConnectingToClientText("Connecting to client process %1 on host '%2' ...");
const GeneralMessage ConnectedText("Connected");
const GeneralMessage WaitingForClientText("Waiting for connection from client process %1 on host '%2' ...");
const GeneralMessage ConnectedToClientText("Connected to client %1");
const GeneralMessage MasterRoleText("Master");
const GeneralMessage ClientRoleText("Client ");
const ErrorMessage ForeignPeerText("Connection from a process of another user refused");
const ErrorMessage ForeignProcessText("Process %1 belongs to another user: connection refused");

constexpr char LocalAddress[] = "127.0.0.1";
// A host name longer than this is no host name.
constexpr std::int32_t MaxHostNameLength = 1023;

ProcessChannel &Channel() { return ProcessChannel::Instance(); }

// A group formed without "parallel master" stays on this machine's loopback address.
const char *AddressOf(const String &host) { return Channel().MasterGiven() ? host.Text() : LocalAddress; }

String Formatted(const GeneralMessage &message, const String &a1, const String &a2 = String()) {
    return FormatMessageArgs(message.Text(), a1.Text(), a2.Text());
}

void EncodeI32(std::uint8_t *bytes, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

std::int32_t DecodeI32(const std::uint8_t *bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(bytes[i]) << (8 * i);
    return std::int32_t(value);
}

// ESC during a wait of the start fails the start (whose failure ends the step's line).
void TurnOrStop(Console &console, Spinner &spinner) {
    if (console.EscPressed()) {
        console.GetKey();
        throw ConnectCommExcept(0);
    }
    spinner.Turn();
}

// True while a step's line waits for its end.
bool &StepOpen() {
    static bool open = false;
    return open;
}

String &StepText() {
    static String text;
    return text;
}

void WriteStep(Console &console, const String &text) {
    console << text;
    console.flush();
    StepOpen() = true;
    StepText() = text;
}

void WriteDone(Console &console, const String &text) {
    console << '\n' << text << '\n';
    console.flush();
    StepOpen() = false;
}

// A start that fails ends the line of its step, so that the error line stands on its own.
void EndOpenStep(Console &console) {
    if (!StepOpen())
        return;
    console << '\n';
    console.flush();
    StepOpen() = false;
}

// A refused peer while a step waits: the refusal stands on a line of its own, and the step, which
// goes on waiting, is shown again.
void ReportRefusal(Console &console, const char *text, bool error) {
    const bool open = StepOpen();
    EndOpenStep(console);
    if (error)
        console.WriteErrorLine(text);
    else
        console.WriteWarningLine(text);
    if (open)
        WriteStep(console, StepText());
}

// A local group takes only peers of this user: anyone else on the machine could reach its ports,
// join it and receive every command, or listen first and pose as its master. The owner of the other
// end is the kernel's; nothing on the wire changes.
bool PeerOfThisUser(const Socket &socket) {
    if (Channel().MasterGiven())
        return true;
    unsigned owner = 0;
    return SysLocalPeerOwner(socket.Handle(), owner) && owner == geteuid();
}

// The peer's host name, a data packet; empty (the connection dropped) when none came in time.
bool ReceiveHostName(ProcessLink &link, String &name) {
    const PacketHeader header = ReadPacketHeader(link, SocketProcessConnector::PeerMilliseconds);
    if (header.type == 0)
        return false;
    if (header.type != PacketType::Data || header.length > MaxHostNameLength)
        throw IDCommExcept(header.type);
    char text[MaxHostNameLength + 1] = {};
    if (header.length > 0 &&
        link.Receive(text, std::uint32_t(header.length), SocketProcessConnector::PeerMilliseconds) == 0)
        return false;
    name = String(text, unsigned(header.length));
    return true;
}

void StopListening() {
    try {
        Socket::StopListening();
    } catch (const SocketExcept &) {
        // The listener is gone either way; the failure that ended the start is the one to report.
    }
}

// A failed start stops listening and leaves the group inactive; the connections already made stay
// until "parallel end".
void Abandon(Console &console) {
    EndOpenStep(console);
    StopListening();
    Channel().SetActive(false);
}

} // namespace

void SocketProcessConnector::Connect(std::int32_t kind, InputStack &input, Console &console) {
    try {
        Start(kind, input, console);
    } catch (const SocketExcept &e) {
        Abandon(console);
        throw TVRExcept(e.what());
    } catch (...) {
        Abandon(console);
        throw;
    }
}

void SocketProcessConnector::Start(std::int32_t kind, InputStack &input, Console &console) {
    ProcessChannel &channel = Channel();
    if (channel.Active())
        ThrowAlreadyActive();
    const std::int32_t self = channel.Number();
    if (self == 0 && channel.Count() < ProcessChannel::MinProcesses)
        ThrowIllegalCount();
    if (self < 0)
        throw ProcessCommExcept(self);
    if (channel.MasterHost().IsEmpty())
        channel.SetMasterHost(String(Socket::GetHostName()), false);
    Spinner spinner(console);
    if (self > 0)
        ConnectToMaster(console, spinner);
    else
        AcceptClients(console, spinner);
    channel.SetActive(true);
    ShareHostNames();
    // Kinds 1 and 2 also link every client to its neighbours.
    if (self > 0 && (kind == 1 || kind == 2))
        LinkNeighbours(console, spinner);
    if (self == 0) {
        echo_ = std::make_unique<CommandEcho>();
        input.SubscribeLine(*echo_, 0);
    } else {
        input.SetConsoleSource(new ClientInput);
    }
    SetMainWindowTitle(GroupTitle());
    ParallelNotifier().Fire(0, nullptr);
}

void SocketProcessConnector::ConnectToMaster(Console &console, Spinner &spinner) {
    ProcessChannel &channel = Channel();
    channel.OpenEntries(1);
    channel.SetCount(1);
    WriteStep(console, Formatted(ConnectingToMasterText, channel.MasterHost()));
    while (!ConnectToProcess(0, channel.MasterHost(), TryMilliseconds))
        TurnOrStop(console, spinner);
    const std::int32_t count = CommReceiveInt(0);
    if (count < ProcessChannel::MinProcesses || count > ProcessChannel::MaxProcesses)
        ThrowIllegalCount();
    if (channel.Number() >= count)
        throw ProcessCommExcept(channel.Number());
    // The connection to the master moves into the group's full set of entries.
    std::unique_ptr<ProcessLink> master = channel.TakeLink(0);
    channel.OpenEntries(count);
    channel.SetCount(count);
    channel.SetLink(0, std::move(master));
    channel.SetHostName(channel.Number(), String(Socket::GetHostName()));
    spinner.Erase();
    WriteDone(console, String(ConnectedToMasterText.Text()));
}

void SocketProcessConnector::AcceptClients(Console &console, Spinner &spinner) {
    ProcessChannel &channel = Channel();
    const std::int32_t count = channel.Count();
    channel.OpenEntries(count);
    channel.SetHostName(0, String(Socket::GetHostName()));
    Listen(0);
    for (std::int32_t k = 1; k < count; ++k) {
        WriteStep(console, String(WaitingText.Text()));
        std::int32_t h;
        while ((h = AcceptProcess(TryMilliseconds, console)) < 0)
            TurnOrStop(console, spinner);
        ProcessComm::SendInt(h, &count);
        CommFlush(h);
        spinner.Erase();
        WriteDone(console, Formatted(ConnectedToProcessText, IntToString(h), channel.HostName(h)));
    }
    Socket::StopListening();
}

// Every process learns the host names of all, in process order.
void SocketProcessConnector::ShareHostNames() {
    ProcessChannel &channel = Channel();
    if (channel.Number() > 0) {
        for (std::int32_t i = 0; i < channel.Count(); ++i)
            channel.SetHostName(i, CommReceiveString(0));
        return;
    }
    for (std::int32_t i = 0; i < channel.Count(); ++i)
        CommSendString(AllClients, channel.HostName(i));
    CommFlush(AllClients);
}

// Client k links to client k - 1 and then waits for client k + 1, so the links form in order.
void SocketProcessConnector::LinkNeighbours(Console &console, Spinner &spinner) {
    ProcessChannel &channel = Channel();
    const std::int32_t self = channel.Number();
    if (self > 1) {
        const String &host = channel.HostName(self - 1);
        WriteStep(console, Formatted(ConnectingToClientText, IntToString(self - 1), host));
        while (!ConnectToProcess(self - 1, host, TryMilliseconds))
            TurnOrStop(console, spinner);
        spinner.Erase();
        WriteDone(console, String(ConnectedText.Text()));
    }
    if (self < channel.Count() - 1) {
        Listen(self);
        WriteStep(console,
                  Formatted(WaitingForClientText, IntToString(self + 1), channel.HostName(self + 1)));
        std::int32_t h;
        while ((h = AcceptProcess(TryMilliseconds, console)) < 0)
            TurnOrStop(console, spinner);
        spinner.Erase();
        WriteDone(console, Formatted(ConnectedToClientText, IntToString(h)));
        Socket::StopListening();
    }
}

void SocketProcessConnector::Listen(std::int32_t process) {
    if (Channel().MasterGiven())
        Socket::Listen(BasePort + process);
    else
        Socket::Listen(BasePort + process, LocalAddress);
}

void SocketProcessConnector::Disconnect(InputStack &input, Console &) {
    ParallelNotifier().Fire(1, nullptr);
    if (echo_)
        echo_.reset();
    else if (IsSlave())
        input.SetConsoleSource(nullptr);
    Channel().CloseEntries();
    SetMainWindowTitle(String(ProgramName()) + " " + ReleaseKindText());
    Channel().SetActive(false);
}

std::int32_t SocketProcessConnector::AcceptProcess(std::uint32_t timeout, Console &console) {
    ProcessChannel &channel = Channel();
    Socket socket(1);
    if (!socket.GetConnection(timeout))
        return -1;
    if (!PeerOfThisUser(socket)) {
        ReportRefusal(console, ForeignPeerText.Text(), true);
        return -1;
    }
    std::uint8_t bytes[4];
    // A peer that stays silent is dropped, and accepting goes on.
    if (socket.Receive(bytes, 4, 4, 0, PeerMilliseconds) == 0)
        return -1;
    const std::int32_t n = DecodeI32(bytes);
    socket.ID(std::uint32_t(n));
    // So is a stray connection announcing a number the group cannot take; the real peer may follow.
    if (n < 0 || n >= channel.Count() || n == channel.Number() || channel.LinkActive(n)) {
        const ProcessCommExcept refused(n);
        ReportRefusal(console, LastErrorText(), false);
        return -1;
    }
    auto link = std::make_unique<SocketProcessLink>(socket);
    String name;
    if (!ReceiveHostName(*link, name))
        return -1;
    socket.Name(name.Text());
    channel.SetLink(n, std::move(link));
    channel.SetHostName(n, name);
    return n;
}

bool SocketProcessConnector::ConnectToProcess(std::int32_t process, const String &host, std::uint32_t wait) {
    ProcessChannel &channel = Channel();
    if (process < 0 || process >= channel.Count())
        throw ProcessCommExcept(process);
    if (channel.LinkActive(process))
        return true;
    Socket socket(1);
    socket.ID(std::uint32_t(process));
    if (!socket.Connect(AddressOf(host), BasePort + process, wait)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        return false;
    }
    if (!PeerOfThisUser(socket)) {
        socket.Close();
        throw TVRExcept(FormatMessageArgs(ForeignProcessText.Text(), IntToString(process).Text()).Text());
    }
    channel.SetLink(process, std::make_unique<SocketProcessLink>(socket));
    std::uint8_t bytes[4];
    EncodeI32(bytes, channel.Number());
    channel.Link(process)->Send(bytes, 4);
    CommSendString(process, String(Socket::GetHostName()));
    CommFlush(process);
    return true;
}

String SocketProcessConnector::GroupTitle() {
    const std::int32_t self = ProcessId();
    const String role =
        self == 0 ? String(MasterRoleText.Text()) : String(ClientRoleText.Text()) + IntToString(self);
    return String(ProgramName()) + " " + ReleaseKindText() + " " + role;
}
