/*
 * Writes the BEL character straight to the controlling terminal, so redirected standard output
 * makes no difference.
 */
#include "platform/sys/SysBeep.h"

#include <fcntl.h>
#include <unistd.h>

bool SysBeep(int, int) {
    const int tty = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return false;
    const bool sent = ::write(tty, "\a", 1) == 1;
    ::close(tty);
    return sent;
}
