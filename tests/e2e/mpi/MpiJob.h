#pragma once

#include "tests/Installed.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

    // The owners of four cells along x in a job of four ranks, one cell each, and in a job of two
    // that alternate.
    struct CellOwners {
        int ranks;
        std::vector<int> owners; // of cells 0..3
    };
    static std::vector<CellOwners> FourCellJobs() { return {{4, {0, 1, 2, 3}}, {2, {0, 1, 0, 1}}}; }

    // The "build set proc" lines that give cell c along x its owner; `across` is the cell's index
    // on the other axes (" 0" in the plane, " 0 0" in space).
    static std::string ProcessorLines(const std::vector<int> &owners, const std::string &across) {
        std::string lines;
        for (std::size_t c = 0; c < owners.size(); ++c)
            lines += "build set proc " + std::to_string(owners[c]) + " " + std::to_string(c) + across + "\n";
        return lines;
    }

    // What "build multi" answers on rank r of a job of `ranks`, and in one process without MPI.
    static std::vector<std::string> MultiAnswer(int ranks, int r) {
        return {" Making multi-processor model ... ", " ... number of processors = " + std::to_string(ranks) +
                                                          " root = 0 this = " + std::to_string(r)};
    }
    static std::vector<std::string> MultiAlone() {
        return {" Making multi-processor model ... ", " ... on single processor"};
    }

    // After a job of `ranks` ran "save ../../s.sav": each rank wrote s-mpi<r>.sav beside the job's
    // folder; gives the line that restores them.
    static std::string SavedByEveryRank(const JobResult &saved, int ranks) {
        EXPECT_FALSE(saved.run.timedOut);
        EXPECT_EQ(saved.run.exitCode, 0) << saved.run.out << saved.run.err;
        const std::filesystem::path files = saved.run.directory.parent_path();
        for (int r = 0; r < ranks; ++r) {
            const std::string name = "s-mpi" + std::to_string(r) + ".sav";
            EXPECT_TRUE(std::filesystem::exists(files / name)) << name;
        }
        return "restore " + (files / "s.sav").string() + "\n";
    }

    // A job of two restores files of which rank 1 cannot read its own while rank 0 reads its: rank 0's
    // file of the job that saved (`saved`) beside rank 1's cut to two thirds ("cut"), with every bit
    // flipped ("flip") and replaced by the file of one process (`single`, "one"), each restore followed
    // by a cycle; then the saved job's own files ("s"), which go on for 30 steps before "dump". Every
    // failed restore is reported on both ranks (rank 0 names rank 1) and leaves each the model it had:
    // every cycle after one runs on both, and the job ends.
    static JobResult RunUnrestorableJob(const char *path, const std::string &prompt, const JobResult &saved,
                                        const ProgramResult &single) {
        SavedByEveryRank(saved, 2);
        const std::string own = saved.run.FileText("../s-mpi0.sav"),
                          other = saved.run.FileText("../s-mpi1.sav");
        std::string flipped = other;
        for (char &byte : flipped)
            byte = static_cast<char>(~byte);
        const JobResult job =
            RunJob(2,
                   "mpi root transmit on\nrestore ../cut.sav\ncycle 5\nrestore ../flip.sav\ncycle 5\n"
                   "restore ../one.sav\ncycle 5\nrestore ../s.sav\ncycle 30\ndump\nquit\n",
                   RankLines, "", path,
                   {{"s-mpi0.sav", own},
                    {"s-mpi1.sav", other},
                    {"cut-mpi0.sav", own},
                    {"cut-mpi1.sav", other.substr(0, other.size() * 2 / 3)},
                    {"flip-mpi0.sav", own},
                    {"flip-mpi1.sav", flipped},
                    {"one-mpi0.sav", own},
                    {"one-mpi1.sav", single.FileText("one.sav")}});
        EXPECT_FALSE(job.run.timedOut);
        // The refused restores' error lines fail the ranks' runs.
        EXPECT_EQ(job.run.exitCode, 1) << job.run.out << job.run.err;
        // "Grn3D>" is GRN3D's prompt.
        std::string program = prompt.substr(0, prompt.size() - 1);
        std::transform(program.begin(), program.end(), program.begin(), ::toupper);
        const std::pair<const char *, std::string> failures[] = {
            {"cut", "*** Error reading file ../cut-mpi1.sav"},
            {"flip", "*** Not " + program + " save file"},
            {"one", "*** Unable to agree on number of processors"}};
        for (const auto &[name, failure] : failures) {
            const std::string restore = prompt + "restore ../" + name + ".sav";
            EXPECT_TRUE(Contains(Answer(job.ranks[0], restore), "*** Restore failed on process 1")) << name;
            EXPECT_TRUE(Contains(Answer(job.ranks[1], restore), failure)) << name;
        }
        for (const Lines &lines : job.ranks) {
            EXPECT_EQ(Count(lines, prompt + "cycle 5"), 3);
            for (int occurrence : {0, 1, 2})
                EXPECT_FALSE(AnyErrorLine(AnswerAt(lines, prompt + "cycle 5", occurrence))) << occurrence;
        }
        return job;
    }

    static long Count(const std::vector<std::string> &lines, const std::string &line) {
        return std::count(lines.begin(), lines.end(), line);
    }
};
