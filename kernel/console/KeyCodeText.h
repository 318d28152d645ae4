#pragma once

#include "kernel/core/String.h"

#include <cstdint>

// The label shown beside a menu command for its key code: printable characters are their own
// codes (an upper-case letter means Shift), Ctrl with a letter is 0x10000 plus the control
// character, other keys 0x10000000 plus the virtual-key code, with 0x10000 for Ctrl and 0x20000
// for Alt. A code without a label gives the empty String.
String KeyCodeText(std::int32_t code);
