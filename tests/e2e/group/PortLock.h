#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The group's TCP ports (4669 and up) are the machine's: test programs of other build trees on the
// same machine use them too. Whoever runs a group holds this machine-wide lock while it runs, so that
// two groups never meet on the same ports (ctest's RESOURCE_LOCK keeps apart only the tests of one tree).
class PortLock {
public:
    PortLock() : handle_(open("/tmp/granulon-process-ports.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (handle_ >= 0)
            flock(handle_, LOCK_EX);
    }
    ~PortLock() {
        if (handle_ >= 0)
            close(handle_);
    }
    PortLock(const PortLock &) = delete;
    PortLock &operator=(const PortLock &) = delete;

private:
    int handle_;
};
