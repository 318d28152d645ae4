#pragma once

#include "tests/Installed.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct JobResult {
    ProgramResult run;
    std::vector<std::vector<std::string>> ranks; // each rank's output lines
};

// Jobs of grn3d (or grn2d) ranks started by mpirun (tests/e2e/mpi-rank.sh): rank 0 types root.dat,
// the others run rank.dat, each in its folder r<rank>; called.dat and the other files given sit
// beside them.
class MpiJob : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(MPIRUN_PATH))
            GRN_NEEDS_INSTALLED(std::string("mpirun (") + MPIRUN_PATH + ")");
        // Test machines run as root; Open MPI refuses that unless told.
        setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
        setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
    }

    static JobResult RunJob(int ranks, const std::string &root, const std::string &rank = "",
                            const std::string &called = "", const char *program = GRN3D_PATH,
                            std::map<std::string, std::string> files = {}) {
        ProgramRun run{MPIRUN_PATH,
                       {"--oversubscribe", "-np", std::to_string(ranks), MPI_RANK_SCRIPT, program}};
        files.insert({{"root.dat", root}, {"rank.dat", rank}, {"called.dat", called}});
        run.files = std::move(files);
        run.timeout = std::chrono::seconds(60);
        JobResult job{RunProgram(run), {}};
        for (int r = 0; r < ranks; ++r)
            job.ranks.push_back(SplitLines(job.run.FileText("r" + std::to_string(r) + "/out.txt")));
        return job;
    }

    // What rank 0 types (the model file called.dat, then a last line that shows the job went on) and
    // what the others run: every line rank 0 runs reaches them.
    static constexpr const char *RootLines =
        "mpi root transmit on\ncall ../called.dat\nprint version\nquit\n";
    static constexpr const char *RankLines = "mpi transmit on\n";

    // The balls of the cells rank r owns, from those of one process whose cell c holds balls 4c + 1 ..
    // 4c + 4: the rank's come cell by cell, in the order of its cells, numbered from 1.
    static std::map<int, std::string> OwnBalls(const std::map<int, std::string> &all,
                                               const std::vector<int> &owners, int r) {
        std::map<int, std::string> own;
        int made = 0;
        for (std::size_t c = 0; c < owners.size(); ++c)
            if (owners[c] == r)
                for (int t = 1; t <= 4; ++t)
                    own[++made] = all.at(4 * static_cast<int>(c) + t);
        return own;
    }

    static long Count(const std::vector<std::string> &lines, const std::string &line) {
        return std::count(lines.begin(), lines.end(), line);
    }
};
