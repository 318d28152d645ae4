#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Enumerates the files that match a shell pattern ("*.dat", "dir/a?.sav"), in sorted order.
class SysFileFinder {
public:
    explicit SysFileFinder(const std::string &pattern);
    // False when nothing matched.
    bool Start();
    // The next match's name without its directory; false at the end.
    bool Next(std::string &name);

private:
    std::string pattern;
    std::vector<std::string> matches;
    size_t next = 0;
};
