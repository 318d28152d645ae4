/*
 * Checks the services that stand between the program and the operating system: environment
 * variables, paths, clocks, disk space, file search, the home directory and the MPI role. Many
 * tests change state that belongs to the whole process, such as variables, the time zone, the
 * working directory and the MPI state. They set what they depend on themselves, and file work goes
 * through scratch directories.
 */
#include "kernel/app/ProgramIdentity.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/system/Clock.h"
#include "kernel/system/Environment.h"
#include "kernel/system/FileFinder.h"
#include "kernel/system/MpiProcess.h"
#include "kernel/system/Paths.h"
#include "platform/registry/RegistryStore.h"
#include "tests/kernel/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

// Text between two percent signs is a variable name, and an unset or empty name expands to
// nothing. In "100% of %TVR_A%" the first pair encloses " of ", which vanishes. The last sign then
// has no partner, so "TVR_A%" stays as written.
TEST(SystemServices, ExpandEnvironment) {
    setenv("TVR_A", "alpha", 1);
    unsetenv("TVR_UNSET");
    struct Case {
        const char *text;
        const char *expanded;
    };
    const Case cases[] = {
        {"x%TVR_A%y", "xalphay"},         {"%TVR_UNSET%/f.dat", "/f.dat"},  {"50%", "50%"}, {"a%%b", "ab"},
        {"%TVR_A%%TVR_A%", "alphaalpha"}, {"100% of %TVR_A%", "100TVR_A%"}, {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(ExpandEnvironment(String(c.text)).Text(), c.expanded) << c.text;
}

TEST(SystemServices, EnvironmentSetAndGet) {
    SetEnvironment(String("TVR_SET"), String("one two"));
    EXPECT_STREQ(GetEnvironment(String("TVR_SET")).Text(), "one two");
    // A value of 300 characters is reported as empty rather than cut short, so a caller cannot
    // tell it from an unset variable.
    SetEnvironment(String("TVR_LONG"), String(std::string(300, 'x').c_str()));
    EXPECT_TRUE(GetEnvironment(String("TVR_LONG")).IsEmpty());
}

// The split comes after the last slash or backslash, and a colon does not count as a separator.
// The directory keeps its trailing separator, so directory and name put together give the path
// again.
TEST(SystemServices, SplitPath) {
    struct Case {
        const char *path;
        const char *directory;
        const char *name;
    };
    const Case cases[] = {
        {"run.dat", "", "run.dat"}, {"/home/u/run.dat", "/home/u/", "run.dat"},
        {"sub/", "sub/", ""},       {"c:\\models\\run.dat", "c:\\models\\", "run.dat"},
        {"a:b", "", "a:b"},
    };
    for (const Case &c : cases) {
        String directory, name;
        SplitPath(String(c.path), &directory, &name);
        EXPECT_STREQ(directory.Text(), c.directory) << c.path;
        EXPECT_STREQ(name.Text(), c.name) << c.path;
    }
    EXPECT_STREQ(JoinPath(String("/a/"), String("b.dat")).Text(), "/a/b.dat");
}

// Case, a leading directory and a trailing colon are ignored, but an extension makes the name an
// ordinary one. The numbered names end at com4, so com5 is free.
TEST(SystemServices, ReservedDeviceNames) {
    for (const char *name : {"lpt1", "LPT1", "lpt1:", "dir/Lpt1", "com4", "prn", "CON", "dir\\con:"})
        EXPECT_TRUE(IsReservedDeviceName(String(name))) << name;
    for (const char *name : {"com5", "lpt1.dat", "console", "", "lpt"})
        EXPECT_FALSE(IsReservedDeviceName(String(name))) << name;
}

TEST(SystemServices, TimeStampPutsTheTimeOfDayFirst) {
    // The expected texts are in UTC, and tzset makes the C library take up the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_STREQ(TimeStampText(0).Text(), "00:00:00 Thu Jan  1 1970");
    EXPECT_STREQ(TimeStampText(1797259104).Text(), "14:38:24 Mon Dec 14 2026");
    // The length is fixed because a one-digit day is padded with a blank, as in "Jan  1".
    EXPECT_EQ(TimeStampText(CurrentTime()).Length(), 24);
}

TEST(SystemServices, Clocks) {
    EXPECT_EQ(TicksPerSecond(), 1000);
    std::uint32_t before = ElapsedMilliseconds();
    EXPECT_GE(ElapsedMilliseconds(), before);
    // The two clocks are read one after the other and may fall in different seconds, hence the
    // tolerance.
    EXPECT_NEAR(static_cast<double>(CurrentTime()), static_cast<double>(std::time(nullptr)), 2.0);
}

TEST(SystemServices, WorkingDirectoryAndFullPaths) {
    ScratchDirectory dir;
    ASSERT_TRUE(SetCurrentDirectory(String(dir.Path().c_str())));
    String cwd = CurrentDirectory();
    EXPECT_EQ(std::string(cwd.Text()), dir.Path().string() + "/");
    // A full path is built from the current directory, with ".." folded away and backslashes
    // treated as slashes.
    EXPECT_EQ(std::string(FullPathName(String("a.dat")).Text()), dir / "a.dat");
    EXPECT_EQ(std::string(FullPathName(String("x/../a.dat")).Text()), dir / "a.dat");
    EXPECT_EQ(std::string(FullPathName(String("x\\..\\a.dat")).Text()), dir / "a.dat");
    EXPECT_THROW(SetCurrentDirectory(String("/no/such/dir")), WinExcept);
    // The failed change must leave the earlier working directory in force.
    EXPECT_EQ(std::string(CurrentDirectory().Text()), dir.Path().string() + "/");
}

TEST(SystemServices, DiskFreeSpace) {
    ScratchDirectory dir;
    EXPECT_GT(DiskFreeSpace(String(dir.Path().c_str())), 0u);
    // All bits set is the answer for a directory that cannot be queried, so callers must not read
    // it as a size.
    EXPECT_EQ(DiskFreeSpace(String("/no/such/dir")), 0xFFFFFFFFu);
}

TEST(SystemServices, FileFinderListsMatchesThenStops) {
    ScratchDirectory dir;
    // The files are written out of order to show that the finder sorts its matches. Next has to
    // succeed before Name is read.
    dir.Write("b.dat", "");
    dir.Write("a.dat", "");
    dir.Write("c.sav", "");
    FileFinder finder(String((dir / "*.dat").c_str()), 7);
    EXPECT_EQ(finder.Tag(), 7);
    ASSERT_TRUE(finder.Next());
    EXPECT_STREQ(finder.Name().Text(), "a.dat");
    ASSERT_TRUE(finder.Next());
    EXPECT_STREQ(finder.Name().Text(), "b.dat");
    EXPECT_FALSE(finder.Next());
    FileFinder none(String((dir / "*.log").c_str()), 0);
    EXPECT_FALSE(none.Next());
}

// A pattern whose letters match either case finds every spelling, in sorted order; a bracket
// expression stays as written.
TEST(SystemServices, APatternIgnoringCaseFindsEverySpelling) {
    // Each letter outside brackets becomes a pair in lower and upper case. Digits, dots and
    // wildcards are copied, and "[xY]" passes through without being widened.
    EXPECT_STREQ(PatternIgnoringCase(String("*.EMF")).Text(), "*.[eE][mM][fF]");
    EXPECT_STREQ(PatternIgnoringCase(String("a[xY]?.1")).Text(), "[aA][xY]?.1");
    ScratchDirectory dir;
    for (const char *name : {"grn3d.emf", "B.EMF", "c.Emf", "d.emfx", "e.sav"})
        dir.Write(name, "");
    FileFinder finder(String((dir / "").c_str()) + PatternIgnoringCase(String("*.EMF")), 0);
    std::vector<std::string> found;
    while (finder.Next())
        found.push_back(finder.Name().Text());
    EXPECT_EQ(found, (std::vector<std::string>{"B.EMF", "c.Emf", "grn3d.emf"}));
}

// Points the machine and user stores at two scratch directories and clears the environment
// variable, so a test begins with no home directory set and real settings cannot leak in. A store
// entry is a file below the root holding NAME=value lines.
class HomeDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramIdentity(3, 0x04E8BAC9u, "Three");
        RegistryStore::Machine().SetRoot((machine.Path()).string());
        RegistryStore::User().SetRoot((user.Path()).string());
        std::filesystem::create_directories(machine.Path() / "Software" / "Tavrin");
        std::filesystem::create_directories(user.Path() / "Software" / "Tavrin");
        unsetenv("TAVRIN");
    }
    void SetMachine(const std::string &value) {
        machine.Write("Software/Tavrin/GRN3D310", "TAVRIN=" + value + "\n");
    }
    void SetUser(const std::string &value) { user.Write("Software/Tavrin/GRN3D", "TAVRIN=" + value + "\n"); }

    ScratchDirectory machine;
    ScratchDirectory user;
};

// All three sources are filled, so the result shows which wins. The separator is added only where
// the value lacks one.
TEST_F(HomeDirectoryTest, MachineStoreComesFirstAndGetsATrailingSeparator) {
    SetMachine("/opt/machine");
    SetUser("/opt/user/");
    setenv("TAVRIN", "/opt/env/", 1);
    EXPECT_STREQ(HomeDirectory().Text(), "/opt/machine/");
}

// The limit is 79 characters. The first value has 80 and is skipped in favour of the user's. The
// second has 79, and the added separator brings the result to 80.
TEST_F(HomeDirectoryTest, AValueBeyondTheBufferCountsAsMissing) {
    SetMachine("/" + std::string(79, 'm'));
    SetUser("/opt/user");
    EXPECT_STREQ(HomeDirectory().Text(), "/opt/user/");
    SetMachine("/" + std::string(78, 'm'));
    EXPECT_EQ(HomeDirectory().Length(), 80);
}

TEST_F(HomeDirectoryTest, EnvironmentIsTheLastResort) {
    EXPECT_TRUE(HomeDirectory().IsEmpty());
    setenv("TAVRIN", "/opt/env", 1);
    EXPECT_STREQ(HomeDirectory().Text(), "/opt/env/");
    // Looking up a value must not create the entry it fails to find.
    EXPECT_FALSE(std::filesystem::exists(machine.Path() / "Software" / "Tavrin" / "GRN3D310"));
}

// The two helpers are not opposites: outside MPI mode both answer false, whatever rank is stored.
// The last state set is inactive, so later tests do not run as part of an MPI group.
TEST(SystemServices, MpiHelpersAnswerFalseOutsideMpiMode) {
    EXPECT_FALSE(MpiIsRoot());
    EXPECT_FALSE(MpiIsNotRoot());
    SetMpiState({.active = true, .rank = 0, .root = 0});
    EXPECT_TRUE(MpiIsRoot());
    EXPECT_FALSE(MpiIsNotRoot());
    SetMpiState({.active = true, .rank = 2, .root = 0});
    EXPECT_FALSE(MpiIsRoot());
    EXPECT_TRUE(MpiIsNotRoot());
    SetMpiState({.active = false, .rank = 2, .root = 0});
    EXPECT_FALSE(MpiIsNotRoot());
}
