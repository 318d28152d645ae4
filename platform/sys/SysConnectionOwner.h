#pragma once

// The user owning the other end of a TCP connection that stays on this machine, as the kernel's
// tables of connections give it (/proc/net/tcp and /proc/net/tcp6). False when the other end is in
// neither table (it is on another machine) or the tables cannot be read.
bool SysLocalPeerOwner(int handle, unsigned &owner);
