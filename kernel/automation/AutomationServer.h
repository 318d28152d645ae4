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
// releases WaitForFirstAttach, which installs the server's terminal, and after a detach that
// terminal hands the console back to the previous one at its next read.
class AutomationServer : public AutomationEndpoint::Handler {
public:
    struct Identity {
        std::string name;        // the endpoint's name, e.g. "GRN3D"
        std::string interfaceId; // the server's own interface id, registry form
    };

    AutomationServer(Console &console, Identity identity);
    ~AutomationServer() override;

    bool Start();
    // Main thread: blocks until a client attached its terminal callback, then installs it, with the
    // plot callback the client attached before (none when it did not).
    void WaitForFirstAttach();
    // The plot client over the plot callback taken at the first attach; null before.
    ComPlotClient *PlotCallbackClient() const { return plotClient.get(); }
    void Stop();

    // The main thread's side of the hand-off, used by the terminal.
    // Waits for a submitted line; false once the terminal callback is gone.
    bool TakeCommand(std::string &line);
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
    std::unique_ptr<ComPlotClient> plotClient; // main thread only
    Terminal *previous = nullptr;              // main thread only
    bool installed = false;                    // main thread only
    SysEvent clientAttached{false, false};
    std::atomic<std::uint16_t> pendingKey{0};
    std::atomic<bool> stopping{false};
    // Set once the console has its own terminal back: its read cannot be taken over again.
    std::atomic<bool> consoleReturned{false};

    std::mutex mutex; // guards what follows
    std::shared_ptr<HandOff> handOff = std::make_shared<HandOff>();
    std::string commandBuffer;
    std::map<std::uint32_t, std::weak_ptr<AutomationConnection>> callbacks;
    std::map<std::uint32_t, bool> instances;
    std::shared_ptr<AutomationConnection> terminalCallback;
    std::shared_ptr<AutomationConnection> plotCallback;
};
