/*
 * Runs the built grn3d and grn2d programs on scripted commands and checks the save files they
 * write and what a restore makes of them. A script goes in as standard input, and the tests look
 * at the echoed output lines and at the bytes of the files left behind. Every run starts in a
 * fresh directory, so a file saved by one run reaches another only when its bytes are passed on as
 * an input file, often after a few have been changed at known offsets. Those offsets come from the
 * layout that the empty-model test pins down, so a change of format touches the tests that patch
 * files too.
 */
#include "tests/e2e/RunProgram.h"
#include "tests/kernel/Bytes.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// An empty `input` still counts as given: the program gets an empty standard input, and the
// default of no input at all is never used here.
ProgramResult RunWith(const char *program, const std::string &input,
                      std::map<std::string, std::string> files = {},
                      std::vector<std::string> arguments = {}) {
    return RunProgram(
        {.program = program, .arguments = std::move(arguments), .input = input, .files = std::move(files)});
}

ProgramResult Run3d(const std::string &input, std::map<std::string, std::string> files = {}) {
    return RunWith(GRN3D_PATH, input, std::move(files));
}

// The whole line has to match, so the leading and trailing spaces in the expected texts count.
bool Contains(const Lines &lines, const std::string &line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Only a line that begins with "*** " counts as an error. Warnings that begin with "+++" pass,
// which the invalid-pointer test relies on.
bool AnyErrorLine(const Lines &lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string &l) { return l.rfind("*** ", 0) == 0; });
}

// The lines after the last line equal to `line`, up to the next prompt.
Lines Answer(const Lines &lines, const std::string &line) {
    // The search runs backwards, so a command given twice answers with its later output.
    // `it.base()` is then the element just after the line found.
    auto it = std::find(lines.rbegin(), lines.rend(), line);
    // A missing prompt gives one explanatory line rather than an empty answer: a comparison then
    // fails with the reason in its message, and `back()` still has an element to read.
    if (it == lines.rend())
        return {"<no line " + line + ">"};
    Lines answer;
    // Only the grn3d prompt ends an answer, so output of grn2d needs the lambdas of its own test.
    for (auto next = it.base(); next != lines.end() && next->rfind("Grn3D>", 0) != 0; ++next)
        answer.push_back(*next);
    return answer;
}

// Reads four bytes with the lowest first: CA 6D 52 04 gives 0x04526DCA. The step through unsigned
// char keeps bytes above 0x7F from being sign-extended over the higher ones, and `at()` throws
// when the file is too short.
std::uint32_t U32(const std::string &bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
    return v;
}

float F32(const std::string &bytes, std::size_t at) {
    const std::uint32_t bits = U32(bytes, at);
    float v;
    // Copies the bit pattern instead of converting the number: 0x40466666 becomes 3.1f, not about
    // 1.08e9.
    std::memcpy(&v, &bits, 4);
    return v;
}

// A section's opening: the byte 1 and the name as a String.
std::string SectionMark(const std::string &name) { return Bytes().U8(1).Str(name).data; }

// The centres are about 2.22 apart (0.3 across, 2.2 up) and the radii add up to 2, so the balls
// start without touching.
const char *const TwoBalls = "set gravity 0 0 -10\n"
                             "ball id 1 x 0 y 0 z 1.2 radius 1 density 1000\n"
                             "ball id 2 x 0.3 y 0 z 3.4 radius 1 density 1000\n";

// The saved file of a model with two balls.
std::string TwoBallFile() {
    // `save m` names no extension and the program adds ".sav". Each call runs the program again,
    // so two files from here can differ in their time stamp.
    const ProgramResult made = Run3d(std::string(TwoBalls) + "cycle 20\nsave m\n");
    return made.FileText("m.sav");
}

} // namespace

TEST(SaveFileTest, EmptyModelLayout) {
    const ProgramResult result = Run3d("save e\n");
    const std::string f = result.FileText("e.sav");
    // The checks at computed places reach byte 200: a header of 54 bytes, maker strings of 10 and
    // 24, the macro count of 4 and a block of 32 put the GRN mark at 124, and its 8 bytes and the
    // 68 zeros after it end at 200.
    ASSERT_GT(f.size(), 200u);
    EXPECT_EQ(U32(f, 0), 0x04E8BAC9u);
    EXPECT_EQ(U32(f, 4), 121u);
    EXPECT_EQ(U32(f, 8), 1u);
    EXPECT_EQ(U32(f, 12), 258u);
    EXPECT_EQ(U32(f, 16), 258u);
    EXPECT_EQ(U32(f, 20), 258u);
    EXPECT_EQ(U32(f, 24), 0u);
    // Single bytes at 28 and 37 leave the fields after them unaligned, hence the odd offsets 29
    // and 33.
    EXPECT_EQ(f[28], 0);
    EXPECT_EQ(U32(f, 29), 0u);
    EXPECT_EQ(F32(f, 33), 3.1f);
    EXPECT_EQ(f[37], 0);
    EXPECT_EQ(U32(f, 38), 0u);
    EXPECT_EQ(U32(f, 42), 0xFFFFFFFFu) << "no process number was set";
    // The time stamp changes from run to run, so only a lower bound can be checked.
    EXPECT_GT(U32(f, 46), 1700000000u);
    EXPECT_EQ(U32(f, 50), 0u); // empty job title

    std::size_t at = 54;
    // A string is stored as a 4-byte length and its characters with no terminator, so each one
    // moves `at` by 4 plus its length.
    for (const char *maker : {"Tavrin", "Granulon development"}) {
        EXPECT_EQ(f.substr(at, 4 + std::strlen(maker)), Bytes().Str(maker).data);
        at += 4 + std::strlen(maker);
    }
    EXPECT_EQ(U32(f, at), 0u); // no macros
    at += 4;
    const std::string random = f.substr(at, 32);
    EXPECT_EQ(random, Bytes().Zeros(16).I32(1).I32(3000).I32(10000).I32(0).data);
    at += 32;

    // `find` gives the first match in the whole file, so this also shows that no GRN mark comes
    // earlier.
    EXPECT_EQ(f.find(SectionMark("GRN")), at);
    // Seven empty lists: ball, old-wall, wall (id, extra count, count), contact (extra count, count),
    // measurement sphere (count, id), group (count), clump (id, extra count, count).
    EXPECT_EQ(f.substr(at + 8, 68), std::string(68, '\0'));
    std::size_t previous = at;
    for (const char *name :
         {"DURV", "Tables", "Histories", "ViewList", "DeviceManager", "GUI", "range", "Screen"}) {
        // Each search starts after the mark before it, so the test fixes the order of the sections
        // as well as their presence.
        const std::size_t mark = f.find(SectionMark(name), previous + 1);
        ASSERT_NE(mark, std::string::npos) << name;
        EXPECT_GT(mark, previous) << name;
        if (std::string(name) == "DURV") {
            // The end of the model section: 50 partition coordinates with their count, the empty
            // user-object list, no user code and no thermal model.
            const std::string tail = Bytes().I32(50).Zeros(400).I32(0).I32(0).I32(0).I32(0).U8(0).data;
            EXPECT_EQ(f.substr(mark - tail.size(), tail.size()), tail);
        }
        previous = mark;
    }
    // A section mark opens with the byte 1; the file closes with a 0 in its place.
    EXPECT_EQ(f.back(), '\0');
}

// The scenario "Save/restore continuation": restoring a and running on gives the file and the
// listings of the uninterrupted run.
TEST(SaveFileTest, SaveRestoreContinuationEqualsTheUninterruptedRun) {
    const std::string listings = "print balls position\nprint balls force\nprint contacts\n";
    // Both b and c stand at cycle 300: b by running straight on from the save at 200, c by going
    // back to a and running the last 100 again. The listings are printed after each, so every
    // print command appears twice in the output.
    const ProgramResult result = Run3d("set gravity 0 0 -10\n"
                                       "wall id 1 normal 0 0 1 origin 0 0 0 kn 2e8\n"
                                       "ball id 1 x 0 y 0 z 1.2 radius 1 density 1000\n"
                                       "ball id 2 x 0.3 y 0 z 3.4 radius 1 density 1000\n"
                                       "property kn 2e8 ks 1e8 friction 0.5\n"
                                       "cycle 200\nsave a\ncycle 100\nsave b\n" +
                                       listings + "restore a\ncycle 100\nsave c\n" + listings);
    EXPECT_FALSE(AnyErrorLine(result.outLines));
    std::string b = result.FileText("b.sav");
    std::string c = result.FileText("c.sav");
    ASSERT_GT(b.size(), 50u);
    ASSERT_EQ(b.size(), c.size());
    // Blanks the four time stamp bytes at 46, the one part of the two files allowed to differ. The
    // size check above ensures that they exist.
    b.replace(46, 4, 4, '\0');
    c.replace(46, 4, 4, '\0');
    EXPECT_TRUE(b == c);
    for (const char *listing :
         {"Grn3D>print balls position", "Grn3D>print balls force", "Grn3D>print contacts"}) {
        const auto first = std::find(result.outLines.begin(), result.outLines.end(), listing);
        ASSERT_NE(first, result.outLines.end()) << listing;
        const Lines last = Answer(result.outLines, listing);
        // Without a minimum length, two empty listings would count as equal.
        EXPECT_GE(last.size(), 3u) << listing;
        // The first listing is cut to the length of the last. The range stays inside the output
        // because the last listing lies at or after the first.
        EXPECT_EQ(Lines(first + 1, first + 1 + last.size()), last) << listing;
    }
    // The restore prints the version and build held in the file's header, here 3.1 and 258.
    EXPECT_TRUE(Contains(result.outLines, " By GRN3D version 3.10-258 "));
    EXPECT_TRUE(Contains(result.outLines, " Job Title: "));
}

TEST(SaveFileTest, FileNamesAndModes) {
    // Covers the default name, the added ".sav", an extension that is kept, and the two modes on a
    // file that already exists.
    const ProgramResult result = Run3d("save\nsave x\nsave x.bak\nsave x\nsave x create\nsave x overwrite\n");
    std::set<std::string> names;
    // Directory entries come in no set order, so they are gathered in a set. Comparing the whole
    // set also catches stray files left by a refused or repeated save.
    for (const auto &entry : std::filesystem::directory_iterator(result.directory))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"grn3d.sav", "x.sav", "x.bak"}));
    EXPECT_EQ(result.FileText("x.sav").size(), result.FileText("grn3d.sav").size());
    EXPECT_EQ(Answer(result.outLines, "Grn3D>save x create"),
              (Lines{"+++ File already exists!", "*** Error opening file x.sav"}));
    EXPECT_EQ(Answer(result.outLines, "Grn3D>save x overwrite"),
              (Lines{"+++ File already exists!", "", "--- Previous file has been erased       "}));
}

TEST(SaveFileTest, RestoreTakesTitleAndMacrosAndTheCommandLineRestores) {
    // `drop` is no command of its own: ball 7 can appear in the second run only if the macro came
    // back with the file.
    const ProgramResult made = Run3d("title Two balls\nmacro drop ball id 7 radius 1\nsave t\n");
    const ProgramResult result =
        Run3d("new\nrestore t\ndrop\nprint balls position\n", {{"t.sav", made.FileText("t.sav")}});
    EXPECT_TRUE(Contains(result.outLines, " Job Title: Two balls"));
    EXPECT_EQ(Answer(result.outLines, "Grn3D>print balls position").back(),
              "     7 (  0.000e+00,  0.000e+00,  0.000e+00)");

    // With nothing on standard input, both commands come from the arguments: the file name is run
    // and echoed as a restore, then `quit` ends the program.
    const ProgramResult fromLine =
        RunWith(GRN3D_PATH, "", {{"t.sav", made.FileText("t.sav")}}, {"t.sav", "quit"});
    EXPECT_TRUE(Contains(fromLine.outLines, "Grn3D>restore t.sav"));
    EXPECT_TRUE(Contains(fromLine.outLines, " Job Title: Two balls"));
    EXPECT_FALSE(AnyErrorLine(fromLine.outLines));
    EXPECT_EQ(fromLine.exitCode, 0);
}

// A file that cannot be opened or fails the header check leaves the model as it was.
TEST(SaveFileTest, RefusedFilesKeepTheModel) {
    // Byte 12 holds the first of the three build numbers and byte 4 the revision. Each copy raises
    // just one of them by one, 258 to 259 and 121 to 122, so each check is met by itself.
    std::string later = TwoBallFile();
    later.replace(12, 4, Bytes().I32(259).data);
    std::string laterRevision = TwoBallFile();
    laterRevision.replace(4, 4, Bytes().I32(122).data);
    const ProgramResult twoD = RunWith(GRN2D_PATH, "save two\n");
    const struct {
        const char *name;
        std::string bytes;
        const char *error;
    } cases[] = {{"nothere.sav", "", "*** Error opening file nothere.sav"},
                 {"two.sav", twoD.FileText("two.sav"), "*** Not GRN3D save file"},
                 {"text.sav", "hello", "*** Not GRN3D save file"},
                 {"later.sav", later, "*** Save file created with a later version"},
                 {"revision.sav", laterRevision, "*** Save file created with a later version"}};
    for (const auto &c : cases) {
        std::map<std::string, std::string> files;
        // Empty bytes mean that no file is created, which gives the case of a file that cannot be
        // opened.
        if (!c.bytes.empty())
            files[c.name] = c.bytes;
        // Drops the four characters of ".sav", as the restore is given the bare name and the error
        // must show the full one.
        const std::string name = std::string(c.name).substr(0, std::strlen(c.name) - 4);
        // Ball 3 marks the model in place: the two-ball file holds only ids 1 and 2, so a restore
        // that took effect would lose it.
        const ProgramResult result =
            Run3d("ball id 3 radius 1\nrestore " + name + "\nprint balls position\n", files);
        EXPECT_EQ(Answer(result.outLines, "Grn3D>restore " + name), Lines{c.error}) << c.name;
        EXPECT_EQ(Answer(result.outLines, "Grn3D>print balls position").back(),
                  "     3 (  0.000e+00,  0.000e+00,  0.000e+00)")
            << c.name;
    }
}

// grn2d writes its own magic under the same header, and refuses grn3d's file with its model kept.
TEST(SaveFileTest, Grn2dHasItsOwnSaveFiles) {
    const std::string twoD = RunWith(GRN2D_PATH, "save two\n").FileText("two.sav");
    ASSERT_GT(twoD.size(), 54u);
    // The magic is 0x04526DCA stored lowest byte first, where grn3d has 0x04E8BAC9. None of its
    // bytes is zero, so the literal compares in full.
    EXPECT_EQ(twoD.substr(0, 4), "\xCA\x6D\x52\x04");
    for (std::size_t build : {12, 16, 20})
        EXPECT_EQ(U32(twoD, build), 258u);
    // These are the bits of 3.1f, at the same offset as in grn3d's file.
    EXPECT_EQ(U32(twoD, 33), 0x40466666u);

    const std::string threeD = Run3d("ball id 5 radius 2\nsave three\n").FileText("three.sav");
    const ProgramResult result = RunWith(
        GRN2D_PATH, "ball id 3 radius 1\nprint cells\nrestore three\nprint cells\n", {{"three.sav", threeD}});
    // Takes a position instead of a text, because the same print command is given twice and both
    // answers are needed. A position past the end gives an empty answer.
    const auto answer = [&](std::size_t from) {
        Lines lines;
        for (std::size_t i = from + 1;
             i < result.outLines.size() && result.outLines[i].rfind("Grn2D>", 0) != 0; ++i)
            lines.push_back(result.outLines[i]);
        return lines;
    };
    // Counts occurrences from 0: for 1, the first match lowers the count to 0, and the second is
    // taken and lowers it to -1, which ends the loop. Without a match the result is the number of
    // lines.
    const auto at = [&](const std::string &line, int occurrence) {
        std::size_t found = result.outLines.size();
        for (std::size_t i = 0; i < result.outLines.size() && occurrence >= 0; ++i)
            if (result.outLines[i] == line && occurrence-- == 0)
                found = i;
        return found;
    };
    EXPECT_EQ(answer(at("Grn2D>restore three", 0)), Lines{"*** Not GRN2D save file"});
    // The cell grid laid out round the disk stays.
    const Lines before = answer(at("Grn2D>print cells", 0));
    EXPECT_GE(before.size(), 3u);
    EXPECT_EQ(answer(at("Grn2D>print cells", 1)), before);
}

// A file that fails while its sections are read or relinked leaves the model as it was: its balls,
// its DURV values and its cycle count.
TEST(SaveFileTest, FilesThatFailWhileReadKeepTheModel) {
    const std::string whole = TwoBallFile();
    std::string unknown = whole;
    const std::size_t screen = unknown.find(SectionMark("Screen"));
    ASSERT_NE(screen, std::string::npos);
    // Skips the mark's byte 1 and its 4-byte length, then changes the fifth letter: "Screen"
    // becomes "Screzn", the name in the expected error.
    unknown[screen + 5 + 4] = 'z';
    // The model section ends with the user-object count, the user-code count and the thermal byte.
    const std::size_t durv = whole.find(SectionMark("DURV"));
    ASSERT_NE(durv, std::string::npos);
    std::string userObject = whole;
    // Counting back from the DURV mark, the thermal byte takes 1 and the two counts 4 each, so the
    // user-object count starts at 9 and the user-code count at 5. Only the count is raised: the
    // four bytes after it are still the zero user-code count, which fits the type 0 in the error.
    userObject.replace(durv - 9, 4, Bytes().I32(1).data);
    std::string userCode = whole;
    userCode.replace(durv - 5, 4, Bytes().I32(1).data);
    // A thermal byte 1 is followed by the thermal model's data, which this file lacks.
    std::string thermal = whole.substr(0, durv);
    thermal[durv - 1] = 1;
    // A symbol's code index, just before its name, names the function's end, not its header: the
    // relink fails after every section was read.
    std::string relink = Run3d("define g_other\ng_other = 1\nend\nsave r\n").FileText("r.sav");
    const std::size_t name = relink.find(Bytes().Str("g_other").data);
    ASSERT_NE(name, std::string::npos);
    relink.replace(name - 4, 4, Bytes().I32(3).data);
    const struct {
        const char *name;
        std::string bytes;
        const char *error;
    } cases[] = {{"cut", whole.substr(0, whole.size() / 2), "*** Error reading file cut.sav"},
                 {"unknown", unknown, "*** Unknown save file section Screzn"},
                 {"userobject", userObject, "*** Unknown object type 0 in User Object List"},
                 {"usercode", userCode, "*** C++ UWC mode not available"},
                 {"thermal", thermal, "*** Error reading file thermal.sav"},
                 {"relink", relink, "*** Error remapping user defined pointer parameter"}};
    for (const auto &c : cases) {
        // Sets up three things that a half-done restore would disturb: ball 3, a variable holding
        // 42 and a cycle count of 2. The saved two-ball model has other ids and stands at cycle
        // 20.
        const ProgramResult result =
            Run3d("ball id 3 radius 1\nprop dens 1000 kn 1e6 ks 1e6\ndefine f_keep\n"
                  "f_keep = 42\nend\nf_keep\ncycle 2\nrestore " +
                      std::string(c.name) + "\nprint balls position\nprint f_keep\ncycle 1\n",
                  {{std::string(c.name) + ".sav", c.bytes}});
        const Lines answer = Answer(result.outLines, "Grn3D>restore " + std::string(c.name));
        ASSERT_FALSE(answer.empty()) << c.name;
        // Only the last line is compared, so the restore may print other lines before its error.
        EXPECT_EQ(answer.back(), c.error) << c.name;
        EXPECT_EQ(Answer(result.outLines, "Grn3D>print balls position").back(),
                  "     3 (  0.000e+00,  0.000e+00,  0.000e+00)")
            << c.name;
        EXPECT_EQ(Answer(result.outLines, "Grn3D>print f_keep"), Lines{"f_keep = 42"}) << c.name;
        // The whole output can be searched, since the first `cycle 2` starts from 0 and only the
        // `cycle 1` after the failed restore can start from 2.
        EXPECT_NE(result.out.find("starting cycle:        2 "), std::string::npos) << c.name;
    }
}

// Hand-written headers of older revisions, without sections: each field a revision lacks is absent.
TEST(SaveFileTest, OlderHeadersAreRead) {
    const struct {
        std::int32_t revision, build;
    } cases[] = {{16, 150}, {27, 150}, {77, 150}, {121, 155}, {121, 258}};
    for (const auto &c : cases) {
        Bytes b;
        b.I32(0x04E8BAC9).I32(c.revision);
        // The conditions follow the revision in which each field appears, and the cases fall on
        // both sides of them: 77 lacks this field and 121 has it.
        if (c.revision >= 78)
            b.I32(1);
        b.I32(c.build).I32(c.build).I32(c.build).I32(0).U8(0);
        if (c.revision > 86)
            b.I32(0);
        // For revision 121 the version lands at byte 33, as in a current file; for revision 16,
        // without the two optional integers before it, at byte 25.
        b.F32(3.0f);
        if (c.revision > 27)
            b.U8(0);
        b.I32(0).I32(0).I32(0).Str("old job").Str("maker").Str("street");
        b.I32(0);
        if (c.revision > 16)
            b.Zeros(16).I32(1).I32(3000).I32(10000).I32(0);
        b.U8(0);
        // This depends on the build and not the revision: both cases with revision 121 share the
        // rest of the layout, and only build 155 has 12 more bytes.
        if (c.build == 155)
            b.Zeros(12);
        const ProgramResult result = Run3d("restore old\n", {{"old.sav", b.data}});
        EXPECT_FALSE(AnyErrorLine(result.outLines)) << c.revision << " " << c.build;
        EXPECT_TRUE(Contains(result.outLines, " Job Title: old job")) << c.revision;
        EXPECT_TRUE(Contains(result.outLines, " By GRN3D version 3.00-" + std::to_string(c.build) + " "));
    }
}

// A cell entry that names a ball past the end of the ball list is dropped and counted.
TEST(SaveFileTest, InvalidPointerWarning) {
    std::string f = Run3d("ball id 1 radius 0.5\nsave p\n").FileText("p.sav");
    const std::size_t durv = f.find(SectionMark("DURV"));
    const std::string entry = Bytes().U8(1).I32(1).U8(100).data;
    // Searches backwards from the DURV mark, so the match is the last such entry before that
    // section.
    const std::size_t at = f.rfind(entry, durv);
    ASSERT_NE(at, std::string::npos);
    // Steps over the entry's leading byte and turns ball number 1 into 9, in a model that has one
    // ball.
    f.replace(at + 1, 4, Bytes().I32(9).data);
    const ProgramResult result = Run3d("restore p\n", {{"p.sav", f}});
    const Lines answer = Answer(result.outLines, "Grn3D>restore p");
    ASSERT_GE(answer.size(), 2u);
    EXPECT_EQ(answer[answer.size() - 2], "+++ Warning!  1 instances of invalid pointer data detected");
    EXPECT_EQ(answer.back(), "+++           You may have pointers to deleted objects in DURV");
    EXPECT_FALSE(AnyErrorLine(result.outLines));
}

TEST(SaveFileTest, CancelAtTheOverwritePromptWritesNothing) {
    // Each awaited text is looked for after the one before, so every "Grn3D>" stands for a new
    // prompt. The first save creates the file; the second, with ball 4 added, finds it there and
    // asks. The "c" is sent without a line end, as a single key.
    const ProgramResult result = RunProgram({.program = GRN3D_PATH,
                                             .terminal = {{"Grn3D>", "save a\n"},
                                                          {"Grn3D>", "ball id 4 radius 1\n"},
                                                          {"Grn3D>", "save a\n"},
                                                          {"C)ancel ? ", "c"},
                                                          {"Grn3D>", "quit\n"}}});
    EXPECT_NE(result.out.find("Saving file... please wait "), std::string::npos);
    EXPECT_NE(result.out.find("File operation canceled."), std::string::npos);
    EXPECT_EQ(result.out.find("*** "), std::string::npos);
    // The file still holds the empty model.
    EXPECT_EQ(result.FileText("a.sav").size(), Run3d("save a\n").FileText("a.sav").size());
    EXPECT_EQ(result.exitCode, 0);
}

// The generators, with a cached normal deviate, continue after a restore as they did after the save.
TEST(SaveFileTest, RandomNumbersContinueAfterARestore) {
    // The save falls between the first and second draw. After the restore the third draw starts
    // from the same state as the second, so both must print the same values.
    const ProgramResult result = Run3d("define f_draw\nv_u = urand\nv_g = grand\nend\n"
                                       "set random 5\nf_draw\nsave r\nf_draw\nprint v_u\nprint v_g\n"
                                       "restore r\nf_draw\nprint v_u\nprint v_g\n");
    EXPECT_FALSE(AnyErrorLine(result.outLines));
    for (const char *line : {"Grn3D>print v_u", "Grn3D>print v_g"}) {
        const auto first = std::find(result.outLines.begin(), result.outLines.end(), line);
        ASSERT_NE(first, result.outLines.end());
        // The line after the first echo holds the second draw's value, while `Answer` gives what
        // was printed after the restore.
        EXPECT_EQ(Lines{*(first + 1)}, Answer(result.outLines, line)) << line;
    }
}

// A log of a batch restore reads line by line: the restore wipes nothing into it, and the next
// prompt starts its own line.
TEST(SaveFileTest, RestoreInALogLeavesNoCarriageReturns) {
    const ProgramResult result =
        Run3d("ball rad 1 dens 1000\nsave m.sav\nrestore m.sav\nprint balls position\nquit\n");
    // Looks at the raw output, because splitting into lines also breaks at "\r" and would hide it.
    EXPECT_EQ(result.out.find('\r'), std::string::npos) << result.out;
    // The leading "\n" demands that the prompt begins a line, not that it follows leftover text of
    // the restore.
    EXPECT_NE(result.out.find("\nGrn3D>print balls position\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.exitCode, 0);
}
