#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "sockwire/Socket.h"
#include "tests/sockwire/RawPeer.h"

// A Socket connected to a raw peer over 127.0.0.1.
struct SocketPair {
    explicit SocketPair(uint32_t channels) : socket(channels) {
        EXPECT_TRUE(socket.Connect("127.0.0.1", listener.Port(), 0));
        peer = listener.Accept();
        EXPECT_TRUE(peer.Valid());
    }

    RawListener listener;
    Socket socket;
    RawConnection peer;
};

// Fixed ports for the tests that listen through the library.
constexpr int TestPort = 28470;
