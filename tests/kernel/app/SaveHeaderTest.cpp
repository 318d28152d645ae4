/*
 * Checks the header of a save file: which fields each revision carries, when a file counts as
 * later than the program, the parallel mode rules, the description text and the identity kept
 * after a restore. The reading tests build the bytes by hand, put them in a scratch file and read
 * the identity before the rest, in the order of the file. Two tests without the fixture cover the
 * file name under MPI and the disk space check.
 */
#include "kernel/app/SaveHeader.h"

#include "kernel/app/Kernel.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "tests/kernel/Bytes.h"
#include "tests/kernel/ScratchDirectory.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>

namespace {

class SaveHeaderTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramIdentity(3, 0x04E8BAC9u, "Three"); }

    // Reads identity and rest from the bytes (after the magic); true when every byte was used.
    bool ReadAll(const std::string &bytes, SaveHeader &header) {
        File file(String(scratch.Write("h.sav", bytes).c_str()), File::ModeRead | File::ModeBinary);
        file.OpenOrThrow();
        header.ReadIdentity(file);
        header.ReadRest(file);
        // One more byte has to fail to read. If it succeeds, the header took fewer bytes than the
        // file holds, so a field was left out.
        char extra;
        return !file.TryRead(&extra, 1);
    }

    // Turns the result of the check into text: the message of the raised error, or an empty string
    // if nothing was raised. The arguments describe the running program, the header describes the
    // file.
    std::string Raised(const SaveHeader &header, bool active, std::int32_t count, std::int32_t number) {
        try {
            header.CheckParallelMode(active, count, number);
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "";
    }

    ScratchDirectory scratch;
};

} // namespace

TEST_F(SaveHeaderTest, OlderRevisionsLackTheirGatedFields) {
    struct Case {
        std::int32_t revision;
        bool major, userVersion, parallel, random;
    };
    // Three of the flags add a field to the bytes below. The random flag adds none: it is the
    // answer that HasRandomState has to give for that revision.
    const Case cases[] = {{16, false, false, false, false},
                          {27, false, false, false, true},
                          {77, false, false, true, true},
                          {121, true, true, true, true}};
    for (const Case &c : cases) {
        // Each optional field goes in exactly where the reader looks for it. A wrong gate would
        // shift all later fields and show up in the time, the title or a leftover byte.
        Bytes b;
        b.I32(c.revision);
        if (c.major)
            b.I32(1);
        // Builds of 150 are above 139, so the single byte at the end of this line is read as the
        // user build.
        b.I32(150).I32(150).I32(150).I32(0).U8(1);
        if (c.userVersion)
            b.I32(4);
        b.F32(3.1f);
        if (c.parallel)
            b.U8(0);
        b.I32(0).I32(0).I32(1234).Str("old job").Str("maker").Str("address");
        SaveHeader h;
        EXPECT_TRUE(ReadAll(b.data, h)) << c.revision;
        EXPECT_EQ(h.revision, c.revision);
        // A field that the file lacks has to come out as 0.
        EXPECT_EQ(h.major, c.major ? 1 : 0);
        EXPECT_EQ(h.userBuild, 1);
        EXPECT_EQ(h.userVersion, c.userVersion ? 4 : 0);
        EXPECT_EQ(h.time, 1234u);
        EXPECT_EQ(std::string(h.title.Text()), "old job");
        EXPECT_EQ(h.HasRandomState(), c.random);
    }
}

TEST_F(SaveHeaderTest, TheUserBuildByteNeedsABuildAbove139) {
    // No user build byte is written here. If it were read at build 139, it would take the first
    // byte of the next integer and move the version float out of place.
    const std::string bytes = Bytes()
                                  .I32(121)
                                  .I32(1)
                                  .I32(139)
                                  .I32(139)
                                  .I32(139)
                                  .I32(0)
                                  .I32(0)
                                  .F32(3.0f)
                                  .U8(0)
                                  .I32(0)
                                  .I32(0)
                                  .I32(0)
                                  .Str("")
                                  .Str("")
                                  .Str("")
                                  .data;
    SaveHeader h;
    EXPECT_TRUE(ReadAll(bytes, h));
    EXPECT_EQ(h.userBuild, 0);
    EXPECT_EQ(h.VersionTimes100(), 300);
}

TEST_F(SaveHeaderTest, LaterVersions) {
    struct Case {
        std::int32_t revision, build, build2, build3;
        std::uint8_t userBuild;
        bool later;
    };
    // The first row is not later. Each of the next five raises a single number of it by one, and
    // that alone makes the file later. The last row is older in its revision and in all three
    // builds.
    const Case cases[] = {{121, 258, 258, 258, 0, false}, {122, 258, 258, 258, 0, true},
                          {121, 259, 258, 258, 0, true},  {121, 258, 259, 258, 0, true},
                          {121, 258, 258, 259, 0, true},  {121, 258, 258, 258, 1, true},
                          {16, 100, 100, 100, 0, false}};
    for (const Case &c : cases) {
        SaveHeader h;
        h.revision = c.revision;
        h.build = c.build;
        h.build2 = c.build2;
        h.build3 = c.build3;
        h.userBuild = c.userBuild;
        EXPECT_EQ(h.IsLaterThanProgram(), c.later) << c.revision << " " << c.build << c.build2 << c.build3;
    }
}

TEST_F(SaveHeaderTest, ParallelModeChecks) {
    SaveHeader single;
    SaveHeader group;
    group.parallel = 1;
    group.processCount = 4;
    group.processNumber = 2;
    // A file and a program that are both not parallel agree. A parallel file gets the same message
    // outside parallel mode as with a process count of 3 against its 4. Once the count agrees, a
    // different process number has a message of its own.
    EXPECT_EQ(Raised(single, false, 0, 0), "");
    EXPECT_EQ(Raised(group, false, 0, 0), "Save file made in parallel mode with 4 processors on processor 2");
    EXPECT_EQ(Raised(single, true, 4, 2), "Save file not made in parallel mode");
    EXPECT_EQ(Raised(group, true, 3, 2), "Save file made in parallel mode with 4 processors on processor 2");
    EXPECT_EQ(Raised(group, true, 4, 1), "Save file was made as process 2");
    EXPECT_EQ(Raised(group, true, 4, 2), "");
}

// The gates take the version times 100 as an integer: a damaged version is a read error first.
TEST_F(SaveHeaderTest, AVersionBeyondTheGatesIsAReadError) {
    // The value 2.2e7 times 100 is 2.2e9, above the 32-bit limit of 2147483647, while -1 would fit
    // but is refused as negative. Converting NaN or a value out of range to an integer is
    // undefined in C++, so the check has to come before the conversion.
    for (const float version : {1e21f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 2.2e7f}) {
        const std::string bytes =
            Bytes().I32(121).I32(1).I32(150).I32(150).I32(150).I32(0).U8(0).I32(0).F32(version).data;
        SaveHeader h;
        EXPECT_THROW(ReadAll(bytes, h), File::ReadExcept) << version;
    }
}

TEST_F(SaveHeaderTest, VersionOf3Point1Is309) {
    SaveHeader h;
    // The nearest float to 3.1 is about 3.0999999. Multiplied in double precision it gives
    // 309.99999, which is cut to 309; a float product would round to 310. Gates that compare with
    // this number depend on 309.
    h.version = 3.1f;
    EXPECT_EQ(h.VersionTimes100(), 309);
}

TEST_F(SaveHeaderTest, DescriptionLines) {
    struct Case {
        std::int32_t kind, build, build2, userVersion;
        const char *line;
    };
    // The build is padded to three digits, so 7 prints as 007. Kinds 1 and 3 end with build3,
    // which is 9 here, and kind 2 with build2, which is 8. Kind 0 shows neither but keeps a blank
    // at the end, and a nonzero user version adds the compiler part.
    const Case cases[] = {{0, 258, 258, 0, " By GRN3D version 3.10-258 "},
                          {1, 7, 8, 0, " By GRN3D version 3.10-007 Alpha 9"},
                          {2, 7, 8, 0, " By GRN3D version 3.10-007 Beta 8"},
                          {3, 7, 8, 5, " By GRN3D version 3.10-007 Gamma 9 Compiler 5"}};
    for (const Case &c : cases) {
        SaveHeader h = SaveHeader::OfProgram();
        h.releaseKind = c.kind;
        h.build = c.build;
        h.build2 = c.build2;
        h.build3 = 9;
        h.userVersion = c.userVersion;
        h.title = "A job";
        std::ostringstream out;
        h.Describe(out);
        std::istringstream lines(out.str());
        std::string created, by, maker, address, title;
        std::getline(lines, created);
        std::getline(lines, by);
        // The maker and address lines are read just to get to the title behind them.
        std::getline(lines, maker);
        std::getline(lines, address);
        std::getline(lines, title);
        EXPECT_EQ(created.rfind("File Created on ", 0), 0u);
        EXPECT_EQ(by, c.line);
        EXPECT_EQ(title, " Job Title: A job");
    }
}

TEST_F(SaveHeaderTest, RestoredIdentityIsKept) {
    SaveHeader h;
    h.revision = 77;
    // RestoredBuild reports build3: build is not set here.
    h.build3 = 154;
    h.version = 3.0f;
    SetRestoredHeader(h);
    EXPECT_EQ(SaveFileRevision(), 77);
    EXPECT_EQ(RestoredBuild(), 154);
    EXPECT_EQ(RestoredVersion(), 300);
    // The restored identity is global, so the program's own header is put back for the tests that
    // follow.
    SetRestoredHeader(SaveHeader::OfProgram());
    EXPECT_EQ(RestoredVersion(), 309);
    EXPECT_EQ(RestoredBuild(), 258);
}

// The rank goes before the first dot of the last path part, so run.old.sav becomes
// run-mpi12.old.sav and the dots in ../dir.d/ are passed over. A name without a dot gets it at the
// end.
TEST(SaveFileNameTest, MpiRankGoesBeforeTheFirstDotOfTheName) {
    const struct {
        const char *name;
        int rank;
        const char *expected;
    } cases[] = {{"x.sav", 3, "x-mpi3.sav"},
                 {"run.old.sav", 12, "run-mpi12.old.sav"},
                 {"../dir.d/x.sav", 0, "../dir.d/x-mpi0.sav"},
                 {"x", 1, "x-mpi1"}};
    for (const auto &c : cases)
        EXPECT_EQ(std::string(MpiSaveFileName(String(c.name), c.rank).Text()), c.expected);
}

TEST(SaveFileNameTest, DiskSpaceIsComparedIn64Bits) {
    const File file(String("x.sav"), File::ModeWrite);
    const std::uint64_t gib = std::uint64_t(1) << 30;
    // Space that is exactly as large as the need is enough.
    EXPECT_NO_THROW(CheckSaveSpace(file, 5 * gib, 5 * gib));
    try {
        // 5 GiB is 5242880K and 4 GiB plus 1024 bytes is 4194305K. In 32 bits the first would wrap
        // to 1 GiB and the second to 1024 bytes, and the message would show other numbers.
        CheckSaveSpace(file, 5 * gib, 4 * gib + 1024);
        FAIL() << "no error";
    } catch (const File::FileExcept &) {
        EXPECT_STREQ(LastErrorText(), "Insufficient disk space (5242880K required, 4194305K available)");
    }
}
