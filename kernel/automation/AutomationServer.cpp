/*
 * Passes work between the endpoint's threads, which enter through Request and Closed, and the main
 * thread, which waits in AwaitClient and TakeCommand. A client opens a callback, creates an
 * instance, then attaches its plot callback and after it its terminal callback, which wakes the
 * main thread. A submitted line goes into the single command buffer once that is free; after the
 * client has its answer, commandReady lets TakeCommand copy the line out and free the buffer for
 * the next one.
 */
#include "kernel/automation/AutomationServer.h"

#include "kernel/app/AutomationClient.h"
#include "kernel/app/PlotClient.h"
#include "kernel/automation/AutomationText.h"
#include "kernel/console/Console.h"

namespace {

// Waits are cut into slices of this length so that their loops notice a stop, a detached client or
// a replaced hand-off even when no event is set.
constexpr int PollMilliseconds = 100;
// A command converted into the server's buffer must leave room for its terminator.
constexpr std::size_t CommandBufferSize = 1024;

const char *const UnknownInterface = "{00000000-0000-0000-C000-000000000046}";
const char *const DispatchInterface = "{00020400-0000-0000-C000-000000000046}";

} // namespace

AutomationServer::AutomationServer(Console &console, Identity identity)
    : console(console), identity(std::move(identity)) {}

// Stop runs before the members are destroyed, so the console and the attached client pointers are
// reset while the terminal and clients they refer to still exist.
AutomationServer::~AutomationServer() { Stop(); }

bool AutomationServer::Start() { return endpoint.Open(identity.name); }

void AutomationServer::WaitForFirstAttach() {
    // Must exist before AwaitClient, which hands it the plot callback.
    plotClient = std::make_unique<ComPlotClient>(*this);
    if (!AwaitClient())
        return;
    previous = console.SetTerminal(&terminal);
    installed = true;
}

std::shared_ptr<AutomationConnection> AutomationServer::AwaitClient() {
    std::shared_ptr<AutomationConnection> callback;
    // The slot decides, not the event: a client may have attached and gone again before this
    // thread woke.
    while (!(callback = TerminalCallback())) {
        if (stopping)
            return nullptr;
        clientAttached.WaitFor(PollMilliseconds);
    }
    // A client already being served skips this; a different connection gets the plot client and
    // automation client set up anew.
    if (callback != served) {
        served = callback;
        plotClient->Serve(PlotCallback());
        AutomationClient::Attach(&client);
        // Without a plot callback the views draw as without a client.
        PlotClient::Attach(plotClient->Connected() ? plotClient.get() : nullptr);
    }
    return callback;
}

void AutomationServer::RestoreTerminal() {
    // Makes a repeated call harmless, as when Stop is called and the destructor calls it again.
    if (!installed)
        return;
    console.SetTerminal(previous);
    AutomationClient::Attach(nullptr);
    PlotClient::Attach(nullptr);
    installed = false;
}

void AutomationServer::Stop() {
    // Set before the endpoint closes, so that the loops in Submit, TakeCommand and AwaitClient end
    // at their next check.
    stopping = true;
    endpoint.Close();
    RestoreTerminal();
}

// The shared copy keeps the events alive for a waiting thread even when CreateInstance replaces
// the hand-off meanwhile.
std::shared_ptr<AutomationServer::HandOff> AutomationServer::CurrentHandOff() {
    std::lock_guard lock(mutex);
    return handOff;
}

std::shared_ptr<AutomationConnection> AutomationServer::TerminalCallback() {
    std::lock_guard lock(mutex);
    return terminalCallback;
}

std::shared_ptr<AutomationConnection> AutomationServer::PlotCallback() {
    std::lock_guard lock(mutex);
    return plotCallback;
}

bool AutomationServer::TakeCommand(std::string &line, const std::shared_ptr<AutomationConnection> &callback) {
    while (TerminalCallback() == callback && !stopping) {
        // Fetched anew each round, because a new client may have brought a fresh hand-off since
        // the last wait.
        const std::shared_ptr<HandOff> current = CurrentHandOff();
        if (!current->commandReady.WaitFor(PollMilliseconds))
            continue;
        {
            std::lock_guard lock(mutex);
            line = commandBuffer;
        }
        // Set after the line is copied, since a waiting Submit may overwrite the buffer from here
        // on.
        current->bufferFree.Set();
        return true;
    }
    return false;
}

// Answers false, without replying, for an unknown operation or a payload that does not read
// completely; a refused but well-formed request gets a reply with an error result. Each case reads
// its whole payload before it changes anything.
bool AutomationServer::Request(const std::shared_ptr<AutomationConnection> &connection, std::uint32_t op,
                               WireReader &payload) {
    const auto operation = static_cast<WireOp>(op);
    std::int32_t result = WireResult::Ok;
    std::uint32_t value = 0;
    bool instance = false;
    {
        // Looked up in a scope of its own, because several cases lock the same mutex again and it
        // is not recursive.
        std::lock_guard lock(mutex);
        instance = instances.count(connection->Id()) != 0;
    }
    switch (operation) {
    case WireOp::OpenCallback: {
        if (!payload.Complete())
            return false;
        std::lock_guard lock(mutex);
        callbacks[connection->Id()] = connection;
        // The client later passes this id in its attach requests to say which connection takes the
        // callbacks.
        value = connection->Id();
        break;
    }
    case WireOp::CreateInstance: {
        const bool aggregate = payload.U32() != 0;
        const std::string iid = payload.Text();
        if (!payload.Complete())
            return false;
        result = CreateInstance(*connection, aggregate, iid);
        value = result == WireResult::Ok ? connection->Id() : 0;
        break;
    }
    case WireOp::QueryInterface: {
        const std::string iid = payload.Text();
        if (!payload.Complete())
            return false;
        result = instance && KnownInterface(iid) ? WireResult::Ok : WireResult::NoInterface;
        break;
    }
    case WireOp::SubmitCommand: {
        const std::string text = payload.Text();
        if (!payload.Complete())
            return false;
        std::shared_ptr<HandOff> taken;
        result = instance ? Submit(*connection, text, taken) : WireResult::Unexpected;
        // The answer goes out before the main thread may run the line: a "quit" would otherwise end
        // the program before the client heard that its line was taken.
        connection->Answer(result, value);
        if (taken)
            taken->commandReady.Set();
        return true;
    }
    case WireOp::AttachTerminal:
    case WireOp::DetachTerminal:
    case WireOp::AttachPlot:
    case WireOp::DetachPlot: {
        const std::uint32_t id = payload.U32();
        if (!payload.Complete())
            return false;
        const bool terminalSlot = operation == WireOp::AttachTerminal || operation == WireOp::DetachTerminal;
        const bool attach = operation == WireOp::AttachTerminal || operation == WireOp::AttachPlot;
        // Attach and Detach take no lock themselves; this one covers the slot and the callback
        // map.
        std::lock_guard lock(mutex);
        std::shared_ptr<AutomationConnection> &slot = terminalSlot ? terminalCallback : plotCallback;
        result = !instance ? WireResult::Unexpected : attach ? Attach(slot, id) : Detach(slot, id);
        value = result == WireResult::Ok && attach ? id : 0;
        // A plot attach wakes nobody: AwaitClient picks the plot callback up when the terminal
        // arrives.
        if (result == WireResult::Ok && operation == WireOp::AttachTerminal)
            clientAttached.Set();
        break;
    }
    case WireOp::PostKey: {
        const std::uint16_t key = payload.U16();
        if (!payload.Complete())
            return false;
        result = instance ? PostKey(key) : WireResult::Unexpected;
        break;
    }
    default:
        return false;
    }
    connection->Answer(result, value);
    return true;
}

bool AutomationServer::KnownInterface(const std::string &iid) const {
    return iid == UnknownInterface || iid == DispatchInterface || iid == identity.interfaceId;
}

std::int32_t AutomationServer::CreateInstance(AutomationConnection &connection, bool aggregate,
                                              const std::string &iid) {
    if (aggregate)
        return WireResult::NoAggregation;
    if (!KnownInterface(iid))
        return WireResult::NoInterface;
    std::lock_guard lock(mutex);
    // A new client starts with a fresh hand-off; while a terminal is attached its commands may be
    // in flight, and replacing their events would lose them.
    if (!terminalCallback)
        handOff = std::make_shared<HandOff>();
    instances[connection.Id()] = true;
    return WireResult::Ok;
}

std::int32_t AutomationServer::Submit(AutomationConnection &connection, const std::string &text,
                                      std::shared_ptr<HandOff> &taken) {
    // An empty line is accepted, but `taken` stays null, so the main thread is not woken.
    if (text.empty())
        return WireResult::Ok;
    // The longest accepted line has 1023 bytes; 1024 would leave no room for the terminator.
    if (text.size() >= CommandBufferSize || !IsValidUtf8(text))
        return WireResult::InvalidArg;
    for (;;) {
        if (stopping || !connection.Open())
            return WireResult::Fail;
        const std::shared_ptr<HandOff> current = CurrentHandOff();
        // Holds the client's request until the main thread has taken the previous line.
        if (!current->bufferFree.WaitFor(PollMilliseconds))
            continue;
        {
            std::lock_guard lock(mutex);
            commandBuffer = text;
        }
        taken = current;
        return WireResult::Ok;
    }
}

// The slot must be empty, so a second client is refused until the first detaches or closes. The
// map holds weak references, so a connection that is gone yields null here.
std::int32_t AutomationServer::Attach(std::shared_ptr<AutomationConnection> &slot, std::uint32_t id) {
    if (slot)
        return WireResult::Unexpected;
    const auto found = callbacks.find(id);
    std::shared_ptr<AutomationConnection> callback =
        found == callbacks.end() ? nullptr : found->second.lock();
    if (!callback || !callback->Open())
        return WireResult::InvalidArg;
    slot = callback;
    return WireResult::Ok;
}

std::int32_t AutomationServer::Detach(std::shared_ptr<AutomationConnection> &slot, std::uint32_t id) {
    // An id other than the attached one cannot detach the slot.
    if (!slot || slot->Id() != id)
        return WireResult::Unexpected;
    slot.reset();
    return WireResult::Ok;
}

std::int32_t AutomationServer::PostKey(std::uint16_t key) {
    std::uint16_t none = 0;
    // Holds one key, with 0 meaning none: after 65 is posted, 66 fails until TakeKey resets the
    // value to 0.
    return pendingKey.compare_exchange_strong(none, key) ? WireResult::Ok : WireResult::Fail;
}

void AutomationServer::Closed(const std::shared_ptr<AutomationConnection> &connection) {
    std::lock_guard lock(mutex);
    // A client that vanished is detached; the main thread notices at its next read.
    if (terminalCallback == connection)
        terminalCallback.reset();
    if (plotCallback == connection)
        plotCallback.reset();
    callbacks.erase(connection->Id());
    instances.erase(connection->Id());
}
