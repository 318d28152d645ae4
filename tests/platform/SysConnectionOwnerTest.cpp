/*
 * Checks that the user owning the other end of a local TCP connection can be found from one
 * socket. Listen and ConnectTo build real loopback connections, in one process or with a forked
 * child as the peer. The child case needs root, because only root can switch to another user.
 */
#include "platform/sys/SysConnectionOwner.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr unsigned Nobody = 65534;

// A listener on a free port of 127.0.0.1.
int Listen(sockaddr_in &address) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port is still zero at bind, so the system picks a free one, and getsockname writes it
    // back for ConnectTo to use. The backlog lets a connect finish before accept is called, so one
    // thread can play both ends.
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(listener, 4) != 0 || getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return -1;
    return listener;
}

int ConnectTo(const sockaddr_in &address, int family) {
    if (family == AF_INET) {
        const int handle = socket(AF_INET, SOCK_STREAM, 0);
        return connect(handle, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 ? handle
                                                                                                  : -1;
    }
    // An IPv6 socket reaches the IPv4 listener through the mapped address; the port is already in
    // network order and is copied as it stands.
    sockaddr_in6 mapped{};
    mapped.sin6_family = AF_INET6;
    mapped.sin6_port = address.sin_port;
    inet_pton(AF_INET6, "::ffff:127.0.0.1", &mapped.sin6_addr);
    const int handle = socket(AF_INET6, SOCK_STREAM, 0);
    return connect(handle, reinterpret_cast<const sockaddr *>(&mapped), sizeof mapped) == 0 ? handle : -1;
}

} // namespace

// Each end sees the other's owner: this user, whether the peer's socket is IPv4 or IPv6.
TEST(SysConnectionOwnerTest, BothEndsOfALoopbackConnectionSeeThisUser) {
    sockaddr_in address;
    const int listener = Listen(address);
    ASSERT_GE(listener, 0);
    for (const int family : {AF_INET, AF_INET6}) {
        const int near = ConnectTo(address, family);
        ASSERT_GE(near, 0) << family;
        const int far = accept(listener, nullptr, nullptr);
        unsigned owner = 12345;
        EXPECT_TRUE(SysLocalPeerOwner(far, owner)) << family;
        EXPECT_EQ(owner, getuid());
        // Reset so that the answer for the far end cannot pass as the answer for the near one.
        owner = 12345;
        EXPECT_TRUE(SysLocalPeerOwner(near, owner)) << family;
        EXPECT_EQ(owner, getuid());
        close(near);
        close(far);
    }
    close(listener);
}

// A peer process of another user (possible when the tests run as root).
TEST(SysConnectionOwnerTest, APeerOfAnotherUserShowsItsOwner) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can run a peer under another user";
    sockaddr_in address;
    const int listener = Listen(address);
    ASSERT_GE(listener, 0);
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first, since after setuid the process no longer has the right to change
        // it. The child leaves by _exit, which skips the exit handlers inherited from the test
        // program.
        if (setgid(Nobody) != 0 || setuid(Nobody) != 0)
            _exit(2);
        const int handle = ConnectTo(address, AF_INET);
        char byte;
        // Holds the connection until the test closes it.
        _exit(handle >= 0 && recv(handle, &byte, 1, 0) == 0 ? 0 : 1);
    }
    const int far = accept(listener, nullptr, nullptr);
    unsigned owner = 0;
    EXPECT_TRUE(SysLocalPeerOwner(far, owner));
    EXPECT_EQ(owner, Nobody);
    // Closing this end makes the child's recv return 0 and the child exit with 0; waiting for it
    // first would block both processes.
    close(far);
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_EQ(status, 0);
    close(listener);
}

// A socket that is not connected has no peer.
TEST(SysConnectionOwnerTest, NoConnectionNoOwner) {
    const int handle = socket(AF_INET, SOCK_STREAM, 0);
    unsigned owner = 0;
    EXPECT_FALSE(SysLocalPeerOwner(handle, owner));
    close(handle);
}
