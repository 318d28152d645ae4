#include "platform/sys/SysConnectionOwner.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// An endpoint as the tables print it: the address's 32-bit words in the machine's order, each as
// eight upper-case hex digits, a colon, and the port as four.
struct TableEndpoint {
    std::string v4; // empty unless the address is IPv4 (or IPv4 mapped into IPv6)
    std::string v6;
};

std::string Words(const void *address, int count) {
    std::string text;
    char word[9];
    for (int i = 0; i < count; ++i) {
        std::uint32_t value;
        std::memcpy(&value, static_cast<const char *>(address) + 4 * i, 4);
        std::snprintf(word, sizeof word, "%08X", value);
        text += word;
    }
    return text;
}

std::string Port(std::uint16_t networkPort) {
    char text[6];
    std::snprintf(text, sizeof text, ":%04X", ntohs(networkPort));
    return text;
}

bool Describe(const sockaddr_storage &address, TableEndpoint &out) {
    if (address.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(address);
        const std::string port = Port(v4.sin_port);
        out.v4 = Words(&v4.sin_addr, 1) + port;
        // An IPv6 socket on the other end shows the address mapped: ::ffff:a.b.c.d.
        const std::uint8_t mapped[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
        std::uint8_t whole[16];
        std::memcpy(whole, mapped, 12);
        std::memcpy(whole + 12, &v4.sin_addr, 4);
        out.v6 = Words(whole, 4) + port;
        return true;
    }
    if (address.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
        out.v6 = Words(&v6.sin6_addr, 4) + Port(v6.sin6_port);
        if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr))
            out.v4 = Words(v6.sin6_addr.s6_addr + 12, 1) + Port(v6.sin6_port);
        return true;
    }
    return false;
}

// The owner of the table's row whose local end is `near` and remote end `far`.
bool FindOwner(const char *table, const std::string &near, const std::string &far, unsigned &owner) {
    if (near.empty() || far.empty())
        return false;
    std::ifstream rows(table);
    std::string row;
    std::getline(rows, row);
    while (std::getline(rows, row)) {
        std::istringstream fields(row);
        std::string slot, local, remote, state, queues, timer, retransmits;
        unsigned uid = 0;
        if (fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid &&
            local == near && remote == far) {
            owner = uid;
            return true;
        }
    }
    return false;
}

} // namespace

bool SysLocalPeerOwner(int handle, unsigned &owner) {
    sockaddr_storage own{};
    sockaddr_storage peer{};
    socklen_t ownSize = sizeof own;
    socklen_t peerSize = sizeof peer;
    if (getsockname(handle, reinterpret_cast<sockaddr *>(&own), &ownSize) != 0 ||
        getpeername(handle, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
        return false;
    TableEndpoint near;
    TableEndpoint far;
    if (!Describe(peer, near) || !Describe(own, far))
        return false;
    // The other end's row: its local end is our peer, its remote end is us.
    return FindOwner("/proc/net/tcp", near.v4, far.v4, owner) ||
           FindOwner("/proc/net/tcp6", near.v6, far.v6, owner);
}
