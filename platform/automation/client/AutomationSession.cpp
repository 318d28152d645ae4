/*
 * Attaches to an automation server as a text client over two connections. `requests` carries what
 * this side asks, one Result for each request, while `callback` carries the server's calls, which
 * a reader thread prints to `output` and answers. Keeping them apart lets a call be served while a
 * request still waits for its Result. Open connects both, registers the callback and attaches it;
 * Submit and PostKey then send requests, and AwaitPrompts follows the server's progress by the
 * prompts the reader counts. Close detaches, stops the reader and releases the sockets, in that
 * order.
 */
#include "platform/automation/client/AutomationSession.h"

#include "platform/automation/AutomationWire.h"

#include <cerrno>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const std::string ServerInterface = "{6F1C3A52-8B0D-4E7A-9C21-3D5E7B9A1F41}";

// How long the client waits for each answer while it attaches: a server that accepts and then says
// nothing (one the shell stopped, say) is no server.
constexpr int AttachSeconds = 5;

// A receive time limit of that many seconds; 0 waits as long as it takes.
void LimitReceive(int socket, int seconds) {
    const timeval limit{seconds, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

int ConnectTo(const std::string &path) {
    sockaddr_un address{};
    // The path must leave room for the terminating zero, which the cleared address supplies.
    if (path.size() >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    const int handle = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle >= 0 && connect(handle, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return handle;
    if (handle >= 0)
        close(handle);
    return -1;
}

// The first button of a message box's button set, as a batch run answers it.
std::int32_t FirstButton(std::uint32_t style) {
    // Indexed by the low four bits of the style: 0x24 & 0xF is 4, which answers 6. Sets from 6 up
    // answer 1.
    static const std::int32_t first[] = {1, 1, 3, 6, 6, 4};
    const std::uint32_t buttons = style & 0xF;
    return buttons < 6 ? first[buttons] : 1;
}

std::string ResultText(std::int32_t result) {
    // Ten characters and the zero fit: -2147467259 becomes 0x80004005.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    return text;
}

} // namespace

AutomationSession::~AutomationSession() { Close(); }

// On failure the sockets, and the reader if it has started, stay as they are until Close, which
// the destructor runs too.
bool AutomationSession::Open(const std::string &socketPath, std::string &failure, bool plot) {
    requests = ConnectTo(socketPath);
    callback = ConnectTo(socketPath);
    const std::string silent = "no server answers at " + socketPath;
    if (requests < 0 || callback < 0) {
        failure = silent;
        return false;
    }
    // The limits must be in place before the first receive, or a silent server would hold Open for
    // good.
    for (const int socket : {requests, callback})
        LimitReceive(socket, AttachSeconds);
    std::uint32_t op = 0;
    std::vector<std::uint8_t> answer;
    // Cleared so that an earlier EAGAIN is not taken for a timeout. A server that closes the
    // connection leaves errno at 0 and is reported as a refusal, not as silence.
    errno = 0;
    if (!WireSend(callback, WireOp::OpenCallback, {}) || !WireReceive(callback, op, answer)) {
        failure = errno == EAGAIN || errno == EWOULDBLOCK ? silent : "the server refused the callback";
        return false;
    }
    // From here on the server calls when it likes, so a quiet spell must not end the reader's
    // loop.
    LimitReceive(callback, 0);
    WireReader opened(answer);
    if (opened.I32() != WireResult::Ok) {
        failure = "the server refused the callback";
        return false;
    }
    callbackId = opened.U32();
    // Started before the requests below, so that calls the server makes while they are being
    // handled get their replies.
    reader = std::thread([this] { ReadCalls(); });
    const std::int32_t created = Request(std::uint32_t(WireOp::CreateInstance),
                                         WireWriter().U32(0).Text(ServerInterface).Bytes(), nullptr);
    // The plot callback goes first: the server takes the one attached when the terminal attaches.
    const std::int32_t plotted =
        created == WireResult::Ok && plot
            ? Request(std::uint32_t(WireOp::AttachPlot), WireWriter().U32(callbackId).Bytes(), nullptr)
            : created;
    if (plotted != WireResult::Ok) {
        failure = "the server refused the plot callback (" + ResultText(plotted) + ")";
        return false;
    }
    const std::int32_t attached =
        Request(std::uint32_t(WireOp::AttachTerminal), WireWriter().U32(callbackId).Bytes(), nullptr);
    if (attached != WireResult::Ok) {
        failure = "the server refused the terminal (" + ResultText(attached) + ")";
        return false;
    }
    // A command may take longer than the attach limit before its Result arrives.
    LimitReceive(requests, 0);
    return true;
}

std::int32_t AutomationSession::Submit(const std::string &line) {
    return Request(std::uint32_t(WireOp::SubmitCommand), WireWriter().Text(line).Bytes(), nullptr);
}

std::int32_t AutomationSession::PostKey(std::uint16_t key) {
    return Request(std::uint32_t(WireOp::PostKey), WireWriter().U16(key).Bytes(), nullptr);
}

// `count` is a total since the session began, not a number of further prompts: with 3 counted, a
// wait for 3 returns at once and a wait for 4 sleeps. It returns false only if the reader ended
// before the total was reached.
bool AutomationSession::AwaitPrompts(std::uint32_t count) {
    std::unique_lock lock(mutex);
    prompted.wait(lock, [&] { return prompts >= count || ended; });
    return prompts >= count;
}

// Can be called again, or after a failed Open: a zero `callbackId` skips the detach and handles of
// -1 are passed over.
void AutomationSession::Close() {
    // Detaches while the reader still runs, so calls the server makes before its Result are still
    // answered.
    if (requests >= 0 && callbackId != 0)
        Request(std::uint32_t(WireOp::DetachTerminal), WireWriter().U32(callbackId).Bytes(), nullptr);
    callbackId = 0;
    // Ends the reader's blocking receive; without it the join below would wait until the server
    // closed the connection.
    if (callback >= 0)
        shutdown(callback, SHUT_RDWR);
    if (reader.joinable())
        reader.join();
    // Closed only after the join, so the reader never uses a descriptor that is already closed.
    for (int *handle : {&requests, &callback}) {
        if (*handle >= 0)
            close(*handle);
        *handle = -1;
    }
}

// Returns the server's result code, or Fail when the exchange itself breaks down, so a caller
// cannot tell that from a server answering Fail.
std::int32_t AutomationSession::Request(std::uint32_t op, const std::vector<std::uint8_t> &payload,
                                        std::uint32_t *value) {
    std::uint32_t answerOp = 0;
    std::vector<std::uint8_t> answer;
    // Held from the send to the answer: a Result carries nothing that names its request, so the
    // order alone pairs them.
    std::lock_guard lock(requestMutex);
    if (requests < 0 || !WireSend(requests, static_cast<WireOp>(op), payload) ||
        !WireReceive(requests, answerOp, answer) || answerOp != std::uint32_t(WireOp::Result))
        return WireResult::Fail;
    WireReader reader(answer);
    const std::int32_t result = reader.I32();
    if (value)
        *value = reader.U32();
    return result;
}

// Runs on the reader thread until the callback connection ends. A case that leaves the switch by
// `break` sends a Reply, for which the server is waiting; one that uses `continue` sends none, as
// the server expects none.
void AutomationSession::ReadCalls() {
    std::uint32_t op = 0;
    std::vector<std::uint8_t> payload;
    // Calls may be far longer than requests, so the larger limit replaces the default of
    // WireReceive.
    while (WireReceive(callback, op, payload, WireMaxCallFrame)) {
        WireReader call(payload);
        std::int32_t hresult = WireResult::Ok;
        std::int32_t value = 0;
        switch (static_cast<WireOp>(op)) {
        case WireOp::PlotItem:
        case WireOp::PlotAxes:
        case WireOp::PlotChart:
        case WireOp::RemoveItem:
        case WireOp::ViewHeader:
            // The returned handle goes back as the reply's value; the second value stays 0.
            value = static_cast<std::int32_t>(ShowPicture(op, call));
            break;
        case WireOp::Lines:
        case WireOp::Polylines:
        case WireOp::Circles:
        case WireOp::FilledPolygons:
        case WireOp::FilledCircles:
        case WireOp::Strings:
        case WireOp::Cones:
        case WireOp::Spheres:
        case WireOp::OrientedCircles:
            value = static_cast<std::int32_t>(ShowGeometry(op, call));
            break;
        case WireOp::Balls:
        case WireOp::Bars:
        case WireOp::CylinderWalls:
        case WireOp::SpiralWalls:
        case WireOp::ContactPoints:
        case WireOp::Arrows:
        case WireOp::ContactLines:
        case WireOp::FlatWalls:
            value = static_cast<std::int32_t>(ShowModel(op, call));
            break;
        case WireOp::WriteText:
        case WireOp::NoticeLine:
        case WireOp::WarningLine:
        case WireOp::ErrorLine:
            // Written as received, with no line end added, and flushed so that it shows at once.
            output << call.Text() << std::flush;
            continue;
        case WireOp::CommandPrompt: {
            // The prompt's text is dropped; only its arrival counts, and it wakes AwaitPrompts.
            std::lock_guard lock(mutex);
            ++prompts;
            prompted.notify_all();
            continue;
        }
        case WireOp::MessageBox: {
            const std::uint32_t style = call.U32();
            output << call.Text() << '\n' << std::flush;
            value = FirstButton(style);
            break;
        }
        case WireOp::Choice:
            // The call's first field is the answer the server proposes, and it is sent back
            // unchanged without asking anyone.
            value = call.U16();
            break;
        default:
            // An operation below 200 that is not handled above, such as Progress (110), is passed
            // over without a Reply. From 200 up, such as Dialog (210), the server gets Fail
            // instead of waiting for an answer.
            if (op < 200)
                continue;
            hresult = WireResult::Fail;
            break;
        }
        WireSend(callback, WireOp::Reply, WireWriter().I32(hresult).I32(value).Text("").U32(0).Bytes());
    }
    // Set under the lock, so that a thread in AwaitPrompts cannot check `ended` and then miss the
    // last wake-up.
    std::lock_guard lock(mutex);
    ended = true;
    prompted.notify_all();
}

// Prints one line for a picture and returns the handle for the Reply, or 0 for a removal or a view
// header. Fields that are not printed must still be read, in wire order, to reach the later ones.
std::uint32_t AutomationSession::ShowPicture(std::uint32_t op, WireReader &call) {
    if (static_cast<WireOp>(op) == WireOp::RemoveItem) {
        const std::uint32_t handle = call.U32();
        call.U32();
        output << "plot remove " << handle << " view " << call.I32() << '\n' << std::flush;
        return 0;
    }
    if (static_cast<WireOp>(op) == WireOp::ViewHeader) {
        const std::string program = call.Text();
        call.Text(), call.Text();
        const std::string title = call.Text();
        // Passes over the 3 camera values and the 6 of the model's extent; the process id follows,
        // then the view.
        for (int i = 0; i < 9; ++i)
            call.F64();
        call.I32();
        output << "plot view " << call.I32() << ' ' << program << " \"" << title << "\"\n" << std::flush;
        return 0;
    }
    const std::uint32_t handle = call.U32();
    call.U32();
    const std::string name = call.Text();
    call.Text();
    call.F64();
    const std::uint16_t view = call.U16();
    const std::uint16_t item = call.U16();
    call.U16(), call.U16();
    const std::uint32_t colours = call.U32();
    // The count comes from the wire: checking Ok stops the loop at the first missing colour
    // instead of running up to four billion times.
    for (std::uint32_t i = 0; i < colours && call.Ok(); ++i)
        call.U32();
    const bool chart = static_cast<WireOp>(op) == WireOp::PlotChart;
    output << (chart                                         ? "plot chart "
               : static_cast<WireOp>(op) == WireOp::PlotAxes ? "plot axes "
                                                             : "plot item ")
           << view << '.' << item << ' ' << name;
    if (!chart) {
        output << " (" << colours << " colours)";
    } else {
        // Only a chart continues here: two axis labels, four axis limits, then the x values.
        // Reading stops at the series count, and the series themselves stay unread.
        call.Text(), call.Text();
        for (int i = 0; i < 4; ++i)
            call.F64();
        const std::uint32_t samples = call.U32();
        for (std::uint32_t i = 0; i < samples && call.Ok(); ++i)
            call.F64();
        output << " (" << samples << " samples, " << call.U32() << " series)";
    }
    output << '\n' << std::flush;
    // A handle the server sent is kept; for 0 the picture gets the next number of a counter shared
    // by the three Show methods.
    return handle ? handle : ++pictures;
}

// Works like ShowPicture for a list of drawn shapes, but view and item are 32 bits wide here and a
// table of runs stands before the record count. The records themselves are not read.
std::uint32_t AutomationSession::ShowGeometry(std::uint32_t op, WireReader &call) {
    // Must keep the order of WireOp from Lines on: FilledPolygons is 233 - 230 = 3, the fourth
    // name. The switch in ReadCalls admits only 230 to 238, so the index stays within the table.
    static const char *const kinds[] = {"lines",           "polylines",      "circles",
                                        "filled polygons", "filled circles", "strings",
                                        "cones",           "spheres",        "oriented circles"};
    const std::uint32_t handle = call.U32();
    call.U32();
    const std::string name = call.Text();
    call.Text();
    call.F64();
    const std::int32_t view = call.I32();
    const std::int32_t item = call.I32();
    const std::uint32_t colours = call.U32();
    for (std::uint32_t i = 0; i < colours && call.Ok(); ++i)
        call.U32();
    call.U32(), call.U32();
    const std::uint32_t runs = call.U32();
    // Each run is an end, a colour and a 16-bit style, 10 bytes in all.
    for (std::uint32_t i = 0; i < runs && call.Ok(); ++i)
        call.I32(), call.I32(), call.U16();
    const std::uint32_t records = call.U32();
    output << "plot " << kinds[op - std::uint32_t(WireOp::Lines)] << ' ' << view << '.' << item << ' ' << name
           << " (" << records << " records)\n"
           << std::flush;
    return handle ? handle : ++pictures;
}

// The same for the model's own items, whose head has 16-bit fields and several arrays before the
// record count.
std::uint32_t AutomationSession::ShowModel(std::uint32_t op, WireReader &call) {
    // Follows WireOp from Balls on: FlatWalls is 247 - 240 = 7, the last name.
    static const char *const kinds[] = {"balls",          "bars",   "cylinder walls", "spiral walls",
                                        "contact points", "arrows", "contact lines",  "flat walls"};
    const std::uint32_t handle = call.U32();
    call.U32();
    const std::string name = call.Text();
    call.Text();
    call.F64();
    const std::uint16_t view = call.U16();
    const std::uint16_t item = call.U16();
    const std::uint16_t flags = call.U16();
    call.U16();
    // The colours and the three index arrays share one shape, a count and that many 32-bit values,
    // so one loop passes over all four.
    for (int array = 0; array < 4; ++array) {
        const std::uint32_t count = call.U32();
        for (std::uint32_t i = 0; i < count && call.Ok(); ++i)
            call.U32();
    }
    // Two fixed words stand between the arrays and the record count.
    call.U32(), call.U32();
    const std::uint32_t records = call.U32();
    output << "plot " << kinds[op - std::uint32_t(WireOp::Balls)] << ' ' << view << '.' << item << ' ' << name
           << " (" << records << " records, flags " << flags << ")\n"
           << std::flush;
    return handle ? handle : ++pictures;
}
