#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/group/GroupRun.h"
#include "tests/graph/hardcopy/PixelImage.h"
#include "tests/parallel/RawPeer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// grn2d's model shared out over the processes of a group in slabs along x ("set partitions").
namespace {

using namespace std::chrono_literals;

// Every disk of the process as "id x y xvel yvel".
const char *const DumpFunction = "define dump\n"
                                 "  d_b = ball_head\n"
                                 "  loop while d_b # null\n"
                                 "    d_s = out(string(b_id(d_b)) + ' ' + string(b_x(d_b)) + ' ' + "
                                 "string(b_y(d_b)) + ' ' + string(b_xvel(d_b)) + ' ' + string(b_yvel(d_b)))\n"
                                 "    d_b = b_next(d_b)\n"
                                 "  end_loop\n"
                                 "end\n";

using Disks = std::map<int, std::vector<double>>;

Disks Dumped(const Lines &lines, int occurrence = 0) {
    Disks disks;
    for (const std::string &line : AnswerAt(lines, "Grn2D>dump", occurrence)) {
        std::istringstream fields(line);
        int id;
        std::vector<double> v(4);
        if (fields >> id >> v[0] >> v[1] >> v[2] >> v[3])
            disks.emplace(id, v);
    }
    return disks;
}

// The ids of a "print image" listing, with the neighbour process of each; every image linked.
std::map<int, int> Images(const Lines &lines, int occurrence = 0) {
    std::map<int, int> images;
    const Lines listing = AnswerAt(lines, "Grn2D>print image", occurrence);
    EXPECT_FALSE(listing.empty());
    for (std::size_t i = 1; i < listing.size(); ++i) {
        std::istringstream fields(listing[i]);
        int id, own, remote, process;
        if (fields >> id >> own >> remote >> process) {
            EXPECT_NE(own, 0) << listing[i];
            EXPECT_NE(remote, 0) << listing[i];
            images[id] = process;
        }
    }
    return images;
}

std::vector<ProgramResult>
RunPlaneGroup(int count, const std::string &lines,
              const std::vector<std::map<std::string, std::string>> &perProcess = {}) {
    return RunGroup(count, lines, {}, perProcess, GRN2D_PATH);
}

ProgramResult RunPlane(const std::string &lines) {
    return RunProgram({.program = GRN2D_PATH, .input = lines, .timeout = 60s});
}

void ExpectCleanEnd(const std::vector<ProgramResult> &group) {
    for (const ProgramResult &process : group) {
        EXPECT_FALSE(AnyErrorLine(process.outLines)) << process.out;
        EXPECT_EQ(process.exitCode, 0) << process.out << process.err;
    }
}

// Two disks of mass 1 (disk mode, thickness 1) meet head on across the face x = 0.
const std::string Collision = std::string(DumpFunction) +
                              "set damp local 0\nset disk 1\n"
                              "ball id 1 x -1.01 y 0 radius 1\nball id 2 x 1.01 y 0 radius 1\n"
                              "prop dens 0.3183098861837907 kn 1e6 ks 1e6\n"
                              "prop xvel 1 range id 1\nprop xvel -1 range id 2\n"
                              "cycle 1\nset dt 1e-5\n";

void ExpectRelativelyClose(const std::vector<double> &expected, const std::vector<double> &actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_LE(std::fabs(expected[i] - actual[i]), 1e-9 * std::max(1.0, std::fabs(expected[i]))) << i;
}

} // namespace

TEST(PlanePartitionTest, ADiskAcrossTheFaceLivesOnBothProcessesAndOneInsideOnlyOnItsOwn) {
    const auto group = RunPlaneGroup(2, "set partitions 10\n"
                                        "ball id 1 x 9.5 y 0 radius 1\nball id 2 x 5 y 0 radius 1\n"
                                        "define check\n"
                                        "  if find_ball(2) = null then\n    c_s = out('disk 2 absent')\n"
                                        "  else\n    c_s = out('disk 2 present')\n  endif\n"
                                        "  c_s = out('shared ' + string(b_shared(find_ball(1))))\nend\n"
                                        "check\nprint image\nprint partitions\nquit\n");
    ExpectCleanEnd(group);
    EXPECT_EQ(Answer(group[0].outLines, "Grn2D>check"), (Lines{"disk 2 present", "shared 1"}))
        << group[0].out;
    EXPECT_EQ(Answer(group[1].outLines, "Grn2D>check"), (Lines{"disk 2 absent", "shared 1"})) << group[1].out;
    EXPECT_EQ(Images(group[0].outLines), (std::map<int, int>{{1, 1}}));
    EXPECT_EQ(Images(group[1].outLines), (std::map<int, int>{{1, 0}}));
    EXPECT_EQ(Answer(group[1].outLines, "Grn2D>print partitions"), Lines{" Partition is: 10"});
}

// The contact lasts pi sqrt(m / 2 kn) = 3.14e-3 s; each process's own disk ends as in one process.
TEST(PlanePartitionTest, TheCollisionAcrossTheFaceEqualsTheSingleProcessRun) {
    const std::string run = "cycle 1500\ndump\n";
    const auto group = RunPlaneGroup(2, "set partitions 0\n" + Collision + run + "print image\nquit\n");
    const ProgramResult serial = RunPlane(Collision + run + "quit\n");
    ExpectCleanEnd(group);
    const Disks alone = Dumped(serial.outLines);
    ASSERT_EQ(alone.size(), 2u) << serial.out;
    EXPECT_NEAR(alone.at(1)[2], -1.0, 0.01);
    EXPECT_NEAR(alone.at(2)[2], 1.0, 0.01);
    const Disks first = Dumped(group[0].outLines);
    const Disks second = Dumped(group[1].outLines);
    // The disks have parted: each process holds its own only.
    ASSERT_EQ(first.size(), 1u) << group[0].out;
    ASSERT_EQ(second.size(), 1u) << group[1].out;
    ExpectRelativelyClose(alone.at(1), first.at(1));
    ExpectRelativelyClose(alone.at(2), second.at(2));
}

// Disk 2 lies on the face, disk 1 touches it on process 0's side and disk 3 on process 1's: each copy
// of disk 2 sees one contact, and the stiffness sums of the other side's contact come with the image
// forces, so that the automatic step is the one process's at every step.
TEST(PlanePartitionTest, TheAutomaticStepOfAGroupIsTheStepOfOneProcess) {
    const std::string model = std::string(DumpFunction) +
                              "define showdt\n  s_s = out(string(tdel))\nend\nset damp local 0\n"
                              "ball id 1 x -0.95 y 0 radius 0.5\nball id 2 x 0 y 0 radius 0.5\n"
                              "ball id 3 x 0.95 y 0 radius 0.5\nprop dens 1000 kn 1e6 ks 1e6\n"
                              "cycle 1\nshowdt\ncycle 11\nshowdt\ndump\n";
    const auto group = RunPlaneGroup(2, "set partitions 0\n" + model + "quit\n");
    const ProgramResult serial = RunPlane(model + "quit\n");
    ExpectCleanEnd(group);
    for (int occurrence : {0, 1})
        for (const ProgramResult &process : group)
            EXPECT_EQ(AnswerAt(process.outLines, "Grn2D>showdt", occurrence),
                      AnswerAt(serial.outLines, "Grn2D>showdt", occurrence))
                << process.out;
    const Disks alone = Dumped(serial.outLines);
    ASSERT_EQ(alone.size(), 3u) << serial.out;
    EXPECT_LT(alone.at(1)[2], 0.0) << "the disks have moved apart";
    for (const ProgramResult &process : group)
        for (const auto &[id, disk] : Dumped(process.outLines))
            EXPECT_EQ(disk, alone.at(id)) << id;
}

// Slab 0 holds a settled bed of 18 disks on the floor, slab 1 one disk dropped onto it: the model's
// ratios are the bed's, the second process's its one disk's. Each process completes its part of the
// model-wide values with the others', so "solve" shows and tests the model's values and ends at the
// step one process ends at.
TEST(PlanePartitionTest, SolveEndsAGroupAtTheStepOfOneProcess) {
    std::string model = "set grav 0 -10\nwall id 1 nodes -10 0 10 0 kn 1e6 ks 1e6\n";
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 6; ++i)
            model += "ball id " + std::to_string(1 + i + 6 * k) + " x " + std::to_string(-5.5 + 0.9 * i) +
                     " y " + std::to_string(0.45 + 0.9 * k) + " radius 0.45\n";
    model += "ball id 99 x 3 y 0.6 radius 0.45\nprop dens 1000 kn 1e6 ks 1e6\nsolve\nsolve ratio 1e-4\n";
    const auto group = RunPlaneGroup(2, "set partitions 0\n" + model + "quit\n");
    const ProgramResult serial = RunPlane(model + "quit\n");
    ExpectCleanEnd(group);
    EXPECT_TRUE(Contains(SolveLines(serial.outLines, "Grn2D>solve"),
                         "   ending cycle:       83      av-unbal force:   5.266e+01"))
        << serial.out;
    for (const std::string command : {"Grn2D>solve", "Grn2D>solve ratio 1e-4"})
        for (const ProgramResult &process : group)
            EXPECT_EQ(SolveLines(process.outLines, command), SolveLines(serial.outLines, command))
                << process.out;
}

// A disk lives on two processes at most: a slab narrower than a disk's diameter is refused, on every
// process alike, when a disk is made and when the partitions are set; a radius that would make a disk
// wider than a slab is refused where it changes, by the processes that hold the disk, and the others
// hear of it.
TEST(PlanePartitionTest, ASlabNarrowerThanADiskIsRefusedOnEveryProcess) {
    const auto group = RunPlaneGroup(3, "set partitions -0.5 0.5\nball id 1 x 0 y 0 radius 1\n"
                                        "set partitions -1 1.2\nball id 1 x 0 y 0 radius 1\n"
                                        "set partitions -0.5 0.5\nprint partitions\n"
                                        "prop dens 1000 kn 1e6 ks 1e6\nprop rad 1.2 range id 1\ncycle 1\n"
                                        "prop rad 1.05 range id 1\ncycle 1\nquit\n");
    const std::string narrow = "*** Ball 1 is wider than the slab between partitions -0.5 and 0.5";
    const std::string inForce = "Ball 1 is wider than the slab between partitions -1 and 1.2";
    for (int k = 0; k < 3; ++k) {
        const Lines &out = group[k].outLines;
        EXPECT_EQ(Answer(out, "Grn2D>ball id 1 x 0 y 0 radius 1"), Lines{narrow}) << group[k].out;
        EXPECT_EQ(AnswerAt(out, "Grn2D>set partitions -0.5 0.5", 1), Lines{narrow}) << group[k].out;
        EXPECT_EQ(Answer(out, "Grn2D>print partitions"), Lines{" Partitions are: -1, 1.2"}) << group[k].out;
        // Disk 1 lives on processes 0 and 1; process 2 hears of it from either.
        const Lines refused = Answer(out, "Grn2D>prop rad 1.2 range id 1");
        EXPECT_TRUE(k < 2 ? Contains(refused, "*** " + inForce)
                          : Contains(refused, "*** (Process 0) " + inForce) ||
                                Contains(refused, "*** (Process 1) " + inForce))
            << group[k].out;
        EXPECT_FALSE(AnyErrorLine(Answer(out, "Grn2D>prop rad 1.05 range id 1"))) << group[k].out;
        for (int occurrence : {0, 1})
            EXPECT_FALSE(AnyErrorLine(AnswerAt(out, "Grn2D>cycle 1", occurrence))) << group[k].out;
    }
}

// Saved while the disks touch across the face, restored on both processes: the images find the other
// copy again and 100 more steps give what the uninterrupted run gives.
TEST(PlanePartitionTest, SaveRestoreAndContinueEqualTheUninterruptedRun) {
    const auto first = RunPlaneGroup(2, "set partitions 0\n" + Collision +
                                            "cycle 1100\nsave p.sav\ncycle 100\ndump\nprint image\nquit\n");
    ExpectCleanEnd(first);
    std::vector<std::map<std::string, std::string>> saved(2);
    for (int k = 0; k < 2; ++k) {
        ASSERT_FALSE(first[k].FileText("p.sav").empty());
        saved[k]["p.sav"] = first[k].FileText("p.sav");
    }
    const auto second = RunPlaneGroup(
        2, std::string(DumpFunction) + "restore p.sav\nprint image\ncycle 100\ndump\nquit\n", saved);
    ExpectCleanEnd(second);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(Images(second[k].outLines), (std::map<int, int>{{1, 1 - k}, {2, 1 - k}})) << second[k].out;
        EXPECT_EQ(Dumped(second[k].outLines).size(), 2u);
        EXPECT_EQ(Dumped(second[k].outLines), Dumped(first[k].outLines)) << "process " << k;
    }
}

// A clump with a member on each side of the face drops on a line wall: the member on process 0 lands
// first and tilts it. Each process completes the clump's mass, inertia, force and moment with the other's
// member, so both move it as the single process does.
TEST(PlanePartitionTest, AClumpAcrossTheFaceMovesAsInOneProcess) {
    const std::string model = std::string(DumpFunction) +
                              "set grav 0 -10\nwall id 1 nodes -10 0 10 0 kn 1e6 ks 1e6 friction 0.5\n"
                              "ball id 1 x -1.5 y 1.1 rad 1\nball id 2 x 1.3 y 1.5 rad 0.6\n"
                              "prop kn 1e6 ks 1e6 friction 0.5 dens 1000\n"
                              "clump id 1 range id 1 2\ncycle 40\ndump\ncycle 2960\ndump\nprint clump\n";
    const auto group = RunPlaneGroup(2, "set partitions 0\n" + model + "quit\n");
    const ProgramResult serial = RunPlane(model + "quit\n");
    ExpectCleanEnd(group);
    // Falling and tilting after 40 steps, at rest on both disks at the end.
    for (int occurrence : {0, 1}) {
        const Disks alone = Dumped(serial.outLines, occurrence);
        ASSERT_EQ(alone.size(), 2u) << serial.out;
        const Disks first = Dumped(group[0].outLines, occurrence);
        const Disks second = Dumped(group[1].outLines, occurrence);
        ASSERT_EQ(first.size(), 1u) << group[0].out;
        ASSERT_EQ(second.size(), 1u) << group[1].out;
        ExpectRelativelyClose(alone.at(1), first.at(1));
        ExpectRelativelyClose(alone.at(2), second.at(2));
    }
    EXPECT_LT(Dumped(serial.outLines, 1).at(2)[1], 0.6) << "disk 2 has come down on the wall";
    for (const ProgramResult &process : group)
        EXPECT_EQ(Answer(process.outLines, "Grn2D>print clump"), Answer(serial.outLines, "Grn2D>print clump"))
            << process.out;
}

// A clump wholly inside slab 0 falls with a given step: density scaling updates the clumps' masses
// at every time step, summed over the processes on both of them, the one without members as well.
TEST(PlanePartitionTest, AClumpInOneSlabFallsWithAGivenStepAsInOneProcess) {
    const std::string model = std::string(DumpFunction) +
                              "set damp local 0\nset disk 1\nset grav 0 -10\n"
                              "ball id 1 x -2.6 y 0 radius 0.5\nball id 2 x -1.7 y 0.1 radius 0.5\n"
                              "ball id 3 x 2.5 y 0.2 radius 0.5\n"
                              "prop dens 1000 kn 1e7 ks 5e6 friction 0.5\nclump id 1 range id 1 2\n"
                              "cycle 1\nset dt 1e-4\ncycle 30\ndump\n";
    const auto group = RunPlaneGroup(2, "set partitions 0\n" + model + "quit\n");
    const ProgramResult serial = RunPlane(model + "quit\n");
    ExpectCleanEnd(group);
    const Disks alone = Dumped(serial.outLines);
    ASSERT_EQ(alone.size(), 3u) << serial.out;
    EXPECT_LT(alone.at(1)[3], 0.0) << "the clump falls";
    const Disks first = Dumped(group[0].outLines);
    ASSERT_EQ(first.size(), 2u) << group[0].out;
    ExpectRelativelyClose(alone.at(1), first.at(1));
    ExpectRelativelyClose(alone.at(2), first.at(2));
}

// Disk 2 of the clump straddles the face and lives on both processes. Disk 4 strikes disk 1 and drives
// the clump across the face: disk 1 gets a copy on process 1, which joins the clump there, then both
// members leave slab 0 and strike disk 3. Each member counts once in the clump's sums over the
// processes, with all of its forces, and the clump stays rigid and moves as in one process.
TEST(PlanePartitionTest, AClumpDrivenAcrossTheFaceStaysRigidAsInOneProcess) {
    const std::string model = std::string(DumpFunction) +
                              "set damp local 0\nset disk 1\n"
                              "ball id 1 x -0.6 y 0 radius 0.5\nball id 2 x 0.3 y 0.1 radius 0.5\n"
                              "ball id 3 x 2.5 y 0.2 radius 0.5\nball id 4 x -2.5 y -0.3 radius 0.5\n"
                              "prop dens 1000 kn 1e7 ks 5e6 friction 0.5\nprop xvel 3 range id 4\n"
                              "clump id 1 range id 1 2\ncycle 1\nset dt 1e-4\n"
                              "cycle 3999\ndump\ncycle 6000\ndump\nprint clump\n";
    const auto group = RunPlaneGroup(2, "set partitions 0\n" + model + "quit\n");
    const ProgramResult serial = RunPlane(model + "quit\n");
    ExpectCleanEnd(group);
    for (int occurrence : {0, 1}) {
        const Disks alone = Dumped(serial.outLines, occurrence);
        ASSERT_EQ(alone.size(), 4u) << serial.out;
        for (const ProgramResult &process : group)
            for (const auto &[id, disk] : Dumped(process.outLines, occurrence))
                ExpectRelativelyClose(alone.at(id), disk);
    }
    // At the end the clump and disk 3 have left slab 0.
    EXPECT_EQ(Dumped(group[0].outLines, 1).size(), 1u) << group[0].out;
    EXPECT_EQ(Dumped(group[1].outLines, 1).size(), 3u) << group[1].out;
    EXPECT_GT(Dumped(serial.outLines, 1).at(3)[2], 1.0) << "the clump has struck disk 3";
    for (const ProgramResult &process : group)
        EXPECT_EQ(Answer(process.outLines, "Grn2D>print clump"), Answer(serial.outLines, "Grn2D>print clump"))
            << process.out;
}

// Saved while it falls and restored on both processes, the clump across the face finds its names on
// the other process again and goes on as the uninterrupted run.
TEST(PlanePartitionTest, AClumpAcrossTheFaceIsRestoredAndGoesOn) {
    const std::string model = std::string(DumpFunction) +
                              "set grav 0 -10\nwall id 1 nodes -10 0 10 0 kn 1e6 ks 1e6 friction 0.5\n"
                              "ball id 1 x -1.5 y 1.1 rad 1\nball id 2 x 1.3 y 1.5 rad 0.6\n"
                              "prop kn 1e6 ks 1e6 friction 0.5 dens 1000\nclump id 1 range id 1 2\n";
    const auto first =
        RunPlaneGroup(2, "set partitions 0\n" + model + "cycle 20\nsave c.sav\ncycle 20\ndump\nquit\n");
    ExpectCleanEnd(first);
    std::vector<std::map<std::string, std::string>> saved(2);
    for (int k = 0; k < 2; ++k)
        saved[k]["c.sav"] = first[k].FileText("c.sav");
    const auto second =
        RunPlaneGroup(2, std::string(DumpFunction) + "restore c.sav\ncycle 20\ndump\nquit\n", saved);
    ExpectCleanEnd(second);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(Dumped(second[k].outLines).size(), 1u) << second[k].out;
        EXPECT_EQ(Dumped(second[k].outLines), Dumped(first[k].outLines)) << "process " << k;
    }
}

namespace {

// One partition packet as a peer writes it: the length packet, then the payload packet when there is
// one; `announced` stands in the length packet in place of the payload's size.
std::vector<std::uint8_t> PartitionBytes(std::int32_t type, const std::string &payload = "",
                                         std::int32_t announced = -1) {
    const std::int32_t length = announced >= 0 ? announced : std::int32_t(payload.size());
    const std::vector<std::uint8_t> word = IntBytes(length);
    std::vector<std::uint8_t> bytes = PacketBytes(100, type, std::string(word.begin(), word.end()));
    if (!payload.empty()) {
        const std::vector<std::uint8_t> data = PacketBytes(100, type, payload);
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    return bytes;
}

// Values of a round of time-step packets, each 1e-3.
std::vector<std::uint8_t> TimestepValues(int count) {
    const double timestep = 1e-3;
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &timestep, 8);
    std::vector<std::uint8_t> values;
    for (int value = 0; value < count; ++value)
        values = Joined({values, PartitionBytes(7, bytes)});
    return values;
}

// A peer's part of a run before its first step: where the group meets in a sub-step (after four
// callback points and at the key test), none for a positive value.
std::vector<std::uint8_t> RunMeetings() { return TimestepValues(5); }

// A peer's part of one step before the image forces: the seven terms of its walk for the time step
// and, no disk having stiffness sums, the two of its estimate, then its time step, the end of its ghost
// phase and of the motion exchange.
std::vector<std::uint8_t> StepUpToTheForces() {
    return Joined({TimestepValues(10), PartitionBytes(13), PartitionBytes(14)});
}

} // namespace

// A peer in the place of process 1 keeps the command barrier (an acknowledgement after each line, the
// end of the abort after an error) and sends bad partition packets: the master refuses each with its
// error line, writes nowhere outside its buffers, and goes on with its lines.
TEST(PlanePartitionTest, BadPacketsOfAPeerAreRefusedAndTheMasterGoesOn) {
    std::string forces(88, '\0');
    const std::vector<std::uint8_t> stranger = IntBytes(12345);
    std::copy(stranger.begin(), stranger.end(), forces.begin());
    const std::vector<std::uint8_t> ack = PacketBytes(7, 0);
    const std::vector<std::uint8_t> abortEnd = PacketBytes(4, 0);
    RawPeer peer(4669, Joined({IntBytes(1), PacketBytes(1, 0, "peer"), ack,
                               // Image forces for a handle the master never issued.
                               RunMeetings(), StepUpToTheForces(), PartitionBytes(12, forces), abortEnd, ack,
                               // A new ghost of a million bytes.
                               RunMeetings(), PartitionBytes(7, std::string(8, '\0')),
                               PartitionBytes(9, std::string(1000000, 'x')), abortEnd, ack, ack, ack}));
    const ProgramResult master =
        RunMaster("parallel numprocess 2\nparallel process 0\nparallel start\nset partitions 0\n"
                  "cycle 1\ncycle 1\nprint partitions\nquit\n",
                  {}, GRN2D_PATH);
    // Each run ends at the refused packet: its error is the last line the run writes.
    const std::string refusals[] = {"*** Bad packet type received (ford_recv)",
                                    "*** Receive error: pkt_receive"};
    for (int run : {0, 1}) {
        const Lines answer = AnswerAt(master.outLines, "Grn2D>cycle 1", run);
        ASSERT_FALSE(answer.empty()) << master.out;
        EXPECT_EQ(answer.back(), refusals[run]) << master.out;
    }
    EXPECT_EQ(Answer(master.outLines, "Grn2D>print partitions"), Lines{" Partition is: 0"}) << master.out;
    EXPECT_EQ(master.exitCode, 1) << master.out << master.err;
}

// Disks 1 and 2 both cross the face, so both processes hold them, their contact and their contacts with
// the floor; disk 3 touches disk 1 on process 0's side, disk 4 disk 2 on process 1's. Each contact and
// bond comes once into the master's pictures, from the lower-numbered process that holds it, as the
// ball item already takes a disk: every contact item draws what one process draws.
TEST(PlanePartitionTest, TheMastersContactItemsShowAContactAcrossTheFaceOnce) {
    const std::string model = "wall id 1 nodes -5 -0.45 5 -0.45 kn 1e6 ks 1e6\n"
                              "ball id 1 x -0.3 y 0 radius 0.5\nball id 2 x 0.3 y 0 radius 0.5\n"
                              "ball id 3 x -1.2 y 0 radius 0.5\nball id 4 x 1.2 y 0 radius 0.5\n"
                              "prop dens 1000 kn 1e6 ks 1e6 n_bond 1e10 s_bond 1e10\ncycle 1\n"
                              "prop pb_radius 0.5 pb_kn 1e6 pb_ks 1e6 pb_nstrength 1e10 pb_sstrength 1e10\n"
                              "cycle 1\n" +
                              ContactItemPictures();
    const auto group = RunPlaneGroup(2, "set partitions 0\n" + model + "quit\n");
    const ProgramResult serial = RunPlane(model + "quit\n");
    ExpectCleanEnd(group);
    for (const std::string item : {"contact", "pbond", "cforce", "cbond"}) {
        const std::multiset<std::string> alone = DrawnPaths(serial.FileText(item + ".ps"));
        EXPECT_GT(alone.size(), 2u) << item;
        EXPECT_EQ(DrawnPaths(group[0].FileText(item + ".ps")), alone) << item;
    }
}

// The thermal pipe of the contact across the face, which both processes hold, is drawn once. The
// thermal model does not run in partition mode: the pipes are activated by command.
TEST(PlanePartitionTest, TheMastersPipeItemShowsAPipeAcrossTheFaceOnce) {
    const std::string model =
        "ball id 1 x -0.3 y 0 radius 0.5\nball id 2 x 0.3 y 0 radius 0.5\n"
        "ball id 3 x -1.2 y 0 radius 0.5\nball id 4 x 1.2 y 0 radius 0.5\n"
        "prop dens 1000 kn 1e6 ks 1e6\nconfig thermal\n"
        "thermal property sheat 1 resistance 1\nset thermal off\ncycle 1\nthermal pipe activate\n"
        "set plot postscript\nplot create 1\nplot add pipe\nplot set caption off\n"
        "plot hardcopy file pipe.ps\n";
    const auto group = RunPlaneGroup(2, "set partitions 0\n" + model + "quit\n");
    const ProgramResult serial = RunPlane(model + "quit\n");
    ExpectCleanEnd(group);
    const std::multiset<std::string> alone = DrawnSegments(serial.FileText("pipe.ps"));
    EXPECT_GT(alone.size(), 2u);
    EXPECT_EQ(DrawnSegments(group[0].FileText("pipe.ps")), alone);
}

// Face at x = 0: a disk on each side and one across the face, which both processes hold. Coloured by
// process, the master's picture shows every disk once: its own two in red, the client's in green.
TEST(PlanePartitionTest, TheMastersBallItemShowsADiskAcrossTheFaceOnce) {
    const auto group = RunPlaneGroup(2, "set partitions 0\n"
                                        "ball id 1 x -5 y 0 rad 1\nball id 2 x 5 y 0 rad 1\n"
                                        "ball id 3 x 0 y 3 rad 1\nprint image\n"
                                        "plot create 1\nplot add ball shade off processor on red green\n"
                                        "plot set caption off\nset plot bmp size 300 100\n"
                                        "plot hardcopy file b.bmp\nquit\n");
    ExpectCleanEnd(group);
    EXPECT_EQ(Images(group[0].outLines), (std::map<int, int>{{3, 1}}));
    const PixelImage picture = ReadBmp(group[0].FileText("b.bmp"));
    ASSERT_EQ(picture.width, 300);
    const ColourSpot master = FindColour(picture, 0xFF0000);
    const ColourSpot client = FindColour(picture, 0x00FF00);
    ASSERT_GT(client.count, 20);
    EXPECT_EQ(master.count, 2 * client.count) << "its own disk and the one across the face";
    EXPECT_LT(master.left, client.left);
    EXPECT_LT(master.top, client.top) << "the disk across the face lies higher";
}

namespace {

// Every disk of the process as "id x y radius density shared", 12 significant digits.
const char *const ListFunction =
    "define list\n"
    "  l_b = ball_head\n"
    "  loop while l_b # null\n"
    "    l_s = out(string(b_id(l_b)) + ' ' + string(b_x(l_b)) + ' ' + string(b_y(l_b)) + "
    "' ' + string(b_rad(l_b)) + ' ' + string(b_dens(l_b)) + ' ' + "
    "string(b_shared(l_b)))\n"
    "    l_b = b_next(l_b)\n"
    "  end_loop\n"
    "end\n";

struct Listed {
    double x, y, radius, density;
    int shared;
    bool operator==(const Listed &) const = default;
};

std::map<int, Listed> ListedDisks(const ProgramResult &process) {
    std::map<int, Listed> disks;
    for (const std::string &line : Answer(process.outLines, "Grn2D>list")) {
        std::istringstream fields(line);
        int id;
        Listed d{};
        if (fields >> id >> d.x >> d.y >> d.radius >> d.density >> d.shared) {
            EXPECT_TRUE(disks.emplace(id, d).second) << "disk " << id << " twice on one process";
        }
    }
    return disks;
}

std::string Resolved(int process) {
    const std::string p = std::to_string(process);
    return "Resolving shared particles process(" + p + ")...Done! process(" + p + ")";
}

} // namespace

// Generated over two slabs: each disk once, a disk across the face on both processes with linked
// images and the same values.
TEST(PlanePartitionTest, GenerateMakesEachDiskOnceAndAStraddlingOneOnBothSides) {
    const auto group = RunPlaneGroup(2, std::string(ListFunction) +
                                            "set random 5\nset partitions 0\n"
                                            "generate id 1 10 radius 0.5 0.5 x -1.5 1.5 y 0 20 density 1000\n"
                                            "list\nprint image\nquit\n");
    ExpectCleanEnd(group);
    EXPECT_TRUE(Contains(group[0].outLines, "--- 10 balls were generated")) << group[0].out;
    const std::map<int, Listed> first = ListedDisks(group[0]), second = ListedDisks(group[1]);
    int straddling = 0;
    for (int id = 1; id <= 10; ++id) {
        const bool here = first.count(id) != 0, there = second.count(id) != 0;
        ASSERT_TRUE(here || there) << "disk " << id;
        const Listed &d = here ? first.at(id) : second.at(id);
        EXPECT_EQ(d.density, 1000.0);
        const bool across = d.x - d.radius < 0.0 && d.x + d.radius > 0.0;
        EXPECT_EQ(here, d.x < 0.0 || across) << "disk " << id;
        EXPECT_EQ(there, d.x >= 0.0 || across) << "disk " << id;
        EXPECT_EQ(d.shared, across ? 1 : 0) << "disk " << id;
        if (across) {
            ++straddling;
            EXPECT_EQ(first.at(id), second.at(id)) << "disk " << id;
        }
    }
    EXPECT_GT(straddling, 0);
    EXPECT_EQ(Images(group[0].outLines).size(), std::size_t(straddling));
    EXPECT_EQ(Images(group[1].outLines).size(), std::size_t(straddling));
    for (int k : {0, 1})
        EXPECT_TRUE(Contains(group[k].outLines, Resolved(k))) << group[k].out;
}

// The master draws in the serial order and the overlap tests see the same disks: one process and two
// give the same disks.
TEST(PlanePartitionTest, GenerateOverTwoSlabsPlacesWhatOneProcessPlaces) {
    const std::string lines = std::string(ListFunction) +
                              "set random 5\ngenerate id 1 50 radius 0.2 0.4 x -5 5 y 0 10\nlist\nquit\n";
    const auto group = RunPlaneGroup(2, "set partitions 0\n" + lines);
    const ProgramResult serial = RunPlane(lines);
    ExpectCleanEnd(group);
    std::map<int, Listed> all = ListedDisks(group[0]);
    for (const auto &[id, d] : ListedDisks(group[1]))
        all.emplace(id, d);
    std::map<int, Listed> alone = ListedDisks(serial);
    ASSERT_EQ(alone.size(), 50u) << serial.out;
    ASSERT_EQ(all.size(), 50u);
    for (auto &[id, d] : alone) {
        EXPECT_EQ(all.at(id).x, d.x) << id;
        EXPECT_EQ(all.at(id).y, d.y) << id;
        EXPECT_EQ(all.at(id).radius, d.radius) << id;
    }
}

namespace {

// The lines a command wrote, blank ones (the progress display's erasure) left out.
Lines Shown(const ProgramResult &process, const std::string &command) {
    Lines shown;
    for (const std::string &line : Answer(process.outLines, "Grn2D>" + command))
        if (line.find_first_not_of(' ') != std::string::npos)
            shown.push_back(line);
    return shown;
}

} // namespace

// The refusals: disks wider than the middle slab of three; an id a client holds; too few tries, as a
// warning or, with gen_error on, as an error.
TEST(PlanePartitionTest, GenerateRefusesWhatItCannotPlace) {
    const std::string middle = "generate id 1 1 radius 1 1 x -1 1.5 y 0 10";
    const auto three =
        RunPlaneGroup(3, std::string(ListFunction) + "set partitions 0 0.5\n" + middle + "\nlist\nquit\n");
    EXPECT_EQ(Shown(three[0], middle),
              Lines{"*** Ball 1 is wider than the slab between partitions 0 and 0.5"})
        << three[0].out;
    // The clients learn of the error; every process ends its lines, the error failing its run.
    for (const ProgramResult &process : three)
        EXPECT_EQ(process.exitCode, 1) << process.out;
    EXPECT_TRUE(ListedDisks(three[1]).empty()) << three[1].out;

    const std::string held = "generate id 1 5 radius 0.1 0.1 x -5 5 y 0 10";
    const auto client =
        RunPlaneGroup(2, std::string(ListFunction) + "set partitions 0\nball id 3 x 5 y 5 radius 0.5\n" +
                             held + "\nlist\nquit\n");
    EXPECT_EQ(Shown(client[0], held), Lines{"*** Bad ID check from slave"}) << client[0].out;
    EXPECT_TRUE(ListedDisks(client[0]).empty()) << client[0].out;
    EXPECT_EQ(ListedDisks(client[1]).size(), 1u) << client[1].out;

    const std::string tries = "generate id 1 10 radius 0.1 0.1 x -50 50 y 0 100 tries 3";
    // A box of zero width, where the serial command would line the disks up, places nothing.
    const std::string flat = "generate id 11 13 radius 0.5 0.5 x 20 20 y 0 10 tries 5";
    const auto warned =
        RunPlaneGroup(2, "set partitions 0\nset gen_error off\n" + tries + "\n" + flat + "\nquit\n");
    EXPECT_EQ(Shown(warned[0], tries),
              (Lines{"+++ Fewer balls generated than specified", "--- 3 balls were generated", Resolved(0)}))
        << warned[0].out;
    EXPECT_EQ(Shown(warned[0], flat),
              (Lines{"+++ Fewer balls generated than specified", "--- 0 balls were generated", Resolved(0)}))
        << warned[0].out;
    const auto refused = RunPlaneGroup(2, "set partitions 0\nset gen_error on\n" + tries + "\nquit\n");
    EXPECT_EQ(Shown(refused[0], tries), Lines{"*** Fewer balls generated than specified"}) << refused[0].out;
}
