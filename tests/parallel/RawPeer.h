#pragma once

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A peer process speaking raw bytes, forked before the test makes any socket (the socket
// library's receive thread must not exist in the child). It connects to 127.0.0.1 on the port,
// trying for five seconds, writes its script, and then passes everything it receives to the test
// (Received) until the connection closes; an echoing peer also sends it back.
class RawPeer {
public:
    RawPeer(int port, std::vector<std::uint8_t> script, bool echo = false) {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        child_ = fork();
        if (child_ == 0) {
            close(ends[0]);
            Play(port, script, echo, ends[1]);
        }
        close(ends[1]);
        pipe_ = ends[0];
    }
    ~RawPeer() {
        close(pipe_);
        if (child_ > 0)
            waitpid(child_, nullptr, 0);
    }
    RawPeer(const RawPeer &) = delete;
    RawPeer &operator=(const RawPeer &) = delete;

    // What the peer received; complete once the test has closed its side of the connection.
    std::vector<std::uint8_t> Received() {
        std::vector<std::uint8_t> bytes;
        std::uint8_t piece[4096];
        ssize_t n;
        while ((n = read(pipe_, piece, sizeof piece)) > 0)
            bytes.insert(bytes.end(), piece, piece + n);
        return bytes;
    }

private:
    // Only system calls in the child: it runs in a copy of a process that may hold locks.
    [[noreturn]] static void Play(int port, const std::vector<std::uint8_t> &script, bool echo, int out) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int handle = -1;
        for (int attempt = 0; attempt < 250; ++attempt) {
            handle = socket(AF_INET, SOCK_STREAM, 0);
            if (connect(handle, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
                break;
            close(handle);
            handle = -1;
            usleep(20000);
        }
        if (handle < 0)
            _exit(1);
        if (!script.empty() && send(handle, script.data(), script.size(), MSG_NOSIGNAL) < 0)
            _exit(1);
        std::uint8_t piece[4096];
        ssize_t n;
        while ((n = recv(handle, piece, sizeof piece, 0)) > 0) {
            if (write(out, piece, std::size_t(n)) < 0)
                break;
            if (echo && send(handle, piece, std::size_t(n), MSG_NOSIGNAL) < 0)
                break;
        }
        close(handle);
        close(out);
        _exit(0);
    }

    pid_t child_ = -1;
    int pipe_ = -1;
};

// Bytes of a packet as the channel writes it: a little-endian header (length, type, id), then the
// payload.
inline std::vector<std::uint8_t> PacketBytes(std::int32_t type, std::int32_t id,
                                             const std::string &payload = "", std::int32_t length = -2) {
    const std::int32_t announced = length == -2 ? std::int32_t(payload.size()) : length;
    std::vector<std::uint8_t> bytes;
    for (std::int32_t word : {announced, type, id})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(std::uint32_t(word) >> (8 * i)));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

inline std::vector<std::uint8_t> Joined(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline std::vector<std::uint8_t> IntBytes(std::int32_t value) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(std::uint8_t(std::uint32_t(value) >> (8 * i)));
    return bytes;
}
