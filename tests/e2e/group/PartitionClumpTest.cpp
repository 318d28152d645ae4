#include "tests/e2e/BothPrograms.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/group/GroupRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Clumps whose members reach over a slab face of a partitioned model, in both programs: the group
// moves them as one process does.
namespace {

// Every ball of the process as "id x y [z]", then every clump as "clump id x y [z]", 12 digits.
std::string DumpFunction(const Program &program) {
    const std::string z = program.axes == 3 ? " + ' ' + string(b_z(d_b))" : "";
    const std::string clumpZ = program.axes == 3 ? " + ' ' + string(cl_z(d_c))" : "";
    return "define dump\n  d_b = ball_head\n  loop while d_b # null\n"
           "    d_s = out(string(b_id(d_b)) + ' ' + string(b_x(d_b)) + ' ' + string(b_y(d_b))" +
           z +
           ")\n    d_b = b_next(d_b)\n  end_loop\n  d_c = clump_head\n  loop while d_c # null\n"
           "    d_s = out('clump ' + string(cl_id(d_c)) + ' ' + string(cl_x(d_c)) + ' ' + string(cl_y(d_c))" +
           clumpZ + ")\n    d_c = cl_next(d_c)\n  end_loop\nend\n";
}

// The lines "dump" wrote: the balls by id, and the clumps by id negated.
using Dump = std::map<int, std::vector<double>>;

Dump Dumped(const Program &program, const Lines &lines) {
    Dump dump;
    for (const std::string &line : Answer(lines, program.Echo("dump"))) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        const bool clump = first == "clump";
        int id = clump ? 0 : std::stoi(first);
        if (clump)
            fields >> id;
        std::vector<double> values;
        for (double v; fields >> v;)
            values.push_back(v);
        dump[clump ? -id : id] = values;
    }
    return dump;
}

// The balls of the processes' dumps, a ball held by two processes once, after checking that both
// copies agree.
Dump BallUnion(const Program &program, const std::vector<ProgramResult> &group) {
    Dump all;
    for (const ProgramResult &process : group)
        for (const auto &[id, values] : Dumped(program, process.outLines)) {
            if (id < 0)
                continue;
            const auto [it, fresh] = all.emplace(id, values);
            if (!fresh) {
                EXPECT_EQ(it->second, values) << "the copies of ball " << id << " differ";
            }
        }
    return all;
}

// The clumps alone (every process holds every clump).
Dump Clumps(const Dump &dump) { return Dump(dump.begin(), dump.lower_bound(0)); }

// The balls alone.
Dump Balls(const Dump &dump) { return Dump(dump.lower_bound(0), dump.end()); }

void ExpectClose(const Dump &expected, const Dump &actual, double relative) {
    ASSERT_EQ(expected.size(), actual.size());
    for (auto e = expected.begin(), a = actual.begin(); e != expected.end(); ++e, ++a) {
        ASSERT_EQ(e->first, a->first);
        ASSERT_EQ(e->second.size(), a->second.size());
        for (std::size_t i = 0; i < e->second.size(); ++i)
            EXPECT_LE(std::fabs(e->second[i] - a->second[i]),
                      relative * std::max(1.0, std::fabs(e->second[i])))
                << "id " << e->first << " axis " << i;
    }
}

struct ClumpCase {
    int processes;
    int members;
};

// A clump of balls 1 to 3 at rest far above the others and a clump of balls 11 to 13 that ball 20
// strikes, each with its first two members over the face and the third on it, in partition mode over
// the first face or (with three processes) over either; balls 21 and 22 run into each other over the
// first face with a contact model of a plug-in (grn3d: dashlink's, grn2d: looplink's).
std::string ClumpModel(const Program &program, const ClumpCase &c) {
    const double struckFace = c.processes == 3 ? 3.5 : 1.5;
    std::string model = std::string(program.setUp) + DumpFunction(program) + "config cppudm\n" +
                        (program.axes == 3 ? "model load dashlink\n" : "model load looplink\n");
    const auto ball = [](int id, double x, double y) {
        std::ostringstream line;
        line << "ball id " << id << " x " << x << " y " << y << " rad 0.4 dens 1000\n";
        return line.str();
    };
    const auto clump = [&](int first, double face, double y) {
        std::string balls = ball(first, face - 0.3, y) + ball(first + 1, face + 0.35, y);
        if (c.members == 3)
            balls += ball(first + 2, face, y + 0.65);
        return balls;
    };
    model += clump(1, 1.5, 30.0) + clump(11, struckFace, 6.0) + ball(20, struckFace - 0.05, 4.5) +
             ball(21, 1.3, 10.0) + ball(22, 2.1, 10.0) + "property kn 1e6 ks 1e6 friction 0.5\n";
    model += program.axes == 3 ? "model visdamp\nproperty visd_kn 1e6 visd_ks 5e5 visd_fric 0.3 visd_cn 9000 "
                                 "visd_cs 4000 visd_mode 1 range id 21 22\n"
                               : "model hysdamp\nproperty hys_knm 1e6 hys_dampn 0.7 hys_ks 5e5 hys_fric 0.3 "
                                 "range id 21 22\n";
    const std::string last = std::to_string(c.members);
    return model + "clump id 1 range id 1 " + last + "\nclump id 2 range id 11 1" + last +
           "\nprop yvel 2 range id 20 20\nprop xvel 0.5 range id 21 21\ncycle 2000\ndump\n";
}

} // namespace

// A clump whose members all reached over the face turned to NaN at once on the process that counts
// none of them: its momentum balance divided by the mass it summed alone, 0. The balance is now made
// over the processes, and such clumps, at rest or struck, move as in one process.
TEST(PartitionClumpTest, AClumpAcrossAFaceMovesAsInOneProcess) {
    const ClumpCase cases[] = {{2, 2}, {2, 3}, {3, 2}, {3, 3}};
    for (const Program &program : BothPrograms)
        for (const ClumpCase &c : cases) {
            const std::string model = ClumpModel(program, c);
            const ProgramResult serial = program.Run(model + "quit\n");
            const std::string partitions =
                c.processes == 3 ? "set partitions 1.5 3.5\n" : "set partitions 1.5\n";
            const auto group = RunGroup(c.processes, partitions + model + "quit\n", {}, {}, program.path);
            const std::string label = std::string(program.prompt) + " " + std::to_string(c.processes) +
                                      " processes, " + std::to_string(c.members) + " members";
            ASSERT_FALSE(AnyErrorLine(serial.outLines)) << serial.out;
            for (const ProgramResult &process : group) {
                EXPECT_FALSE(AnyErrorLine(process.outLines)) << label << "\n" << process.out;
                EXPECT_EQ(process.exitCode, 0) << label << "\n" << process.out;
            }
            const Dump alone = Dumped(program, serial.outLines);
            ASSERT_EQ(alone.size(), std::size_t(2 * c.members + 3 + 2)) << serial.out;
            EXPECT_EQ(alone.at(1)[0], 1.2) << "the clump at rest stays";
            EXPECT_GT(alone.at(-2)[1], 6.5) << "the struck clump moves";
            EXPECT_NE(alone.at(21)[0], 1.3) << "the pair's balls meet";
            ExpectClose(Balls(alone), BallUnion(program, group), 1e-9);
            // Each process sums the others' parts in its own order: its clumps agree to rounding.
            for (const ProgramResult &process : group)
                ExpectClose(Clumps(alone), Clumps(Dumped(program, process.outLines)), 1e-9);
        }
}

// A clump released of its last member on one process (ball 2, alone in slab 1) was deleted there alone,
// so that the group's lists of clumps differed and the next run failed ("Receive error: pkt_receive").
// The clump now stays while any process holds a member, and one that every process has emptied (clump
// 2) leaves every list at once, as on one process.
TEST(PartitionClumpTest, AClumpEmptiedOnOneProcessStaysWhileAnotherHoldsMembers) {
    for (const Program &program : BothPrograms) {
        const std::string model =
            std::string(program.setUp) + DumpFunction(program) +
            "ball id 1 x -0.5 y 0 rad 0.4 dens 1000\nball id 2 x 0.45 y 0 rad 0.4 dens 1000\n"
            "ball id 3 x -1.3 y 0 rad 0.4 dens 1000\nball id 4 x 3 y 0 rad 0.4 dens 1000\n"
            "ball id 5 x 3.7 y 0 rad 0.4 dens 1000\nprop kn 1e6 ks 1e6 xvel 0.1 yvel -0.2\n"
            "clump id 1 range id 1 3\nclump id 2 range id 4 5\n"
            "clump id 1 release range id 2 2\nclump release range id 4 5\ncycle 50\ndump\n";
        const ProgramResult serial = program.Run(model + "quit\n");
        const auto group = RunGroup(2, "set partitions 0\n" + model + "quit\n", {}, {}, program.path);
        for (const ProgramResult &process : group) {
            EXPECT_FALSE(AnyErrorLine(process.outLines)) << process.out;
            EXPECT_EQ(Clumps(Dumped(program, process.outLines)).size(), 1u) << process.out;
        }
        const Dump alone = Dumped(program, serial.outLines);
        ASSERT_EQ(alone.size(), 6u) << serial.out;
        ExpectClose(Balls(alone), BallUnion(program, group), 1e-9);
        for (const ProgramResult &process : group)
            ExpectClose(Clumps(alone), Clumps(Dumped(program, process.outLines)), 1e-9);
    }
}
