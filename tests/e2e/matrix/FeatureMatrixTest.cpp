#include "tests/e2e/BallDump.h"
#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/SaveRestoreCheck.h"
#include "tests/e2e/group/GroupRun.h"
#include "tests/e2e/group/PortLock.h"
#include "tests/e2e/matrix/Features.h"
#include "tests/e2e/mpi/MpiJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// Every pair of features, and chosen triples, in one model where they act on each other, each run
// under the invariants a user relies on: no crash, hang, NaN or infinity; the same run on 1 and 4
// threads; a group equal to one process (or its documented refusal); save, restore and continue equal
// to the run without the save; no ball lost and the heat kept; the model moved inside a periodic box
// equal to the unmoved one; a failure on one process leaving every process its model and in step.
// `make test` runs a share of the pairs and every fault's case; `make matrix` runs them all.
namespace {

using namespace std::chrono_literals;

struct Combination {
    const Program *program;
    std::vector<const Feature *> features;

    bool Has(const std::string &name) const {
        return std::any_of(features.begin(), features.end(),
                           [&](const Feature *f) { return name == f->name; });
    }
    const Feature *WithRole(Role role) const {
        for (const Feature *f : features)
            if (f->role == role)
                return f;
        return nullptr;
    }
    // The error lines (less their "*** ") of which a partitioned group's cycle answers one.
    std::vector<std::string> Refusals() const {
        std::vector<std::string> refusals;
        const Feature *group = WithRole(Role::Group);
        for (const Feature *f : features)
            if (group != nullptr && *group->partitions != 0 && f->refusedInPartitions != nullptr)
                refusals.push_back(f->refusedInPartitions + 4);
        return refusals;
    }
    const char *Failure() const {
        for (const Feature *f : features)
            if (f->failure != nullptr)
                return f->failure;
        return nullptr;
    }
    std::string Name() const {
        std::string name = program->axes == 3 ? "grn3d" : "grn2d";
        for (const Feature *f : features)
            name += std::string("_") + f->name;
        return name;
    }
    bool HasFault() const { return FaultOf(nullptr) != nullptr; }
    // The reason a check waits for its mend, or nullptr (GRN_MATRIX_PENDING runs every check).
    const char *Pending(Check check) const {
        const Fault *fault = FaultOf(&check);
        return fault != nullptr && std::getenv("GRN_MATRIX_PENDING") == nullptr ? fault->pending : nullptr;
    }

private:
    const Fault *FaultOf(const Check *check) const {
        const int bit = program->axes == 3 ? Grn3d : Grn2d;
        for (const Fault &fault : Faults())
            if ((fault.programs & bit) != 0 &&
                (check == nullptr || (fault.check == *check && fault.pending)) &&
                std::all_of(fault.features.begin(), fault.features.end(),
                            [&](const char *n) { return Has(n); }))
                return &fault;
        return nullptr;
    }
};

void PrintTo(const Combination &c, std::ostream *out) { *out << c.Name(); }

const Program &ProgramOf(int axes) { return BothPrograms[axes == 3 ? 0 : 1]; }

// The chosen triples: three features that meet where each pair already does.
const std::vector<std::vector<const char *>> Triples = {
    {"group2", "periodic", "pbond"},      {"group2", "restore", "callbacks"},
    {"group3", "pbond", "burger"},        {"group2", "thermal", "restore"},
    {"threads", "fluid", "coupled"},      {"threads", "periodic", "clumps"},
    {"restore", "periodic", "cbond"},     {"restore", "fluid", "histories"},
    {"periodic", "clumps", "pbond"},      {"group3", "failure", "cbond"},
    {"wholegroup", "failure", "restore"}, {"group2", "plane", "measure"},
    {"group2", "line", "measure"},        {"periodic", "visdamp", "callbacks"},
    {"group3", "cylinder", "histories"},  {"threads", "spiral", "pbond"},
    {"periodic", "circle", "cbond"},      {"restore", "faceted", "hysdamp"},
};

// One group at most; the brick only with what it carries.
bool Combinable(const std::vector<const Feature *> &features, int bit) {
    int groups = 0;
    bool brick = false, outsideBrick = false;
    for (const Feature *f : features) {
        if ((f->programs & bit) == 0)
            return false;
        groups += f->role == Role::Group;
        brick = brick || f->role == Role::Brick;
        outsideBrick = outsideBrick || (f->role != Role::Brick && !f->inBrick);
    }
    return groups <= 1 && !(brick && outsideBrick);
}

std::vector<Combination> AllCombinations() {
    std::vector<Combination> all;
    const std::vector<Feature> &table = Features();
    for (int axes : {3, 2}) {
        const int bit = axes == 3 ? Grn3d : Grn2d;
        for (std::size_t i = 0; i < table.size(); ++i)
            for (std::size_t j = i + 1; j < table.size(); ++j)
                if (Combinable({&table[i], &table[j]}, bit))
                    all.push_back({&ProgramOf(axes), {&table[i], &table[j]}});
        for (const auto &names : Triples) {
            std::vector<const Feature *> features;
            for (const char *name : names)
                features.push_back(&FeatureNamed(name));
            if (Combinable(features, bit))
                all.push_back({&ProgramOf(axes), features});
        }
    }
    return all;
}

// The short budget: every fault's case and every seventh of the others.
bool InBudget(const Combination &c, std::size_t index) { return c.HasFault() || index % 7 == 0; }

std::vector<Combination> Share(bool budget) {
    std::vector<Combination> share;
    const std::vector<Combination> all = AllCombinations();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (InBudget(all[i], i) == budget)
            share.push_back(all[i]);
    return share;
}

// The modes a program needs before it builds or restores the model.
std::string Modes(const Combination &c, const Frame &frame) {
    std::string lines = c.program->setUp;
    for (const Feature *f : c.features)
        lines += f->before(frame);
    return lines;
}

// The model's lines up to its run, in a frame.
std::string ModelLines(const Combination &c, const Frame &frame) {
    std::string lines = Modes(c, frame) + Balls(frame);
    for (const Feature *f : c.features)
        lines += f->after(frame);
    return lines + BallDumpDefinition(c.program->axes, true);
}

bool Thermal(const Combination &c) { return c.Has("thermal") || c.Has("coupled"); }

// What is shown before the run: the balls and their heat.
std::string Start(const Combination &c) {
    return std::string("dump\n") + (Thermal(c) ? "thermal print reservoir temperature\n" : "");
}

const char *const FirstLeg = "cycle 120\n";
const char *const SecondLeg = "cycle 80\n";

std::string Listings(const Combination &c) {
    std::string lines = std::string("dump\n") + "print balls velocity\nprint contacts force\nprint info\n";
    for (const Feature *f : c.features)
        lines += f->listing;
    return lines + "save run.sav\n";
}

std::string Script(const Combination &c, const Frame &frame) {
    return ModelLines(c, frame) + Start(c) + FirstLeg + SecondLeg + Listings(c);
}

ProgramResult RunAlone(const Combination &c, const std::string &script, const char *threads = nullptr,
                       std::map<std::string, std::string> files = {}) {
    ProgramRun run{.program = c.program->path, .input = script, .files = std::move(files), .timeout = 60s};
    if (threads != nullptr)
        run.environment["OMP_NUM_THREADS"] = threads;
    return RunProgram(run);
}

// The group's processes run on `threads` threads each.
std::vector<ProgramResult> RunGroupOf(const Combination &c, const std::string &lines,
                                      const std::vector<std::map<std::string, std::string>> &files = {},
                                      const char *threads = "2") {
    const Feature &group = *c.WithRole(Role::Group);
    const char *before = std::getenv("OMP_NUM_THREADS");
    const std::string kept = before != nullptr ? before : "";
    setenv("OMP_NUM_THREADS", threads, 1);
    const PortLock ports;
    std::vector<ProgramResult> results =
        RunGroup(group.processes, group.partitions + lines, {}, files, c.program->path);
    if (before != nullptr)
        setenv("OMP_NUM_THREADS", kept.c_str(), 1);
    else
        unsetenv("OMP_NUM_THREADS");
    return results;
}

using Positions = std::map<int, std::vector<double>>;

Positions Dumped(const Combination &c, const Lines &lines, int occurrence) {
    Positions balls;
    for (const auto &[id, text] : DumpedBalls(lines, occurrence, c.program->prompt)) {
        std::istringstream fields(text);
        std::vector<double> p(c.program->axes);
        for (double &v : p)
            fields >> v;
        balls[id] = p;
    }
    return balls;
}

// The balls of every process, a ball held by two taken once when the copies agree.
Positions Union(const Combination &c, const std::vector<ProgramResult> &group, int occurrence) {
    Positions all;
    for (const ProgramResult &process : group)
        for (const auto &[id, p] : Dumped(c, process.outLines, occurrence)) {
            const auto [it, fresh] = all.emplace(id, p);
            for (std::size_t i = 0; !fresh && i < p.size(); ++i)
                EXPECT_NEAR(it->second[i], p[i], 1e-9) << "the copies of ball " << id << " differ";
        }
    return all;
}

// Equal to `tolerance` relative, each coordinate along x taken modulo the box when `period` is not 0.
void ExpectClose(const Positions &expected, const Positions &actual, double tolerance, double period = 0.0) {
    ASSERT_EQ(expected.size(), actual.size());
    for (const auto &[id, p] : expected) {
        ASSERT_EQ(actual.count(id), 1u) << "ball " << id;
        for (std::size_t i = 0; i < p.size(); ++i) {
            double d = actual.at(id)[i] - p[i];
            if (i == 0 && period > 0)
                d -= period * std::round(d / period);
            EXPECT_LE(std::fabs(d), tolerance * std::max(1.0, std::fabs(p[i])))
                << "ball " << id << " axis " << i;
        }
    }
}

bool NotANumber(const std::string &line) {
    static const std::regex word("(^|[^A-Za-z0-9_./])[-+]?(nan|inf)([^A-Za-z0-9_./]|$)", std::regex::icase);
    return std::regex_search(line, word);
}

// No crash, hang, NaN or infinity; an error line only where one is expected, and then a failed run (a
// group's client, whose input is its own file, ends as its master tells it).
void ExpectSound(const ProgramResult &run, const std::vector<std::string> &expectedErrors,
                 const std::string &who, bool client = false) {
    SCOPED_TRACE(who);
    ASSERT_FALSE(run.timedOut) << run.out;
    const bool failing = !expectedErrors.empty();
    if (client) {
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode << run.out << run.err;
    } else {
        EXPECT_EQ(run.exitCode, failing ? 1 : 0) << run.out << run.err;
    }
    for (const std::string &line : run.outLines) {
        EXPECT_FALSE(NotANumber(line)) << line;
        if (line.rfind("*** ", 0) == 0) {
            EXPECT_TRUE(std::any_of(expectedErrors.begin(), expectedErrors.end(),
                                    [&](const std::string &e) { return line.find(e) != std::string::npos; }))
                << line << "\n"
                << run.out;
        }
    }
}

std::vector<std::string> ExpectedErrors(const Combination &c) {
    std::vector<std::string> errors = c.Refusals();
    if (errors.empty() && c.Failure() != nullptr)
        errors.push_back(c.Failure());
    return errors;
}

// The temperatures' sum over the balls, a periodic image (listed before its ball) taken once.
double HeatOf(const Lines &listing) {
    std::map<int, double> temperatures;
    for (const std::string &row : listing) {
        std::istringstream fields(row);
        int id;
        double temperature;
        if (fields >> id >> temperature)
            temperatures[id] = temperature;
    }
    double sum = 0.0;
    for (const auto &[id, temperature] : temperatures)
        sum += temperature;
    return sum;
}

// No ball lost; every ball has one mass and one specific heat, so the heat kept is the temperatures' sum.
void ExpectKept(const Combination &c, const ProgramResult &run) {
    const Positions before = Dumped(c, run.outLines, 0), after = Dumped(c, run.outLines, 1);
    ASSERT_EQ(before.size(), 5u) << run.out;
    for (const auto &[id, p] : before)
        EXPECT_EQ(after.count(id), 1u) << "ball " << id << " lost";
    if (Thermal(c)) {
        const std::string listing = c.program->Echo("thermal print reservoir temperature");
        const double start = HeatOf(AnswerAt(run.outLines, listing, 0)),
                     end = HeatOf(AnswerAt(run.outLines, listing, 1));
        EXPECT_GT(start, 0.0) << run.out;
        EXPECT_NEAR(end, start, 1e-9 * start) << "heat not kept";
    }
}

// What two runs print, less their clock times, and their save files.
void ExpectSameRuns(const ProgramResult &one, const ProgramResult &other) {
    ASSERT_FALSE(one.outLines.empty());
    EXPECT_EQ(Figures(one.outLines, one.outLines.front()), Figures(other.outLines, other.outLines.front()));
    EXPECT_TRUE(SameSaveFiles(one.FileText("run.sav"), other.FileText("run.sav"))) << "the save files differ";
}

// Save after the first leg, restore in a new run and go on: the second leg's end equals the run's.
void ExpectRestoredRunEqualsWhole(const Combination &c, const ProgramResult &whole) {
    const Frame frame{c.program->axes};
    const ProgramResult half = RunAlone(c, ModelLines(c, frame) + Start(c) + FirstLeg + "save half.sav\n");
    const ProgramResult rest =
        RunAlone(c, Modes(c, frame) + "restore half.sav\nsave again.sav\n" + SecondLeg + Listings(c), nullptr,
                 {{"half.sav", half.FileText("half.sav")}});
    EXPECT_TRUE(SameSaveFiles(rest.FileText("again.sav"), half.FileText("half.sav"))) << rest.out;
    EXPECT_TRUE(SameSaveFiles(rest.FileText("run.sav"), whole.FileText("run.sav"))) << rest.out;
    EXPECT_EQ(Dumped(c, rest.outLines, 0), Dumped(c, whole.outLines, 1));
}

// The same for every process of a group, each restoring its own file.
void ExpectRestoredGroupEqualsWhole(const Combination &c, const std::vector<ProgramResult> &whole) {
    const Frame frame{c.program->axes};
    const std::vector<ProgramResult> half =
        RunGroupOf(c, ModelLines(c, frame) + Start(c) + FirstLeg + "save half.sav\nquit\n");
    std::vector<std::map<std::string, std::string>> files;
    for (const ProgramResult &process : half)
        files.push_back({{"half.sav", process.FileText("half.sav")}});
    const std::vector<ProgramResult> rest =
        RunGroupOf(c, Modes(c, frame) + "restore half.sav\n" + SecondLeg + Listings(c) + "quit\n", files);
    for (std::size_t k = 0; k < whole.size(); ++k)
        EXPECT_TRUE(SameSaveFiles(rest[k].FileText("run.sav"), whole[k].FileText("run.sav")))
            << "process " << k << "\n"
            << rest[k].out;
    if (const char *pending = c.Pending(Check::FailedRestore)) {
        std::cout << "the failed restore not tried, pending: " << pending << "\n";
        return;
    }
    // A restore in the middle of the run that fails on the last process (its file is missing) is
    // refused on every process, each keeping its model in step: the run ends as the uninterrupted one.
    files.back().clear();
    const std::vector<ProgramResult> failed =
        RunGroupOf(c,
                   ModelLines(c, frame) + Start(c) + FirstLeg + "restore half.sav\n" + SecondLeg +
                       Listings(c) + "quit\n",
                   files);
    for (std::size_t k = 0; k < whole.size(); ++k) {
        EXPECT_TRUE(AnyErrorLine(Answer(failed[k].outLines, c.program->Echo("restore half.sav"))))
            << "process " << k << "\n"
            << failed[k].out;
        EXPECT_TRUE(SameSaveFiles(failed[k].FileText("run.sav"), whole[k].FileText("run.sav")))
            << "process " << k << "\n"
            << failed[k].out;
    }
}

void CheckGroup(const Combination &c, const ProgramResult &alone) {
    const std::vector<ProgramResult> group = RunGroupOf(c, Script(c, Frame{c.program->axes}) + "quit\n");
    const std::vector<std::string> errors = ExpectedErrors(c);
    for (std::size_t k = 0; k < group.size(); ++k)
        ExpectSound(group[k], errors, "process " + std::to_string(k), k > 0);
    if (!c.Refusals().empty()) {
        // Refused before the first step on every process, the model kept.
        for (const ProgramResult &process : group) {
            const Lines answer = Answer(process.outLines, c.program->Echo("cycle 120"));
            EXPECT_TRUE(std::any_of(answer.begin(), answer.end(), [&](const std::string &line) {
                return std::any_of(errors.begin(), errors.end(),
                                   [&](const std::string &e) { return line.find(e) != std::string::npos; });
            })) << process.out;
            EXPECT_EQ(Dumped(c, process.outLines, 1), Dumped(c, process.outLines, 0));
        }
        return;
    }
    for (const ProgramResult &process : group) {
        if (c.Failure() != nullptr) {
            EXPECT_TRUE(AnyErrorLine(Answer(process.outLines, c.program->Echo("cycle 120")))) << process.out;
        }
    }
    if (const char *pending = c.Pending(Check::Group)) {
        std::cout << "the group not compared with one process, pending: " << pending << "\n";
    } else if (*c.WithRole(Role::Group)->partitions == 0) {
        // Each process holds the whole model: each cycles what one process cycles.
        for (const ProgramResult &process : group)
            EXPECT_EQ(Dumped(c, process.outLines, 1), Dumped(c, alone.outLines, 1));
    } else {
        ExpectClose(Dumped(c, alone.outLines, 1), Union(c, group, 1), 1e-9);
    }
    if (c.Has("threads")) {
        const std::vector<ProgramResult> four =
            RunGroupOf(c, Script(c, Frame{c.program->axes}) + "quit\n", {}, "4");
        for (std::size_t k = 0; k < group.size(); ++k)
            EXPECT_EQ(Dumped(c, four[k].outLines, 1), Dumped(c, group[k].outLines, 1)) << "process " << k;
    }
    if (c.Has("restore"))
        ExpectRestoredGroupEqualsWhole(c, group);
}

// The brick captured after the model's first step, laid over two cells along x and cycled: by one
// process, or by two MPI ranks that own a cell each.
std::string BrickScript(const Combination &c, bool ranks) {
    return ModelLines(c, Frame{c.program->axes}) +
           "cycle 1\nbuild pbrick\nbuild set size 2 1 1\nbuild set per 2 1 1\n" +
           (ranks ? "build set proc 0 0 0 0\nbuild set proc 1 1 0 0\n" : "") + "build multi 0 0 0\n" +
           BallDumpDefinition(c.program->axes) + FirstLeg + SecondLeg + "dump\n";
}

// Positions in order, to compare the balls of several ranks with one process's whatever their ids.
std::vector<std::vector<double>> Sorted(const Positions &balls) {
    std::vector<std::vector<double>> sorted;
    for (const auto &[id, p] : balls)
        sorted.push_back(p);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

class FeatureMatrix : public MpiJob, public ::testing::WithParamInterface<Combination> {
protected:
    // Only a brick's job needs mpirun.
    void SetUp() override {
        if (GetParam().WithRole(Role::Brick) != nullptr)
            MpiJob::SetUp();
    }

    // The ranks cycle, between them, the balls one process cycles.
    static void CheckBrick(const Combination &c) {
        const ProgramResult one = RunAlone(c, BrickScript(c, false));
        ExpectSound(one, {}, "the brick on one process");
        const JobResult job = RunJob(2, RootLines, RankLines, BrickScript(c, true), c.program->path);
        ASSERT_FALSE(job.run.timedOut);
        EXPECT_EQ(job.run.exitCode, 0) << job.run.out << job.run.err;
        Positions ranks;
        int id = 0;
        for (const Lines &lines : job.ranks) {
            EXPECT_FALSE(AnyErrorLine(lines));
            EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), NotANumber));
            for (const auto &[ownId, p] : Dumped(c, lines, 0))
                ranks[++id] = p;
        }
        const std::vector<std::vector<double>> expected = Sorted(Dumped(c, one.outLines, 0)),
                                               actual = Sorted(ranks);
        ASSERT_EQ(expected.size(), actual.size()) << one.out;
        ASSERT_GT(expected.size(), 5u) << one.out;
        for (std::size_t i = 0; i < expected.size(); ++i)
            for (std::size_t k = 0; k < expected[i].size(); ++k)
                EXPECT_NEAR(actual[i][k], expected[i][k], 1e-9) << "ball " << i << " axis " << k;
    }
};

TEST_P(FeatureMatrix, HoldsTheInvariants) {
    const Combination &c = GetParam();
    if (const char *pending = c.Pending(Check::All))
        GTEST_SKIP() << "pending: " << pending;
    const Frame frame{c.program->axes};
    const ProgramResult alone = RunAlone(c, Script(c, frame), "1");
    ExpectSound(alone,
                c.Failure() != nullptr ? std::vector<std::string>{c.Failure()} : std::vector<std::string>{},
                "one process");
    ExpectKept(c, alone);
    if (c.Has("threads"))
        ExpectSameRuns(alone, RunAlone(c, Script(c, frame), "4"));
    if (c.WithRole(Role::Brick) != nullptr)
        CheckBrick(c);
    if (c.WithRole(Role::Group) != nullptr)
        CheckGroup(c, alone);
    else if (c.Has("restore"))
        ExpectRestoredRunEqualsWhole(c, alone);
    const bool shiftable =
        std::all_of(c.features.begin(), c.features.end(), [](const Feature *f) { return f->shiftable; });
    if (c.Has("periodic") && shiftable && c.WithRole(Role::Group) == nullptr) {
        if (const char *pending = c.Pending(Check::Moved)) {
            std::cout << "the moved model not compared, pending: " << pending << "\n";
            return;
        }
        const ProgramResult moved = RunAlone(c, Script(c, Frame{c.program->axes, 0.7}));
        Positions back = Dumped(c, moved.outLines, 1);
        for (auto &[id, p] : back)
            p[0] -= 0.7;
        // The moved coordinates round differently, and the collisions grow the difference over the run.
        ExpectClose(Dumped(c, alone.outLines, 1), back, 1e-6, 4.0);
    }
}

std::string NameOf(const ::testing::TestParamInfo<Combination> &info) { return info.param.Name(); }

INSTANTIATE_TEST_SUITE_P(Budget, FeatureMatrix, ::testing::ValuesIn(Share(true)), NameOf);
INSTANTIATE_TEST_SUITE_P(Whole, FeatureMatrix, ::testing::ValuesIn(Share(false)), NameOf);

} // namespace
