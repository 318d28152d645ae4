#pragma once

#include "platform/automation/AutomationWire.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A client of the automation endpoint for tests. Every wait is bounded: a silent server fails
// the test instead of hanging it.
namespace automation_test {

using namespace std::chrono_literals;

constexpr auto Patience = 10s;
const std::string ServerInterface = "{6F1C3A52-8B0D-4E7A-9C21-3D5E7B9A1F41}";
const std::string DispatchInterface = "{00020400-0000-0000-C000-000000000046}";

// Connects to the socket, retrying while the server starts; -1 when it never answered.
int Connect(const std::string &socketPath, std::chrono::milliseconds patience = Patience);

struct Result {
    std::int32_t hresult = 1; // 1: no answer came
    std::uint32_t value = 0;
};

// One connection that makes requests (like one client thread holding the server's interface).
class Requester {
public:
    explicit Requester(const std::string &socketPath) : socket(Connect(socketPath)) {}
    ~Requester();
    bool Connected() const { return socket >= 0; }
    Result Request(WireOp op, const WireWriter &payload = WireWriter());
    Result CreateInstance(bool aggregate = false, const std::string &iid = ServerInterface);
    Result Submit(const std::string &text) { return Request(WireOp::SubmitCommand, WireWriter().Text(text)); }
    Result PostKey(std::uint16_t key) { return Request(WireOp::PostKey, WireWriter().U16(key)); }
    Result Call(WireOp op, std::uint32_t callbackId) { return Request(op, WireWriter().U32(callbackId)); }
    // Sends raw bytes as they are.
    bool SendRaw(const std::vector<std::uint8_t> &bytes);
    // True when the server closed the connection within the patience.
    bool ClosedByServer();
    void Close();

private:
    int socket;
};

struct CallbackEvent {
    WireOp op;
    std::string text;
    // The whole call.
    std::vector<std::uint8_t> payload;
};

// A callback object: records every call the server makes and answers those that want a reply.
class Callback {
public:
    explicit Callback(const std::string &socketPath);
    ~Callback();
    bool Open() const { return id != 0; }
    std::uint32_t Id() const { return id; }

    // Answers to the calls that wait for one; text and value of the reply by operation.
    void SetAnswer(WireOp op, std::int32_t value, const std::string &text = {});

    // Waits until the concatenated texts of that kind hold the awaited text; false on time-out.
    bool WaitForText(WireOp op, const std::string &awaited, std::chrono::milliseconds patience = Patience);
    std::string Texts(WireOp op);
    // The calls other than WriteText, in order.
    std::vector<CallbackEvent> Events();
    // Closes the connection without a word, as a crashed client does.
    void Vanish();

private:
    void ReadLoop();

    int socket;
    std::uint32_t id = 0;
    std::thread reader;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<CallbackEvent> events; // all but WriteText, which can come by the million
    std::map<WireOp, std::string> texts;
    std::map<WireOp, std::pair<std::int32_t, std::string>> answers;
};

// A server program started with "-embedding" (or other arguments) in a temporary folder that is
// also its runtime folder and, unless one is given, its configuration folder; killed when still
// running at the end.
class ServerProcess {
public:
    ServerProcess(const std::string &program, const std::vector<std::string> &arguments,
                  const std::string &standardInput = {}, const std::string &configFolder = {});
    ~ServerProcess();
    std::string SocketPath(const std::string &name = "GRN3D") const;
    const std::string &Folder() const { return folder; }
    // The exit code; -1 when it did not end within the patience (it is then killed).
    int WaitForExit(std::chrono::milliseconds patience = Patience);
    std::string Output() const;
    // Waits until the output holds the text; false on time-out.
    bool WaitForOutput(const std::string &awaited, std::chrono::milliseconds patience = Patience) const;
    // Sends the program SIGINT, as Ctrl+C at its terminal does.
    void Interrupt() const;
    // Stops the program and lets it go on, as the shell's job control does.
    void Suspend() const;
    void Resume() const;

private:
    std::string folder;
    int pid = -1;
    int exitCode = -1;
};

} // namespace automation_test
