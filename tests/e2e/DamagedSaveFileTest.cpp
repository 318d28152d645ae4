#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/kernel/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <sstream>
#include <string>

// Save files of either program damaged where a restore once took them as sound and a later command
// crashed: each is refused with the error line, and the model held before is kept.
namespace {

struct Program {
    const char *path;
    const char *prompt;
    // A command that makes one ball (a disk in the plane) with id 9.
    const char *ball;
};

const Program Space{GRN3D_PATH, "Grn3D>", "ball id 9 x 0 y 0 z 0 radius 1 density 1000"};
const Program Plane{GRN2D_PATH, "Grn2D>", "ball id 9 x 0 y 0 radius 1 density 1000"};

ProgramResult RunIn(const Program &program, const std::string &input,
                    std::map<std::string, std::string> files = {}) {
    return RunProgram({.program = program.path, .input = input, .files = std::move(files)});
}

// The file with the first run of bytes `from` made `to` (of the same length); empty without one.
std::string Replaced(const std::string &file, const Bytes &from, const Bytes &to) {
    const std::size_t at = file.find(from.data);
    if (at == std::string::npos || from.data.size() != to.data.size())
        return std::string();
    std::string damaged = file;
    damaged.replace(at, to.data.size(), to.data);
    return damaged;
}

// Restores the damaged file `name` over a model of disk 9, then runs `after`: the restore ends with
// the file's read error (which fails the run) and disk 9 is still there after it.
void ExpectRefusedAndKept(const Program &program, const std::string &name, const std::string &damaged,
                          const std::string &after, const std::string &error = "") {
    ASSERT_FALSE(damaged.empty()) << name;
    const ProgramResult result =
        RunIn(program, std::string(program.ball) + "\nrestore " + name + "\n" + after + "print balls\nquit\n",
              {{name + ".sav", damaged}});
    const std::string prompt = program.prompt;
    const Lines restore = Answer(result.outLines, prompt + "restore " + name);
    ASSERT_FALSE(restore.empty()) << name << "\n" << result.out;
    EXPECT_EQ(restore.back(), error.empty() ? "*** Error reading file " + name + ".sav" : error)
        << name << "\n"
        << result.out;
    const Lines balls = Answer(result.outLines, prompt + "print balls");
    ASSERT_FALSE(balls.empty()) << name << "\n" << result.out;
    EXPECT_EQ(balls.back().rfind("     9 ", 0), 0u) << name << "\n" << result.out;
    EXPECT_EQ(result.exitCode, 1) << name << "\n" << result.out;
}

} // namespace

// A partition count of 2,000,000 was restored, and "print partitions" listed memory far past the
// table of 50 faces until it crashed. A count beyond the table is refused in both programs.
TEST(DamagedSaveFileTest, APartitionCountBeyondTheTableIsRefused) {
    for (const Program *program : {&Space, &Plane}) {
        const std::string file = RunIn(*program, "set partitions 0 10\nsave p\n").FileText("p.sav");
        const Bytes table = Bytes().I32(50).F64(0).F64(10).Zeros(48 * 8);
        for (const std::int32_t count : {2000000, 51, -1}) {
            const std::string name = "count" + std::to_string(count);
            ExpectRefusedAndKept(*program, name, Replaced(file, Bytes(table).I32(2), Bytes(table).I32(count)),
                                 "print partitions\n");
        }
    }
}

// A grn2d contact naming a disk the file does not hold (7777 in a file of two) was restored with a
// null end, and the next "cycle 1" crashed; a damaged link of a disk's contact chain made the chain
// a loop. grn2d refuses such files as grn3d does.
TEST(DamagedSaveFileTest, AGrn2dContactWhoseEndsOrLinksDoNotResolveIsRefused) {
    const std::string file = RunIn(Plane, "ball id 1 x 0 y 0 radius 1 density 1000\n"
                                          "ball id 2 x 1.9 y 0 radius 1 density 1000\n"
                                          "prop kn 1e6 ks 1e6\ncycle 1\nsave two\n")
                                 .FileText("two.sav");
    // The contact's record opens with its ends (disks 2 and 1, the second of the ball kind) and the
    // next contacts of their chains (none).
    const Bytes record = Bytes().I32(2).I32(1).U8(100).I32(0).I32(0);
    const struct {
        const char *name;
        Bytes damaged;
    } cases[] = {
        {"end1", Bytes().I32(7777).I32(1).U8(100).I32(0).I32(0)},
        {"end2", Bytes().I32(2).I32(7777).U8(100).I32(0).I32(0)},
        {"loop", Bytes().I32(2).I32(1).U8(100).I32(1).I32(0)},
    };
    for (const auto &c : cases)
        ExpectRefusedAndKept(Plane, c.name, Replaced(file, record, c.damaged), "cycle 1\ndelete balls 1\n",
                             "*** Corrupt data structure");
}

// A ball's contact with a face of a faceted wall names the face by its number in the save file: a
// number that named no element of the wall (0, 126 or 767 of a wall with one face) was restored with
// no element, and the next "cycle" crashed reading it. Such a file is refused as a damaged contact end.
TEST(DamagedSaveFileTest, AWallContactWhoseElementNumberNamesNoElementIsRefused) {
    const std::string file =
        RunIn(Space, "set gravity 0 0 -10\n"
                     "wall id 1 kn 1e6 ks 1e6 face -2 -2 0 2 -2 0 2 2 0 -2 2 0\n"
                     "ball id 1 x 0 y 0 z 0.99 radius 1 density 1000\nprop kn 1e6 ks 1e6\n"
                     "cycle 5\nsave valley\n")
            .FileText("valley.sav");
    // The contact's shear force (none: the ball presses straight down), the element kind (a face) and
    // its number.
    const Bytes face = Bytes().F64(0).F64(0).F64(0).I32(5).U16(1);
    const std::string sound =
        RunIn(Space, "restore valley\ncycle 5\nprint contacts\n", {{"valley.sav", file}}).out;
    ASSERT_FALSE(AnyErrorLine(SplitLines(sound))) << sound;
    for (const std::uint16_t number : {0, 126, 767})
        ExpectRefusedAndKept(Space, "face" + std::to_string(number),
                             Replaced(file, face, Bytes().F64(0).F64(0).F64(0).I32(5).U16(number)),
                             "cycle 5\n", "*** Corrupt data structure");
}

// A damaged contact list's count of extra values (1.4 thousand million) was restored, and the next
// contact asked for 34 GB. A list's count beyond what any object may carry is refused in a file, as
// in the command that sets it.
TEST(DamagedSaveFileTest, AnExtraValueCountBeyondTheMostAnObjectCarriesIsRefused) {
    for (const Program *program : {&Space, &Plane}) {
        const std::string file = RunIn(*program, "set extra contact 12345\nsave x\n").FileText("x.sav");
        for (const std::int32_t count : {1430000000, -1})
            ExpectRefusedAndKept(*program, "count" + std::to_string(count),
                                 Replaced(file, Bytes().I32(12345), Bytes().I32(count)), "");
        const std::string prompt = program->prompt;
        const ProgramResult set =
            RunIn(*program, "set extra contact 16777217\nset extra ball 16777217\nset extra contact 3\n");
        EXPECT_EQ(Answer(set.outLines, prompt + "set extra contact 16777217"),
                  Lines{"*** Memory allocation error"})
            << set.out;
        EXPECT_EQ(Answer(set.outLines, prompt + "set extra ball 16777217"),
                  Lines{"*** Memory allocation error"})
            << set.out;
        EXPECT_TRUE(Answer(set.outLines, prompt + "set extra contact 3").empty()) << set.out;
    }
}

namespace {

// Whether a row of the listing starts with the id.
bool ListsId(const Lines &rows, std::int64_t id) {
    return std::any_of(rows.begin(), rows.end(), [&](const std::string &row) {
        std::istringstream words(row);
        std::int64_t first = 0;
        return words >> first && first == id;
    });
}

} // namespace

// A highest id of a damaged file beyond the ids was taken: after a highest ball id of 0xFFFFFFFF the
// next ball took id 0, after a highest clump or region id of -5 the next clump or region -4, and a
// pending history id of -7 named the next history. Such a highest id counts as none, raised to the
// largest id the file lists, and such a pending id as none, in both programs.
TEST(DamagedSaveFileTest, AHighestIdBeyondTheIdsIsTakenFromTheListedObjects) {
    for (const Program *program : {&Space, &Plane}) {
        const bool space = program == &Space;
        const std::string file =
            RunIn(*program,
                  std::string(space ? "ball id 12345 x 0 y 0 z 0 rad 1\n"
                                      "wall id 23456 normal 0 0 1 origin 0 0 -5\n"
                                    : "ball id 12345 x 0 y 0 rad 1\nwall id 23456 nodes -5 -5 5 -5\n") +
                      "clump id 34567 range id 12345\nmeasure id 45678 radius 2\n"
                      "define f_x\nv_x = 1\nend\nf_x\nhistory id 56789\nsave d\n")
                .FileText("d.sav");
        // Each saved highest id is the first run of its bytes, but the regions' (written after them).
        struct Field {
            std::int32_t saved;
            std::int32_t damaged;
            bool last;
        };
        std::string damaged = file;
        for (const Field &field :
             {Field{12345, -1, false}, Field{23456, INT32_MIN, false}, Field{34567, -5, false},
              Field{45678, -5, true}, Field{56789, -7, false}}) {
            const std::string saved = Bytes().I32(field.saved).data;
            const std::size_t at = field.last ? damaged.rfind(saved) : damaged.find(saved);
            ASSERT_NE(at, std::string::npos) << field.saved;
            damaged.replace(at, saved.size(), Bytes().I32(field.damaged).data);
        }
        const ProgramResult r =
            RunIn(*program,
                  std::string("restore d\n") +
                      (space ? "ball x 5 y 0 z 5 rad 1\nwall normal 0 0 1 origin 0 0 -9\n"
                             : "ball x 5 y 5 rad 1\nwall nodes -9 -9 9 -9\n") +
                      "clump range id 12346\nmeasure radius 1\nhistory v_x\nprint balls\nprint walls\n"
                      "print clump information\nprint measures\nhistory print\nquit\n",
                  {{"d.sav", damaged}});
        const std::string prompt = program->prompt;
        EXPECT_FALSE(AnyErrorLine(r.outLines)) << r.out;
        EXPECT_TRUE(ListsId(Answer(r.outLines, prompt + "print balls"), 12346)) << r.out;
        EXPECT_TRUE(ListsId(Answer(r.outLines, prompt + "print walls"), 23457)) << r.out;
        EXPECT_TRUE(ListsId(Answer(r.outLines, prompt + "print clump information"), 34568)) << r.out;
        EXPECT_TRUE(ListsId(Answer(r.outLines, prompt + "print measures"), 45679)) << r.out;
        EXPECT_TRUE(ListsId(Answer(r.outLines, prompt + "history print"), 1)) << r.out;
    }
}
