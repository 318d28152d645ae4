#pragma once

#include "platform/automation/AutomationConnection.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The automation endpoint: a Unix-domain socket in a directory only the user can enter
// ($XDG_RUNTIME_DIR/tavrin, else /tmp/tavrin-<uid>, mode 0700), accepting peers of the same uid
// only. Every connection gets a reader thread; requests reach the handler on that thread. A
// connection beyond MaxConnections open at once is closed as it comes.
class AutomationEndpoint {
public:
    class Handler {
    public:
        virtual ~Handler() = default;
        // Answers the request with connection.Answer; a false return closes the connection.
        virtual bool Request(const std::shared_ptr<AutomationConnection> &connection, std::uint32_t op,
                             WireReader &payload) = 0;
        virtual void Closed(const std::shared_ptr<AutomationConnection> &connection) = 0;
    };

    static constexpr std::size_t MaxConnections = 64;

    explicit AutomationEndpoint(Handler &handler) : handler(handler) {}
    ~AutomationEndpoint() { Close(); }

    // The socket of the named server; empty when no safe directory can be had.
    static std::string SocketPath(const std::string &name);

    // False when the socket cannot be made.
    bool Open(const std::string &name);
    // Stops accepting, closes every connection and joins the threads.
    void Close();

private:
    void AcceptLoop();
    // Gives the client a connection and its reader; false when it must be refused.
    bool Adopt(int client);
    void ReadLoop(const std::shared_ptr<AutomationConnection> &connection);
    void JoinFinishedReaders();

    Handler &handler;
    int listener = -1;
    int wakeRead = -1, wakeWrite = -1;
    std::string path;
    std::thread acceptor;
    std::mutex mutex;
    std::list<std::shared_ptr<AutomationConnection>> connections;
    // The readers by connection id; a reader whose connection ended moves itself to `finished`.
    std::map<std::uint32_t, std::thread> readers;
    std::vector<std::thread> finished;
    std::uint32_t nextId = 1;
};
