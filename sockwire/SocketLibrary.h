#pragma once

#include <cstdint>

class SocketImp;

// The process-wide side of the library: the receive thread with its list of joined records, the
// listening socket and this machine's host name. Started by the first socket or static call.
namespace SocketLibrary {

void StartSockets();
// Adds a connected record to the thread's list; returns once the thread reads it.
void JoinReceiveThread(SocketImp *record);
// Removes a record; returns once the thread no longer reads it (at once when it was not listed).
void LeaveReceiveThread(SocketImp *record);
// Raises the fault that ended the record's connection, if any.
void CheckReceiveThread(SocketImp *record);
bool ReceiveThreadRunning();

int ListeningSocket();
void SetListeningSocket(int handle);
const char *HostName();

} // namespace SocketLibrary
