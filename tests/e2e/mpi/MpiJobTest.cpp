#include "tests/e2e/mpi/MpiJob.h"
#include "tests/e2e/OutputLines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const std::string Banner = "--- *  MPI activated with %1 processes                      *";

class MpiJobTest : public MpiJob {
protected:
    static std::string BannerFor(int n) {
        std::string line = Banner;
        return line.replace(line.find("%1"), 2, std::to_string(n));
    }
};

std::string Row(int active, int rank, int root) {
    char text[64];
    std::snprintf(text, sizeof text, "%16d %16d %16d", active, rank, root);
    return text;
}

TEST_F(MpiJobTest, ThreeRanksRunTheRootsLines) {
    const std::string padded = "print v_i" + std::string(1023 - 9, ' ');
    const std::string root = "print mpi\n"
                             "mpi root transmit on\n"
                             "print mpi\n"
                             "def setv\n"
                             "  master_control\n"
                             "  share v_i, v_r, v_s\n"
                             "  v_i = 42\n"
                             "  v_r = 2.5\n"
                             "  v_s = 'hello'\n"
                             "end\n"
                             "setv\n"
                             "print v_i\n"
                             "print v_r\n"
                             "print v_s\n"
                             "print foo\n"
                             "mpi xyz\n"
                             "parallel start\n" +
                             padded + "\n" + padded + " \n" +
                             "print v_r\n"
                             "quit\n";
    const JobResult job = RunJob(3, root, "mpi transmit on\n");
    ASSERT_FALSE(job.run.timedOut);
    EXPECT_EQ(job.run.exitCode, 1) << job.run.out << job.run.err;
    EXPECT_EQ(Count(job.ranks[0], Row(1, 0, -1)), 1);
    for (int r = 0; r < 3; ++r) {
        const auto &lines = job.ranks[r];
        SCOPED_TRACE("rank " + std::to_string(r));
        EXPECT_EQ(Count(lines, BannerFor(3)), 1);
        EXPECT_EQ(Count(lines, "---  root process: 0, this process: " + std::to_string(r) + " registered"),
                  1);
        EXPECT_EQ(Count(lines, Row(1, r, 0)), 1);
        EXPECT_EQ(Count(lines, "v_i = 42"), 2 + (r == 0 ? 1 : 0));
        EXPECT_EQ(Count(lines, "v_r = 2.500000000000e+00"), 2);
        EXPECT_EQ(Count(lines, "v_s = hello"), 1);
        EXPECT_EQ(Count(lines, "*** Unrecognized parameter 1 (foo)"), r == 0 ? 1 : 0);
        EXPECT_EQ(Count(lines, "*** Unrecognized parameter 1 (xyz)"), r == 0 ? 1 : 0);
        EXPECT_EQ(Count(lines, "*** Parallel mode is not active under MPI"), 1);
        EXPECT_EQ(Count(lines, "*** MPI buffer overflow"), r == 0 ? 0 : 1);
    }
}

TEST_F(MpiJobTest, RankWithTheMarkOffComesBackAndEnds) {
    const JobResult job = RunJob(
        2, "mpi root transmit on\nmpi transmit off\nprint version\nmpi transmit on\nprint version\nquit\n",
        "mpi transmit on\n");
    ASSERT_FALSE(job.run.timedOut);
    EXPECT_EQ(job.run.exitCode, 0) << job.run.out << job.run.err;
    EXPECT_EQ(Count(job.ranks[0], "GRN3D Version 3.10-258 "), 2);
    EXPECT_EQ(Count(job.ranks[1], "GRN3D Version 3.10-258 "), 1);
}

// The lines of a file the root calls reach the other ranks once, through the root.
TEST_F(MpiJobTest, OnlyTheRootCallsAFile) {
    const JobResult job =
        RunJob(2, "mpi root transmit on\ncall ../called.dat\nquit\n", "mpi transmit on\n", "print version\n");
    ASSERT_FALSE(job.run.timedOut);
    EXPECT_EQ(job.run.exitCode, 0) << job.run.out << job.run.err;
    for (const auto &lines : job.ranks)
        EXPECT_EQ(Count(lines, "GRN3D Version 3.10-258 "), 1);
}

TEST_F(MpiJobTest, JobEndsWhenTheRootsInputEnds) {
    const JobResult job = RunJob(2, "mpi root transmit on\nprint version\n", "mpi transmit on\n");
    ASSERT_FALSE(job.run.timedOut);
    EXPECT_EQ(job.run.exitCode, 0) << job.run.out << job.run.err;
}

TEST_F(MpiJobTest, DurvFunctionsSendAndReceiveBetweenRanks) {
    const JobResult job = RunJob(2,
                                 "mpi root transmit on\n"
                                 "def xfer\n"
                                 "  if mpi_thisrank = 0 then\n"
                                 "    v_n = mpi_send(7, 1)\n"
                                 "    v_n = mpi_send(2.5, 1)\n"
                                 "    v_n = mpi_send('hi', 1)\n"
                                 "  else\n"
                                 "    v_i = mpi_receive(0)\n"
                                 "    v_r = mpi_receive(0)\n"
                                 "    v_s = mpi_receive(0)\n"
                                 "  endif\n"
                                 "end\n"
                                 "xfer\n"
                                 "print v_i\n"
                                 "print v_r\n"
                                 "print v_s\n"
                                 "quit\n",
                                 "mpi transmit on\n");
    ASSERT_FALSE(job.run.timedOut);
    for (const char *line : {"v_i = 7", "v_r = 2.500000000000e+00", "v_s = hi"})
        EXPECT_EQ(Count(job.ranks[1], line), 1) << line;
}

// A rank that ends before the root's "quit" left the root waiting for ever, in the echo of its next
// line or in a receive, and mpirun with it; now the job ends, with the reason on that rank. So it did
// when the rank had never registered a root ("mpi" not given there: its command file only "quit", or
// lines that end without it): now the root learns that the rank has left, writes why and ends the job.
TEST_F(MpiJobTest, ARankEndingBeforeTheRootEndsTheJob) {
    const struct {
        const char *root;
        const char *rank;
        int writer; // the rank that writes the reason
    } cases[] = {
        {"mpi root transmit on\nprint version\nquit\n", "mpi\nquit\n", 1},
        {"mpi root\ndef f_wait\n  v_r = mpi_receive(1)\nend\nf_wait\nquit\n", "mpi\nprint version\n", 1},
        {"mpi root transmit on\nprint version\nquit\n", "quit\n", 0},
        {"mpi root transmit on\nprint version\nquit\n", "print version\n", 0},
        {"mpi root\ndef f_wait\n  v_r = mpi_receive(1)\nend\nf_wait\nquit\n", "quit\n", 0},
    };
    for (const auto &c : cases) {
        const JobResult job = RunJob(2, c.root, c.rank);
        ASSERT_FALSE(job.run.timedOut) << c.root << c.rank;
        EXPECT_NE(job.run.exitCode, 0) << c.root << c.rank;
        EXPECT_EQ(
            Count(job.ranks[c.writer], "*** Process 1 ended before the root process: the MPI job is aborted"),
            1)
            << c.root << c.rank;
    }
}

// Ranks that never use command mode each run their own lines and end when they are done, one before
// the other: the job ends as they do, aborted by none of them.
TEST_F(MpiJobTest, RanksOutsideCommandModeEndWhenTheyAreDone) {
    const JobResult job = RunJob(3, "print version\nprint version\nquit\n", "quit\n");
    ASSERT_FALSE(job.run.timedOut);
    EXPECT_EQ(job.run.exitCode, 0) << job.run.out << job.run.err;
    for (const auto &lines : job.ranks)
        EXPECT_FALSE(AnyErrorLine(lines));
    EXPECT_EQ(Count(job.ranks[0], "GRN3D Version 3.10-258 "), 2);
}

} // namespace
