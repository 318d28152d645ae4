// The group's TCP ports (4669 and up) are the machine's: test programs of other build trees on the
// same machine use them too. A test program that uses them holds this machine-wide lock for its whole
// run, so that two groups never meet on the same ports (ctest's RESOURCE_LOCK keeps apart only the
// tests of one tree).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

struct PortLock {
    PortLock() {
        handle = open("/tmp/granulon-process-ports.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (handle >= 0)
            flock(handle, LOCK_EX);
    }
    ~PortLock() {
        if (handle >= 0)
            close(handle);
    }
    int handle = -1;
};

const PortLock lock;

} // namespace
