#pragma once

#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Groups of real grn3d (or grn2d) processes on this machine: the master reads its lines from
// standard input, each client runs "parallel process k" and "parallel start" from a command file,
// each in its own directory. They use ports 4669 and up, so they never run side by side
// (RESOURCE_LOCK).

inline ProgramResult RunMaster(const std::string &lines, std::map<std::string, std::string> files = {},
                               const char *program = GRN3D_PATH) {
    using namespace std::chrono_literals;
    return RunProgram({.program = program, .input = lines, .files = std::move(files), .timeout = 60s});
}

inline ProgramResult RunClient(int number, std::map<std::string, std::string> files = {},
                               const char *program = GRN3D_PATH, const std::string &before = "") {
    using namespace std::chrono_literals;
    files["client.dat"] = before + "parallel process " + std::to_string(number) + "\nparallel start\n";
    return RunProgram(
        {.program = program, .arguments = {"client.dat"}, .files = std::move(files), .timeout = 60s});
}

// A group of `count` processes whose master starts the group and then reads `lines`; every process
// gets the files (per process where `perProcess` has an entry) and runs `before` on its own before the
// group forms (a save file made by one process restores only there). Entry k of the result is process k.
inline std::vector<ProgramResult>
RunGroup(int count, const std::string &lines, const std::map<std::string, std::string> &files = {},
         const std::vector<std::map<std::string, std::string>> &perProcess = {},
         const char *program = GRN3D_PATH, const std::string &before = "") {
    std::vector<ProgramResult> results(static_cast<std::size_t>(count));
    const auto filesOf = [&](int k) {
        std::map<std::string, std::string> all = files;
        if (static_cast<std::size_t>(k) < perProcess.size())
            all.insert(perProcess[k].begin(), perProcess[k].end());
        return all;
    };
    std::vector<std::thread> runs;
    runs.emplace_back([&] {
        results[0] = RunMaster(before + "parallel numprocess " + std::to_string(count) +
                                   "\nparallel process 0\nparallel start\n" + lines,
                               filesOf(0), program);
    });
    for (int k = 1; k < count; ++k)
        runs.emplace_back([&, k] { results[k] = RunClient(k, filesOf(k), program, before); });
    for (std::thread &run : runs)
        run.join();
    return results;
}

// What a "cycle" or "solve" command wrote, without its clock times.
inline Lines SolveLines(const Lines &lines, const std::string &command) {
    Lines kept;
    for (const std::string &line : Answer(lines, command))
        if (line.find("time:") == std::string::npos)
            kept.push_back(line);
    return kept;
}

// The lines a PostScript hardcopy draws, in sorted order (the order of drawing aside).
inline std::multiset<std::string> DrawnPaths(const std::string &postscript) {
    std::multiset<std::string> paths;
    std::istringstream lines(postscript);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" @m ") != std::string::npos)
            paths.insert(line);
    return paths;
}

// The straight pieces those lines are made of, each "x1 y1 x2 y2": the same whether consecutive
// pieces were joined into one line or not.
inline std::multiset<std::string> DrawnSegments(const std::string &postscript) {
    std::multiset<std::string> segments;
    for (const std::string &path : DrawnPaths(postscript)) {
        std::istringstream words(path);
        std::vector<std::string> numbers;
        std::string last;
        for (std::string word; words >> word;) {
            if (word == "@m")
                last.clear();
            if ((word == "@m" || word == "@l") && numbers.size() >= 2) {
                const std::string point = numbers[numbers.size() - 2] + " " + numbers.back();
                if (word == "@l" && !last.empty())
                    segments.insert(last + " " + point);
                last = point;
            }
            numbers.push_back(word);
        }
    }
    return segments;
}

// Commands that hardcopy each contact item of the model in a view of its own, to "<item>.ps".
inline std::string ContactItemPictures() {
    std::string lines = "set plot postscript\n";
    int view = 1;
    for (const char *item : {"contact", "pbond", "cforce", "cbond"})
        lines += "plot create " + std::to_string(view++) + "\nplot add " + item +
                 "\nplot set caption off\nplot hardcopy file " + item + ".ps\n";
    return lines;
}
