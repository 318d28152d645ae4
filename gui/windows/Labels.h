#pragma once

#include "kernel/core/String.h"

// Labels mark their accelerator with "~" before the character.

// The lower-cased character after the first "~"; 0 without one.
char AcceleratorKey(const String &label);
// Every "~" removed.
String StripTilde(const String &label);
// Every "~" replaced by "&", for native menu and control texts.
String TildeToAmpersand(const String &label);
