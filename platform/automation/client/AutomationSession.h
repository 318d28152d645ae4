#pragma once

#include "platform/automation/AutomationWire.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

// A client's session with a running automation server: a request connection holding the server
// object, and a callback connection attached as the server's terminal and, when asked, first as
// its plot callback. A reader thread writes what the server's console shows to the output and
// answers its questions as a batch run would: a message box with its first button, a file-exists
// choice with its preselected answer; the DURV dialogs, which need a person, are refused. The
// pictures of views that reach the plot callback are written as one line each:
//     plot item V.I NAME (N colours)          a plot item I of view V; each picture gets a handle
//     plot axes V.I NAME (N colours)          a coordinate triad, which the client draws itself
//     plot chart V.I NAME (N samples, M series)
//     plot remove H view V                    the picture of handle H is dropped
//     plot KIND V.I NAME (N records)          a list of a DURV function's geometry: lines,
//                                             polylines, circles, ... oriented circles
//     plot KIND V.I NAME (N records, flags F) a picture of a model's plot item: balls, bars,
//                                             cylinder walls, ... flat walls
//     plot view V PROGRAM "JOB TITLE"         the header that follows the view's pictures
// Images and videos are refused.
class AutomationSession {
public:
    explicit AutomationSession(std::ostream &output) : output(output) {}
    ~AutomationSession();
    AutomationSession(const AutomationSession &) = delete;
    AutomationSession &operator=(const AutomationSession &) = delete;

    // Connects to the server's socket and attaches; false with the reason in `failure`, also when the
    // server does not answer within a few seconds.
    bool Open(const std::string &socketPath, std::string &failure, bool plot = false);
    // The numeric result of submitting one command line.
    std::int32_t Submit(const std::string &line);
    // Posts a key to the server, as one typed at its command window: ESC (27) stops a long command.
    // Answers the numeric result; a key the server has not taken yet makes it refuse the next.
    // Safe to call while another thread submits or waits.
    std::int32_t PostKey(std::uint16_t key);
    // Waits until the server asked for lines `count` times in all; false when the server ended.
    bool AwaitPrompts(std::uint32_t count);
    // Detaches the terminal (the server waits for its next client) and closes both connections.
    void Close();

private:
    std::int32_t Request(std::uint32_t op, const std::vector<std::uint8_t> &payload, std::uint32_t *value);
    void ReadCalls();
    // Writes the picture's line; answers the handle it gives the picture.
    std::uint32_t ShowPicture(std::uint32_t op, WireReader &call);
    std::uint32_t ShowGeometry(std::uint32_t op, WireReader &call);
    std::uint32_t ShowModel(std::uint32_t op, WireReader &call);

    std::ostream &output;
    int requests = -1;
    int callback = -1;
    std::uint32_t callbackId = 0;
    std::thread reader;
    // One request at a time on the request connection.
    std::mutex requestMutex;
    std::mutex mutex;
    std::condition_variable prompted;
    std::uint32_t prompts = 0;
    std::uint32_t pictures = 0;
    bool ended = false;
};
