/*
 * Start takes the whole sorted match list from glob at once and Next walks it by index, so files
 * created later stay unseen until Start runs again, which also rewinds.
 */
#include "platform/sys/SysFileFinder.h"

#include <glob.h>

SysFileFinder::SysFileFinder(const std::string &pattern) : pattern(pattern) {}

bool SysFileFinder::Start() {
    matches.clear();
    next = 0;
    glob_t found{};
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i)
            matches.emplace_back(found.gl_pathv[i]);
    }
    globfree(&found);
    return !matches.empty();
}

bool SysFileFinder::Next(std::string &name) {
    if (next >= matches.size())
        return false;
    const std::string &path = matches[next++];
    size_t slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    return true;
}
