/*
 * Runs TCP connections over non-blocking descriptors, with the waiting done in poll or on buffer
 * events. Connect and GetConnection each prepare a descriptor under a guard and then adopt it into
 * the shared record, which joins the receive thread. Send only queues until the channel's level is
 * reached; Receive flushes its channel and then takes from the in-buffer. Copies count references
 * on the record, and dropping the last one closes the connection and deletes the record. The
 * listening descriptor belongs to the process, not to a Socket, and must be opened before
 * GetConnection.
 */
#include "sockwire/Socket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

#include "sockwire/SocketErrors.h"
#include "sockwire/SocketImp.h"
#include "sockwire/SocketLibrary.h"

namespace {

constexpr int ConnectWait = 2500;
constexpr int Backlog = 5;

// Closes a descriptor when a set-up step fails; the error was taken before the close.
class HandleGuard {
public:
    explicit HandleGuard(int handle_) : handle(handle_) {}
    ~HandleGuard() {
        if (handle >= 0)
            close(handle);
    }
    int Get() const { return handle; }
    int Release() { return std::exchange(handle, -1); }

private:
    int handle;
};

// Takes the first IPv4 address found. Restricting the family to AF_INET is what makes the copy
// into a sockaddr_in valid; the port is added afterwards because the lookup is given none.
sockaddr_in Resolve(const char *host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (const int failed = getaddrinfo(host, nullptr, &hints, &found))
        throw SocketExcept("gethostbyname", AddressErrorCode(failed));
    sockaddr_in address;
    std::memcpy(&address, found->ai_addr, sizeof address);
    freeaddrinfo(found);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

int NewStreamSocket() {
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (handle < 0)
        throw SystemError("socket");
    return handle;
}

void NoDelay(int handle) {
    const int on = 1;
    if (setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0)
        throw SystemError("setsockopt");
}

// poll takes a signed int in which a negative value waits without end, so longer time-outs are
// capped: 3000000000 becomes 2147483647 instead of turning negative.
int PollTimeout(uint32_t timeout) {
    return timeout == Socket::NoTimeout ? -1 : static_cast<int>(std::min<uint32_t>(timeout, INT_MAX));
}

// Waits for a non-blocking connect; false when it failed or did not finish in time.
bool AwaitConnected(int handle) {
    // A fixed deadline keeps interrupted polls from extending the wait: a signal after 1000 ms
    // leaves about 1500. The remainder is held at 0 or more because a negative value would make
    // poll wait for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ConnectWait);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{handle, POLLOUT, 0};
        const int ready = poll(&entry, 1, std::max<int>(0, static_cast<int>(left.count())));
        if (ready == 0)
            return false;
        if (ready > 0)
            break;
        if (errno != EINTR)
            throw SystemError("WSAEnumNetworkEvents");
    }
    // Writability only says that the attempt has ended; SO_ERROR tells whether it succeeded.
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        throw SystemError("WSAEnumNetworkEvents");
    return error == 0;
}

void Adopt(SocketImp *record, int handle) {
    record->handle = handle;
    record->closed = false;
    record->OpenInBuffers();
    SocketLibrary::JoinReceiveThread(record);
}

// Flushes, leaves the receive thread, shuts the sending direction and closes. Every step runs;
// the first failure is raised at the end.
void CloseRecord(SocketImp *record) {
    if (record->handle < 0)
        return;
    // The first failing channel ends the flush loop; its exception is kept while the descriptor is
    // still closed below.
    std::exception_ptr failure;
    try {
        for (uint32_t c = 0; c < record->channels; ++c)
            record->FlushChannel(c);
    } catch (...) {
        failure = std::current_exception();
    }
    // Leaving comes before the close because the system may give a closed descriptor's number to a
    // new one. The -1 stored next turns a second close into a no-op.
    SocketLibrary::LeaveReceiveThread(record);
    const int handle = std::exchange(record->handle, -1);
    // A peer that reset the connection leaves nothing to shut down.
    if (shutdown(handle, SHUT_WR) != 0 && errno != ENOTCONN && !failure)
        failure = std::make_exception_ptr(SystemError("shutdown"));
    if (close(handle) != 0 && !failure)
        failure = std::make_exception_ptr(SystemError("closesocket"));
    record->CloseInBuffers();
    record->closed = true;
    if (failure)
        std::rethrow_exception(failure);
}

void ReleaseRecord(SocketImp *record) {
    if (--record->references > 0)
        return;
    // Owns the record before closing it, so it is deleted even when CloseRecord raises.
    std::unique_ptr<SocketImp> owned(record);
    CloseRecord(record);
}

void OpenListener(int port, const char *host) {
    SocketLibrary::StartSockets();
    Socket::StopListening();
    HandleGuard guard(NewStreamSocket());
    const int descriptor = guard.Get();
    // Lets the port be bound again while connections of an earlier listener linger in TIME_WAIT.
    const int on = 1;
    if (setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
        throw SystemError("setsockopt");
    const sockaddr_in address = Resolve(host, port);
    if (bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        throw SystemError("bind");
    if (listen(descriptor, Backlog) != 0)
        throw SystemError("listen");
    SocketLibrary::SetListeningSocket(guard.Release());
}

} // namespace

Socket::Socket(uint32_t channels) : imp(nullptr) {
    SocketLibrary::StartSockets();
    imp = new SocketImp(channels);
}

// Once the delegated constructor has finished, the object counts as constructed, so an exception
// from Name still runs the destructor, which releases the record.
Socket::Socket(uint32_t id, const char *name, uint32_t channels) : Socket(channels) {
    imp->id = id;
    Name(name);
}

Socket::Socket(const Socket &other) : imp(other.imp) { ++imp->references; }

Socket::Socket(SocketImp *record) : imp(record) { ++imp->references; }

Socket::~Socket() noexcept(false) {
    if (std::uncaught_exceptions() == 0) {
        ReleaseRecord(imp);
        return;
    }
    try {
        ReleaseRecord(imp);
    } catch (const SocketExcept &) {
    }
}

Socket &Socket::operator=(const Socket &other) {
    if (other.imp == imp)
        return *this;
    // The new record is counted and stored before the old one is released, so the object already
    // refers to it if closing the old one raises.
    ++other.imp->references;
    ReleaseRecord(std::exchange(imp, other.imp));
    return *this;
}

uint32_t Socket::ID() const { return imp->id; }

void Socket::ID(uint32_t id) { imp->id = id; }

const char *Socket::Name() const { return imp->name; }

void Socket::Name(const char *name) {
    // The copy is made before the old name is freed: a failed allocation leaves the name as it
    // was, and passing the current Name() works. Null clears the name.
    char *copy = nullptr;
    if (name) {
        copy = new char[std::strlen(name) + 1];
        std::strcpy(copy, name);
    }
    delete[] std::exchange(imp->name, copy);
}

bool Socket::Active() const { return imp->handle >= 0 && !imp->closed; }

bool Socket::Closed() const { return imp->closed; }

int Socket::Handle() const { return imp->handle; }

uint32_t Socket::Pending(uint32_t channel) const {
    imp->CheckChannel(channel);
    return imp->in[channel].buffer.Size();
}

Event &Socket::WaitHandle(uint32_t channel) const {
    imp->CheckChannel(channel);
    return imp->in[channel].buffer.WaitHandle();
}

uint32_t Socket::WaitLevel(uint32_t channel) const {
    imp->CheckChannel(channel);
    return imp->in[channel].buffer.WaitLevel();
}

void Socket::WaitLevel(uint32_t level, uint32_t channel) {
    imp->CheckChannel(channel);
    imp->in[channel].buffer.WaitLevel(level);
}

uint32_t Socket::Target(uint32_t channel) const {
    imp->CheckChannel(channel);
    return imp->out[channel].tag;
}

void Socket::Target(uint32_t tag, uint32_t channel) {
    imp->CheckChannel(channel);
    std::lock_guard<std::recursive_mutex> hold(imp->lock);
    if (tag == imp->out[channel].tag)
        return;
    SocketLibrary::CheckReceiveThread(imp);
    // Bytes queued so far are flushed while the old tag is still in place; setting the same tag
    // again flushes nothing.
    imp->FlushChannel(channel);
    imp->out[channel].tag = tag;
}

bool Socket::Connect(const char *host, int port, uint32_t) {
    if (imp->handle >= 0)
        return false;
    const sockaddr_in address = Resolve(host ? host : GetHostName(), port);
    HandleGuard guard(NewStreamSocket());
    const int descriptor = guard.Get();
    NoDelay(descriptor);
    // A non-blocking connect normally reports EINPROGRESS and is awaited below; on each early
    // return or exception the guard closes the descriptor.
    if (connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno == ECONNREFUSED)
            return false;
        if (errno != EINPROGRESS)
            throw SystemError("connect");
        if (!AwaitConnected(descriptor))
            return false;
    }
    Adopt(imp, guard.Release());
    return true;
}

bool Socket::GetConnection(uint32_t timeout) {
    SocketLibrary::StartSockets();
    const int listener = SocketLibrary::ListeningSocket();
    if (listener < 0)
        throw SocketExcept("GetConnection");
    // Adopting a second connection would lose the first.
    if (imp->handle >= 0)
        return false;
    pollfd entry{listener, POLLIN, 0};
    const int ready = poll(&entry, 1, PollTimeout(timeout));
    if (ready == 0 || (ready < 0 && errno == EINTR))
        return false;
    if (ready < 0)
        throw SystemError("WSAEventSelect");
    const int accepted = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (accepted < 0) {
        // The pending connection can vanish between poll and accept4; as the listener is
        // non-blocking, this returns instead of hanging.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return false;
        if (errno == ENETDOWN)
            throw SocketExcept("accept - Network down");
        throw SystemError("accept");
    }
    HandleGuard guard(accepted);
    NoDelay(accepted);
    Adopt(imp, guard.Release());
    return true;
}

void Socket::Send(const void *data, uint32_t length, uint32_t channel) {
    imp->CheckChannel(channel);
    SocketLibrary::CheckReceiveThread(imp);
    if (!Active())
        throw SocketExcept("Socket not active");
    Buffer &out = imp->out[channel].buffer;
    try {
        out.Add(data, length);
    } catch (const std::bad_alloc &) {
        throw SocketExcept("send", 10055);
    }
    // The out-buffer's wait level serves as the flush threshold. At 1020, sends of 400 bytes leave
    // 400 and then 800 queued, and the third, reaching 1200, flushes.
    if (out.Size() >= out.WaitLevel()) {
        SocketLibrary::CheckReceiveThread(imp);
        imp->FlushChannel(channel);
    }
}

void Socket::Flush(uint32_t channel) {
    SocketLibrary::CheckReceiveThread(imp);
    if (channel != AllChannels) {
        imp->FlushChannel(channel);
        return;
    }
    for (uint32_t c = 0; c < imp->channels; ++c)
        imp->FlushChannel(c);
}

uint32_t Socket::Receive(void *destination, uint32_t length, uint32_t minimum, uint32_t channel,
                         uint32_t timeout) {
    imp->CheckChannel(channel);
    SocketLibrary::CheckReceiveThread(imp);
    if (length == 0)
        return 0;
    if (minimum == 0 || minimum > length)
        minimum = length;
    // Sends this channel's own queued bytes first; otherwise the peer could be waiting for a
    // request that still sits here while this side waits for the answer.
    if (imp->out[channel].buffer.Size() > 0) {
        SocketLibrary::CheckReceiveThread(imp);
        imp->FlushChannel(channel);
    }
    Buffer &in = imp->in[channel].buffer;
    // Without a connection, Remove is entered only when enough bytes are already pending, so a
    // closed socket can be drained without waiting.
    if (Active() || in.Size() >= minimum)
        return in.Remove(destination, length, minimum, timeout);
    return 0;
}

void Socket::Close() { CloseRecord(imp); }

void Socket::Listen(int port) { OpenListener(port, GetHostName()); }

void Socket::Listen(int port, const char *address) { OpenListener(port, address); }

void Socket::StopListening() {
    SocketLibrary::StartSockets();
    const int listener = SocketLibrary::ListeningSocket();
    if (listener < 0)
        return;
    // Cleared before the close, so a failing close leaves no stale descriptor registered.
    SocketLibrary::SetListeningSocket(-1);
    if (close(listener) != 0)
        throw SystemError("closesocket");
}

const char *Socket::GetHostName() {
    SocketLibrary::StartSockets();
    return SocketLibrary::HostName();
}
