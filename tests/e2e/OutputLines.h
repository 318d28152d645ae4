#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

// Reading a program's output as lines in the end-to-end tests.
using Lines = std::vector<std::string>;

inline bool Contains(const Lines &lines, const std::string &line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines after the first line equal to `line`, up to the next prompt; without such a line, one
// line that names it, so that a failed comparison shows what is missing.
inline Lines Answer(const Lines &lines, const std::string &line) {
    auto it = std::find(lines.begin(), lines.end(), line);
    if (it == lines.end())
        return {"<no line " + line + ">"};
    Lines answer;
    for (++it; it != lines.end() && it->rfind("Grn3D>", 0) != 0; ++it)
        answer.push_back(*it);
    return answer;
}

inline Lines Concat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
