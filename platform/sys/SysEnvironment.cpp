/*
 * Wraps getenv and setenv in strings; an unset variable and an empty one both read as an empty
 * string, so callers cannot tell them apart.
 */
#include "platform/sys/SysEnvironment.h"

#include <cstdlib>

std::string SysGetEnv(const std::string &name) {
    if (name.empty())
        return {};
    const char *value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

bool SysSetEnv(const std::string &name, const std::string &value) {
    if (name.empty() || name.find('=') != std::string::npos)
        return false;
    return setenv(name.c_str(), value.c_str(), 1) == 0;
}
