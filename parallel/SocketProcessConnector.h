#pragma once

#include "kernel/core/String.h"
#include "kernel/process/ProcessConnector.h"
#include "parallel/CommandEcho.h"

#include <cstdint>
#include <memory>

class Spinner;

// Forms and ends a group over TCP: process i listens on port 4669 + i. A group whose processes
// were not given "parallel master" is local: it listens on 127.0.0.1 only and connects there.
// Installed by the program assembly.
class SocketProcessConnector : public ProcessConnector {
public:
    static constexpr int BasePort = 4669;
    // How long each try to connect or accept lasts.
    static constexpr std::uint32_t TryMilliseconds = 100;
    // How long a connected peer has for its number and then for its host name.
    static constexpr std::uint32_t PeerMilliseconds = 5000;

    void Connect(std::int32_t kind, InputStack &input, Console &console) override;
    void Disconnect(InputStack &input, Console &console) override;

    // One connection from the listener: the number the peer announced, or -1 when none came in
    // time or the peer was refused. A peer of another user (in a local group), or one announcing a
    // number out of range, the own number or one already connected, is refused with a line on the
    // console, and its connection closed.
    static std::int32_t AcceptProcess(std::uint32_t timeout, Console &console);
    // Connects to process i on the host and announces this process; true once connected. In a
    // local group a process of another user is refused with an error.
    static bool ConnectToProcess(std::int32_t process, const String &host, std::uint32_t wait);
    // The window title of a group member: the program, its release kind and its role.
    static String GroupTitle();

private:
    void Start(std::int32_t kind, InputStack &input, Console &console);
    void ConnectToMaster(Console &console, Spinner &spinner);
    void AcceptClients(Console &console, Spinner &spinner);
    void ShareHostNames();
    void LinkNeighbours(Console &console, Spinner &spinner);
    void Listen(std::int32_t process);

    std::unique_ptr<CommandEcho> echo_;
};
