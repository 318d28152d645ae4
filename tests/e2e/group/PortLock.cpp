// A test program of groups holds the ports' lock for its whole run.
#include "tests/e2e/group/PortLock.h"

namespace {

const PortLock lock;

} // namespace
