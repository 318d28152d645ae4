/*
 * Gives the tests a hand-driven TCP endpoint over IPv4. One class owns a connected descriptor and
 * moves raw bytes through it, the other binds a listening socket and returns what it accepts as
 * the first class. Waits for input go through poll, so a silent peer gives a short or empty result
 * instead of a hang. A failed connect or accept yields an invalid connection for the caller to
 * check, while a failed write or listener setup throws.
 */
#pragma once

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

// The other end of a connection, written on plain POSIX sockets so that the library is tested
// against what is really on the wire. Every wait is bounded.
class RawConnection {
public:
    RawConnection() = default;
    explicit RawConnection(int handle_) : handle(handle_) {}
    // The source is left at -1, so its destructor closes nothing and the descriptor keeps a single
    // owner.
    RawConnection(RawConnection &&other) noexcept : handle(std::exchange(other.handle, -1)) {}
    RawConnection &operator=(RawConnection &&other) noexcept {
        Close();
        handle = std::exchange(other.handle, -1);
        return *this;
    }
    ~RawConnection() { Close(); }

    static RawConnection ConnectTo(int port, const char *address = "127.0.0.1") {
        const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in to = Address(address, port);
        // On Linux the send timeout also bounds connect, so it has to be set before the call; an
        // unanswered connect gives up after 3 seconds.
        const timeval bound{3, 0};
        setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
        if (connect(handle, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0) {
            close(handle);
            return RawConnection();
        }
        // Without this the kernel may hold back small writes to merge them, and tests that cut
        // frames into pieces depend on them leaving promptly.
        const int on = 1;
        setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return RawConnection(handle);
    }

    bool Valid() const { return handle >= 0; }

    // send may take only part of the buffer, so the loop advances by what was taken. MSG_NOSIGNAL
    // turns a write to a dead connection into an error return, and so an exception, where SIGPIPE
    // would end the test program.
    void Write(const void *data, std::size_t length) {
        const auto *from = static_cast<const uint8_t *>(data);
        while (length > 0) {
            const ssize_t sent = send(handle, from, length, MSG_NOSIGNAL);
            if (sent < 0)
                throw std::runtime_error("raw send failed");
            from += sent;
            length -= static_cast<std::size_t>(sent);
        }
    }
    void Write(const std::vector<uint8_t> &bytes) { Write(bytes.data(), bytes.size()); }
    // Sends both words least significant byte first in one 8-byte write: 10 goes out as 0A 00 00
    // 00.
    void WriteWords(uint32_t first, uint32_t second) {
        uint8_t header[8];
        for (int i = 0; i < 4; ++i) {
            header[i] = static_cast<uint8_t>(first >> (8 * i));
            header[4 + i] = static_cast<uint8_t>(second >> (8 * i));
        }
        Write(header, sizeof header);
    }

    // Reads until length bytes came, the peer closed, or waitMs passed without a byte.
    std::vector<uint8_t> Read(std::size_t length, int waitMs = 2000) {
        std::vector<uint8_t> bytes;
        uint8_t piece[4096];
        while (bytes.size() < length) {
            // The wait starts afresh for each piece, so a slowly dripping peer can stretch the
            // whole call beyond waitMs.
            pollfd entry{handle, POLLIN, 0};
            if (poll(&entry, 1, waitMs) <= 0)
                break;
            // The cap leaves bytes beyond length in the kernel for the next Read.
            const ssize_t got = recv(handle, piece, std::min(sizeof piece, length - bytes.size()), 0);
            if (got <= 0)
                break;
            bytes.insert(bytes.end(), piece, piece + got);
        }
        return bytes;
    }

    // True when the peer's orderly close arrives within waitMs.
    bool SeesClose(int waitMs = 2000) {
        // An orderly close makes the socket readable with recv returning 0. A pending data byte
        // gives 1 and is consumed, and a reset gives -1; both answer false.
        pollfd entry{handle, POLLIN, 0};
        uint8_t byte;
        return poll(&entry, 1, waitMs) > 0 && recv(handle, &byte, 1, 0) == 0;
    }

    // Closes with a reset in place of the orderly close.
    void Reset() {
        // Linger switched on with zero seconds makes close drop unsent data and send a reset.
        const linger now{1, 0};
        setsockopt(handle, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        Close();
    }

    void Close() {
        if (handle >= 0)
            close(std::exchange(handle, -1));
    }

    static sockaddr_in Address(const char *address, int port) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, address, &to.sin_addr);
        return to;
    }

private:
    int handle = -1;
};

class RawListener {
public:
    // Port 0 takes a free port from the system.
    explicit RawListener(int port = 0, int backlog = 5, const char *address = "127.0.0.1") {
        handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in at = RawConnection::Address(address, port);
        if (bind(handle, reinterpret_cast<const sockaddr *>(&at), sizeof at) != 0 ||
            listen(handle, backlog) != 0)
            throw std::runtime_error("raw listener failed");
        // With port 0 the number is known only after bind, so it is read back from the socket.
        sockaddr_in bound{};
        socklen_t size = sizeof bound;
        getsockname(handle, reinterpret_cast<sockaddr *>(&bound), &size);
        port_ = ntohs(bound.sin_port);
    }
    ~RawListener() { close(handle); }

    int Port() const { return port_; }

    RawConnection Accept(int waitMs = 2000) {
        pollfd entry{handle, POLLIN, 0};
        if (poll(&entry, 1, waitMs) <= 0)
            return RawConnection();
        // A failed accept4 returns -1, which becomes an invalid connection.
        return RawConnection(accept4(handle, nullptr, nullptr, SOCK_CLOEXEC));
    }

private:
    int handle;
    int port_ = 0;
};

// Milliseconds taken by f.
template <typename F> long long Elapsed(F &&f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}
