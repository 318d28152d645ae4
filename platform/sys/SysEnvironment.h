#pragma once

#include <string>

// The process environment.
std::string SysGetEnv(const std::string &name);
// Sets name=value for this process; false when the process refuses it.
bool SysSetEnv(const std::string &name, const std::string &value);
