#pragma once

#include "kernel/core/String.h"

// The process environment, %NAME% references and the home directory.

// The variable's value; empty when unset.
String GetEnvironment(const String &name);
// Sets the variable for this process from the text name=value (at most 255 characters); a
// failure is ignored.
void SetEnvironment(const String &name, const String &value);
// Replaces every %NAME% by the variable's value (an unset variable and "%%" give nothing); a
// percent sign without a closing one stays as it is.
String ExpandEnvironment(const String &text);
// The value of the registry's home-directory key: the machine's store first, then the user's.
// A value that does not fit the 80-byte buffer counts as missing.
String ReadRegistryValue(const String &valueName);
// The registry value "TAVRIN", else the environment variable TAVRIN, with a trailing separator.
String HomeDirectory();
