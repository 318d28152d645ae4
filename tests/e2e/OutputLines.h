#pragma once

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// Reading a program's output as lines in the end-to-end tests.
using Lines = std::vector<std::string>;

// The value of the row's n-th word (from 0), with "(", "," and ")" taken as blanks.
inline double Column(std::string row, int n) {
    for (char &c : row)
        if (c == '(' || c == ',' || c == ')')
            c = ' ';
    std::istringstream words(row);
    std::string word;
    for (int i = 0; i <= n; ++i)
        words >> word;
    return std::stod(word);
}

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
    const auto prompt = [](const std::string &text) {
        return text.rfind("Grn3D>", 0) == 0 || text.rfind("Grn2D>", 0) == 0;
    };
    for (++it; it != lines.end() && !prompt(*it); ++it)
        answer.push_back(*it);
    return answer;
}

inline Lines Concat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline bool AnyErrorLine(const Lines &lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string &l) { return l.rfind("*** ", 0) == 0; });
}

// The error lines of a program's output.
inline Lines ErrorLines(const Lines &lines) {
    Lines errors;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(errors),
                 [](const std::string &line) { return line.rfind("*** ", 0) == 0; });
    return errors;
}

// The lines after the n-th (from 0) occurrence of the command line, up to the next prompt.
inline Lines AnswerAt(const Lines &lines, const std::string &line, int occurrence) {
    auto it = lines.begin();
    for (int i = 0; i <= occurrence; ++i) {
        it = std::find(i == 0 ? it : it + 1, lines.end(), line);
        if (it == lines.end())
            return {"<no line " + line + ">"};
    }
    Lines answer;
    const auto prompt = [](const std::string &text) {
        return text.rfind("Grn3D>", 0) == 0 || text.rfind("Grn2D>", 0) == 0;
    };
    for (++it; it != lines.end() && !prompt(*it); ++it)
        answer.push_back(*it);
    return answer;
}

// Everything a run prints from the given line on, but the clock times and a restored file's
// creation time, so that two runs of one model compare equal.
inline Lines Figures(const Lines &lines, const std::string &from) {
    Lines figures;
    for (auto it = std::find(lines.begin(), lines.end(), from); it != lines.end(); ++it)
        if (it->find(" time: ") == std::string::npos && it->rfind("File Created on ", 0) != 0)
            figures.push_back(*it);
    return figures;
}
