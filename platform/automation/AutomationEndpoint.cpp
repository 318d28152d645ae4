/*
 * Runs a local socket server with one acceptor thread and one reader thread for each connection.
 * Open prepares the socket and starts the acceptor, which checks each client's user and gives it
 * to Adopt; the reader then passes replies to the connection and requests to the handler. `mutex`
 * guards the connection list and both collections of threads. A thread ends up joined either by
 * the acceptor, through `finished`, or by Close.
 */
#include "platform/automation/AutomationEndpoint.h"

#include "platform/sys/SysEnvironment.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A directory of the user's own that nobody else can enter; created when missing.
bool SafeDirectory(const std::string &directory) {
    // An existing entry is accepted here and judged by the check below, whoever made it.
    if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    // lstat does not follow a symbolic link, so a link fails the directory test. Mode 0755 & 077
    // leaves 055 and is refused; 0700 leaves 0.
    return lstat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid() &&
           (status.st_mode & 077) == 0;
}

bool SamePeerUser(int socket) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

} // namespace

std::string AutomationEndpoint::SocketPath(const std::string &name) {
    const std::string runtime = SysGetEnv("XDG_RUNTIME_DIR");
    std::string directory = runtime.empty() ? "/tmp/tavrin-" + std::to_string(getuid()) : runtime + "/tavrin";
    if (!SafeDirectory(directory))
        return {};
    return directory + "/" + name + ".sock";
}

bool AutomationEndpoint::Open(const std::string &name) {
    path = SocketPath(name);
    sockaddr_un address{};
    // A path as long as `sun_path` is refused too, since its terminating zero would not fit; that
    // zero comes from the cleared address, as copy adds none.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    // A byte in this pipe wakes the acceptor, which otherwise waits in poll without a time limit.
    wakeRead = pipeEnds[0];
    wakeWrite = pipeEnds[1];
    listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A socket file left under this name would make bind fail with EADDRINUSE.
    unlink(path.c_str());
    // The mode is set before listen, so no client can connect while the file still has the default
    // one.
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(listener, 8) != 0) {
        Close();
        return false;
    }
    acceptor = std::thread([this] { AcceptLoop(); });
    return true;
}

void AutomationEndpoint::AcceptLoop() {
    pollfd watched[2] = {{listener, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    while (poll(watched, 2, -1) >= 0 || errno == EINTR) {
        if (watched[1].revents)
            return;
        if (!(watched[0].revents & POLLIN))
            continue;
        JoinFinishedReaders();
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // A refused client is closed here; once adopted, the descriptor is closed by its reader.
        if (!SamePeerUser(client) || !Adopt(client))
            close(client);
    }
}

bool AutomationEndpoint::Adopt(int client) {
    // Held until the thread is stored: a reader that ends at once waits for this lock in ReadLoop
    // and then finds its entry.
    std::lock_guard lock(mutex);
    if (readers.size() >= MaxConnections)
        return false;
    const std::uint32_t id = nextId;
    // Out of threads or memory the connection is refused; the endpoint goes on.
    try {
        auto connection = std::make_shared<AutomationConnection>(client, id);
        // The entry is made before the thread starts, so storing the thread needs no allocation
        // that could fail and destroy it while running.
        readers.try_emplace(id);
        connections.push_back(connection);
        try {
            readers[id] = std::thread([this, connection] { ReadLoop(connection); });
        } catch (...) {
            connections.pop_back();
            throw;
        }
    } catch (const std::exception &) {
        readers.erase(id);
        return false;
    }
    ++nextId;
    return true;
}

void AutomationEndpoint::JoinFinishedReaders() {
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(mutex);
        ended.swap(finished);
    }
    for (std::thread &reader : ended)
        reader.join();
}

void AutomationEndpoint::ReadLoop(const std::shared_ptr<AutomationConnection> &connection) {
    std::uint32_t op = 0;
    std::vector<std::uint8_t> payload;
    while (connection->Open() && WireReceive(connection->Socket(), op, payload)) {
        WireReader reader(payload);
        if (op == static_cast<std::uint32_t>(WireOp::Reply)) {
            AutomationConnection::Reply reply;
            reply.result = reader.I32();
            reply.value = reader.I32();
            reply.text = reader.Text();
            reply.second = reader.U32();
            if (!reader.Complete())
                break;
            connection->Deliver(reply);
        } else if (!handler.Request(connection, op, reader)) {
            break;
        }
    }
    // Wakes a pending Call before the handler hears of the end.
    connection->MarkClosed();
    handler.Closed(connection);
    std::lock_guard lock(mutex);
    connections.remove(connection);
    // Closed under the lock and after leaving the list, so Close cannot shut down a descriptor
    // number that has been reused.
    close(connection->Socket());
    // The thread cannot join itself: the acceptor joins it before its next connection.
    const auto reader = readers.find(connection->Id());
    // No entry is found when Close has already taken the map; Close then joins this thread itself.
    if (reader != readers.end()) {
        finished.push_back(std::move(reader->second));
        readers.erase(reader);
    }
}

// Must not be called on a reader thread, for instance from the handler, because it joins the
// readers.
void AutomationEndpoint::Close() {
    if (acceptor.joinable()) {
        const char wake = 1;
        // Should the wake byte fail, shutting the listener down ends the poll instead.
        if (write(wakeWrite, &wake, 1) != 1)
            shutdown(listener, SHUT_RDWR);
        acceptor.join();
    }
    std::map<std::uint32_t, std::thread> running;
    {
        std::lock_guard lock(mutex);
        for (const auto &connection : connections) {
            connection->MarkClosed();
            // Makes a reader blocked in recv see the end of the stream; the descriptor stays open
            // until that reader closes it.
            shutdown(connection->Socket(), SHUT_RDWR);
        }
        running.swap(readers);
    }
    // Joined without the lock, which each reader needs to finish its ReadLoop.
    for (auto &[id, reader] : running)
        reader.join();
    JoinFinishedReaders();
    for (int *descriptor : {&listener, &wakeRead, &wakeWrite})
        if (*descriptor >= 0) {
            // With the descriptors at -1 and the path empty, a second Close, such as the
            // destructor's, finds nothing to release.
            close(*descriptor);
            *descriptor = -1;
        }
    if (!path.empty())
        unlink(path.c_str());
    path.clear();
}
