/*
 * Feeds scripts of typed commands to grn2d and judges GENERATE by the text that comes back. The
 * geometric tests end their script with the print commands in Listings, and Listed turns the two
 * printed tables into disks keyed by id. Those disks are then held against the box, annulus or
 * wall they were asked to fill, and SmallestGap looks for overlaps between them. Refusals and
 * shortages are checked on the answer lines themselves.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// GENERATE as a grn2d user fills a box, an annulus or a walled box with disks.

namespace {

ProgramResult Run2d(const std::string &input) { return RunProgram({.program = GRN2D_PATH, .input = input}); }

// Filled in two steps, since no single listing used here gives both centre and radius: a disk
// keeps radius 0 until its row in the second listing is read.
struct Disk {
    double x = 0.0;
    double y = 0.0;
    double r = 0.0;
};

// The disks of "print ball position" and "print ball" (radius second from the end of a row), by id.
std::map<int, Disk> Disks(const Lines &positions, const Lines &information) {
    std::map<int, Disk> disks;
    // Titles and headers need no special handling: a line counts as a disk only if an id and both
    // coordinates can be read from it.
    for (const std::string &line : positions) {
        int id = 0;
        Disk d;
        if (std::sscanf(line.c_str(), "%d (%lf,%lf)", &id, &d.x, &d.y) == 3)
            disks[id] = d;
    }
    for (const std::string &line : information) {
        std::istringstream row(line);
        std::vector<std::string> words;
        for (std::string word; row >> word;)
            words.push_back(word);
        int id = 0;
        // The id must already be known from the positions, otherwise indexing the map would add a
        // disk with no centre. The size check keeps the index counted from the end of the row in
        // bounds.
        if (words.size() >= 3 && std::sscanf(words[0].c_str(), "%d", &id) == 1 && disks.count(id) != 0)
            disks[id].r = std::stod(words[words.size() - 2]);
    }
    return disks;
}

// The run's script must have issued both print commands, as the answers are looked up by their
// echoed lines.
std::map<int, Disk> Listed(const ProgramResult &r) {
    return Disks(Answer(r.outLines, "Grn2D>print ball position"), Answer(r.outLines, "Grn2D>print ball"));
}

// The listings print four figures: gaps and reaches are compared within that.
constexpr double Printed = 2e-3;

// The smallest gap between the surfaces of two disks.
double SmallestGap(const std::map<int, Disk> &disks) {
    // With fewer than two disks this huge value is returned and any gap check passes, so the tests
    // assert the number of disks first.
    double gap = 1e300;
    for (auto a = disks.begin(); a != disks.end(); ++a)
        for (auto b = std::next(a); b != disks.end(); ++b)
            gap = std::min(gap, std::hypot(a->second.x - b->second.x, a->second.y - b->second.y) -
                                    a->second.r - b->second.r);
    return gap;
}

// Has to close a script, because it ends with quit.
const char *const Listings = "print ball position\nprint ball\nquit\n";

} // namespace

TEST(PlaneGenerateTest, DisksFillTheBoxWithoutOverlapping) {
    const ProgramResult r = Run2d(
        "generate id 1 150 radius 0.2 0.3 x 0 10 y 0 10 density 2500 tries 100000\n" + std::string(Listings));
    EXPECT_TRUE(
        Contains(Answer(r.outLines, "Grn2D>generate id 1 150 radius 0.2 0.3 x 0 10 y 0 10 density 2500 "
                                    "tries 100000"),
                 "--- 150 balls were generated"))
        << r.out;
    const std::map<int, Disk> disks = Listed(r);
    // Stops the test on a wrong count, so the map is not empty when its first and last ids are
    // read. With 150 distinct ids, a first of 1 and a last of 150 leave no id skipped.
    ASSERT_EQ(disks.size(), 150u) << r.out;
    EXPECT_EQ(disks.begin()->first, 1);
    EXPECT_EQ(disks.rbegin()->first, 150);
    for (const auto &[id, d] : disks) {
        EXPECT_GE(d.r, 0.2 - Printed) << id;
        EXPECT_LE(d.r, 0.3 + Printed) << id;
        // The smaller coordinate covers the left and bottom sides at once, the larger one below
        // the right and top: x 0.25, y 3 and radius 0.2 leave 0.05.
        EXPECT_GE(std::min(d.x, d.y) - d.r, -Printed) << id;
        EXPECT_LE(std::max(d.x, d.y) + d.r, 10.0 + Printed) << id;
    }
    EXPECT_GE(SmallestGap(disks), -Printed);
    EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
}

TEST(PlaneGenerateTest, AZeroWidthBoxPutsEveryCentreOnItsLine) {
    const ProgramResult r = Run2d("generate id 1 20 radius 0.1 0.15 x 0 0 y 0 10\n" + std::string(Listings));
    const std::map<int, Disk> disks = Listed(r);
    ASSERT_EQ(disks.size(), 20u) << r.out;
    // No disk fits wholly inside a box of no width, so only the centre is tied to x here. Zero
    // survives the rounding of the listing, which allows an exact comparison.
    for (const auto &[id, d] : disks)
        EXPECT_EQ(d.x, 0.0) << id;
    EXPECT_GE(SmallestGap(disks), -Printed);
}

// Every disk of an annulus about (5, 5) between radii 2 and 4 lies wholly inside it.
TEST(PlaneGenerateTest, AnAnnulusHoldsEveryDisk) {
    const ProgramResult r =
        Run2d("generate id 1 60 radius 0.2 0.3 annulus 5 5 2 4 tries 100000\n" + std::string(Listings));
    const std::map<int, Disk> disks = Listed(r);
    ASSERT_EQ(disks.size(), 60u) << r.out;
    for (const auto &[id, d] : disks) {
        const double distance = std::hypot(d.x - 5.0, d.y - 5.0);
        // The radius narrows the band open to centres: a disk of radius 0.3 must have its centre
        // between 2.3 and 3.7 from (5, 5).
        EXPECT_GE(distance - d.r, 2.0 - Printed) << id;
        EXPECT_LE(distance + d.r, 4.0 + Printed) << id;
    }
    EXPECT_GE(SmallestGap(disks), -Printed);
}

// A line wall along y = 5 (nodes left to right): no disk crosses it; with "no_shadow" the whole side
// below it is taken as well, so every disk lies above it.
TEST(PlaneGenerateTest, LineWallsKeepDisksOffThemAndNoShadowOffTheSideBelow) {
    // The flag carries its own leading space because it is appended straight after the tries
    // count.
    for (const std::string flag : {"", " no_shadow"}) {
        const ProgramResult r = Run2d("wall nodes 0 5 10 5\n"
                                      "generate id 1 40 radius 0.3 0.3 x 0 10 y 0 10 tries 100000" +
                                      flag + "\n" + Listings);
        const std::map<int, Disk> disks = Listed(r);
        ASSERT_EQ(disks.size(), 40u) << r.out;
        int below = 0;
        for (const auto &[id, d] : disks) {
            EXPECT_GE(std::abs(d.y - 5.0), 0.3 - Printed) << id << flag;
            below += d.y < 5.0 ? 1 : 0;
        }
        // Without the flag some disks must land below the wall; otherwise the zero expected with
        // it would prove nothing about no_shadow.
        if (flag.empty())
            EXPECT_GT(below, 0) << r.out;
        else
            EXPECT_EQ(below, 0) << r.out;
    }
}

TEST(PlaneGenerateTest, BadLinesConflictsAndBudgetsRunningOut) {
    // The cases share one session, so their order matters: ball 5 from the second case causes the
    // two id conflicts, and "set gen_error off" turns the shortage from an error in the first case
    // into a warning with a count in the last.
    const struct {
        std::string line;
        Lines shown;
    } cases[] = {
        {"generate id 1 5 radius 1 1 x 0 1 y 0 10 tries 100", {"*** Fewer balls generated than specified"}},
        {"ball id 5 x 5 y 5 radius 1", {}},
        {"generate id 5 5 radius 1 1 x 0 10 y 0 10", {"*** ID conflict in generating balls"}},
        {"generate id 3 7 radius 0.1 0.1 x 0 10 y 0 10", {"*** ID conflict in generating balls"}},
        {"generate id 6 6 radius 2 1 x 0 10 y 0 10", {"*** Illegal values specified for parameters"}},
        {"generate radius 1 1 x 0 10 y 0 10", {"*** One or more missing parameters to GEN command"}},
        {"generate id 6 6 radius 1 1 x 0 10", {"*** One or more missing parameters to GEN command"}},
        {"generate id 6 6 radius 1 1 x 0 10 y 3 2", {"*** Illegal values specified for parameters"}},
        {"generate id 0 6 radius 1 1 x 0 10 y 0 10", {"*** One or more missing parameters to GEN command"}},
        {"generate id 6 6 radius 1 1 annulus 5 5 3 3", {"*** Illegal values specified for parameters"}},
        {"generate id 6 6 radius 1 1 annulus 5 5 1 3 x 9 20",
         {"*** Illegal values specified for parameters"}},
        {"generate id 6 6 radius 1 1 x 0 10 y 0 10 z 0 10", {"*** Unrecognized parameter 13 (z)"}},
        {"generate id 6 6 radius 1 1 x 0 10 y 0 10 filter nosuch", {"*** DURV symbol 'nosuch' not found"}},
        {"set gen_error off", {}},
        {"generate id 6 10 radius 1 1 x 0 1 y 0 10 tries 100",
         {"+++ Fewer balls generated than specified", "--- 0 balls were generated"}},
    };
    std::string input;
    for (const auto &c : cases)
        input += c.line + "\n";
    const ProgramResult r = Run2d(input + "print ball position\nquit\n");
    for (const auto &c : cases) {
        Lines shown;
        // Blank lines are dropped, so an empty expectation means the command printed nothing
        // visible.
        for (const std::string &line : Answer(r.outLines, "Grn2D>" + c.line))
            if (line.find_first_not_of(' ') != std::string::npos)
                shown.push_back(line);
        EXPECT_EQ(shown, c.shown) << c.line;
    }
    // Three heading lines and one row: neither the refused commands nor the two that ran short
    // left a disk behind.
    EXPECT_EQ(Answer(r.outLines, "Grn2D>print ball position").size(), 4u) << "ball 5 alone\n" << r.out;
}

// A filter returning 1 places nothing; one returning 0 places every disk, and sees the radius and
// centre of its call in the callback arguments 0 to 2 (the last call made the last disk).
TEST(PlaneGenerateTest, FiltersSeeRadiusAndCentreAndRefuseByTheirValue) {
    // With gen_error off, a run that places nothing still reports its count. It also leaves ids 1
    // to 5 free for the second GENERATE.
    const ProgramResult r = Run2d("set gen_error off\n"
                                  "define refuse\n  refuse = 1\nend\n"
                                  "define keep\n  v_r = dc_arg(0)\n  v_x = dc_arg(1)\n  v_y = dc_arg(2)\n"
                                  "  keep = 0\nend\n"
                                  "generate id 1 5 radius 0.1 0.2 x 0 10 y 0 10 filter refuse\n"
                                  "generate id 1 5 radius 0.1 0.2 x 0 10 y 0 10 filter keep\n"
                                  "print v_r\nprint v_x\nprint v_y\n" +
                                  std::string(Listings));
    EXPECT_TRUE(
        Contains(Answer(r.outLines, "Grn2D>generate id 1 5 radius 0.1 0.2 x 0 10 y 0 10 filter refuse"),
                 "--- 0 balls were generated"))
        << r.out;
    EXPECT_TRUE(Contains(Answer(r.outLines, "Grn2D>generate id 1 5 radius 0.1 0.2 x 0 10 y 0 10 filter keep"),
                         "--- 5 balls were generated"))
        << r.out;
    const std::map<int, Disk> disks = Listed(r);
    ASSERT_EQ(disks.size(), 5u) << r.out;
    const auto value = [&](const std::string &name) {
        const Lines shown = Answer(r.outLines, "Grn2D>print " + name);
        double v = -1.0;
        // A lambda that returns a value cannot use the fatal ASSERT macros, so a missing value is
        // recorded as a failure and -1 is returned.
        if (shown.empty() || std::sscanf(shown[0].c_str(), (name + " = %lf").c_str(), &v) != 1)
            ADD_FAILURE() << name << " not printed\n" << r.out;
        return v;
    };
    const Disk &last = disks.at(5);
    // The tolerance scales with the value, since both sides are rounded to a number of figures: a
    // centre at 8 may differ by 0.016.
    EXPECT_NEAR(value("v_r"), last.r, Printed * last.r);
    EXPECT_NEAR(value("v_x"), last.x, Printed * last.x);
    EXPECT_NEAR(value("v_y"), last.y, Printed * last.y);
}

// "gauss" with equal ends draws no spread, and radii below "min" are raised to it; without "density"
// the disks have none, which the cycle refuses.
TEST(PlaneGenerateTest, GaussianRadiiKeepTheirMinimumAndDensityDefaultsToZero) {
    // The listings are spelled out because cycle has to run before quit.
    const ProgramResult r = Run2d("generate id 1 5 radius 0.1 0.1 x 0 10 y 0 10 gauss min 0.12\n"
                                  "print ball position\nprint ball\ncycle 1\nquit\n");
    const std::map<int, Disk> disks = Listed(r);
    ASSERT_EQ(disks.size(), 5u) << r.out;
    for (const auto &[id, d] : disks)
        EXPECT_EQ(d.r, 0.12) << id;
    // GENERATE itself accepts the missing density; the error is expected only as the answer to
    // cycle.
    EXPECT_TRUE(Contains(Answer(r.outLines, "Grn2D>cycle 1"), "*** Ball with zero or negative density"))
        << r.out;
}
