#pragma once

#include "kernel/automation/ComAutomationClient.h"
#include "kernel/automation/ComPlotClient.h"
#include "kernel/automation/ComTerminal.h"
#include "platform/automation/AutomationEndpoint.h"
#include "platform/sys/SysEvent.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class Console;

// The program's automation server. Requests arrive on the endpoint's threads; the console's
// terminal and the attached automation client change only on the main thread: the first attach
// releases WaitForFirstAttach, which installs the server's terminal for the rest of the run. Clients
// come one after another: while none is attached the terminal waits for the next one and never
// reads the console's own input.
class AutomationServer : public AutomationEndpoint::Handler {
public:
    struct Identity {
        std::string name;        // the endpoint's name, e.g. "GRN3D"
        std::string interfaceId; // the server's own interface id, registry form
    };

    AutomationServer(Console &console, Identity identity);
    ~AutomationServer() override;

    bool Start();
    // Main thread: blocks until a client attached its terminal callback, then installs the server's
    // terminal.
    void WaitForFirstAttach();
    // The plot client over the plot callback of the client served; null before the first attach.
    ComPlotClient *PlotCallbackClient() const { return plotClient.get(); }
    void Stop();

    // The main thread's side of the hand-off, used by the terminal.
    // The terminal callback of the attached client, waiting while none is; a client met for the first
    // time is served with the plot callback it attached before its terminal (none when it did not).
    // None once the server stops.
    std::shared_ptr<AutomationConnection> AwaitClient();
    // Waits for a line submitted while that callback is attached; false once it is gone.
    bool TakeCommand(std::string &line, const std::shared_ptr<AutomationConnection> &callback);
    std::uint16_t TakeKey() { return pendingKey.exchange(0); }
    bool KeyPending() const { return pendingKey.load() != 0; }
    std::shared_ptr<AutomationConnection> TerminalCallback();
    std::shared_ptr<AutomationConnection> PlotCallback();
    // Gives the console its previous terminal back and removes the automation client.
    void RestoreTerminal();
    Terminal *PreviousTerminal() const { return previous; }

private:
    struct HandOff {
        SysEvent commandReady{true, false};
        SysEvent bufferFree{true, true};
    };

    bool Request(const std::shared_ptr<AutomationConnection> &connection, std::uint32_t op,
                 WireReader &payload) override;
    void Closed(const std::shared_ptr<AutomationConnection> &connection) override;

    std::int32_t CreateInstance(AutomationConnection &connection, bool aggregate, const std::string &iid);
    bool KnownInterface(const std::string &iid) const;
    // Puts the line into the buffer; `taken` is the hand-off whose commandReady the caller sets once
    // the client has its answer.
    std::int32_t Submit(AutomationConnection &connection, const std::string &text,
                        std::shared_ptr<HandOff> &taken);
    std::int32_t Attach(std::shared_ptr<AutomationConnection> &slot, std::uint32_t id);
    std::int32_t Detach(std::shared_ptr<AutomationConnection> &slot, std::uint32_t id);
    std::int32_t PostKey(std::uint16_t key);
    std::shared_ptr<HandOff> CurrentHandOff();

    Console &console;
    const Identity identity;
    AutomationEndpoint endpoint{*this};
    ComTerminal terminal{*this};
    ComAutomationClient client{*this};
    std::unique_ptr<ComPlotClient> plotClient;    // main thread only
    std::shared_ptr<AutomationConnection> served; // main thread only
    Terminal *previous = nullptr;                 // main thread only
    bool installed = false;                       // main thread only
    SysEvent clientAttached{true, false};
    std::atomic<std::uint16_t> pendingKey{0};
    std::atomic<bool> stopping{false};

    std::mutex mutex; // guards what follows
    std::shared_ptr<HandOff> handOff = std::make_shared<HandOff>();
    std::string commandBuffer;
    std::map<std::uint32_t, std::weak_ptr<AutomationConnection>> callbacks;
    std::map<std::uint32_t, bool> instances;
    std::shared_ptr<AutomationConnection> terminalCallback;
    std::shared_ptr<AutomationConnection> plotCallback;
};
