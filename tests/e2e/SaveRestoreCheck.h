#pragma once

#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <string>

// The save files of two runs (or two saves of one run) past their header, whose time stamp differs.
inline bool SameSaveFiles(const std::string &a, const std::string &b) {
    const std::size_t header = 200;
    return a.size() > header && a.size() == b.size() && a.compare(header, std::string::npos, b, header) == 0;
}

// The model's command lines run `steps` cycles straight and saved, against half of them run, saved,
// restored by a new run of the program and run on: the two final save files are equal past their
// headers (whose time stamps differ), and so are the half-way file and the restored model saved again.
// Answers the straight run, whose output follows its save with the lines of `after`.
inline ProgramResult ExpectRestoredRunEqualsUninterrupted(const std::string &program,
                                                          const std::string &model, int steps,
                                                          const std::string &after = "") {
    const auto run = [&](const std::string &input, std::map<std::string, std::string> files) {
        return RunProgram({.program = program,
                           .input = input,
                           .files = std::move(files),
                           .timeout = std::chrono::seconds(60)});
    };
    const std::string half = std::to_string(steps / 2);
    const ProgramResult whole =
        run(model + "cycle " + std::to_string(steps) + "\nsave whole.sav\n" + after, {});
    EXPECT_FALSE(AnyErrorLine(whole.outLines)) << whole.out;
    const ProgramResult first = run(model + "cycle " + half + "\nsave half.sav\n", {});
    const ProgramResult second = run("restore half.sav\nsave again.sav\ncycle " +
                                         std::to_string(steps - steps / 2) + "\nsave whole.sav\n",
                                     {{"half.sav", first.FileText("half.sav")}});
    EXPECT_FALSE(AnyErrorLine(second.outLines)) << second.out;
    const std::string saved = first.FileText("half.sav");
    EXPECT_GT(saved.size(), 1000u);
    EXPECT_TRUE(SameSaveFiles(second.FileText("again.sav"), saved));
    const std::string uninterrupted = whole.FileText("whole.sav");
    EXPECT_EQ(second.FileText("whole.sav").size(), uninterrupted.size());
    EXPECT_TRUE(SameSaveFiles(second.FileText("whole.sav"), uninterrupted));
    return whole;
}
