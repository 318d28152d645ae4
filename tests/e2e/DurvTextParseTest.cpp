/*
 * Writes small DURV programs as text, runs them in grn3d and searches the printed lines for the
 * values that came back. A function stores its results in variables, and print commands typed
 * after the call bring them to the output. XmlProgram builds that pattern for documents read into
 * a table; the other tests put their text together themselves. RunInput is the one way into the
 * program.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <string>

// "parse", "preparse" and "xmlparse" as a DURV function calls them.
namespace {

ProgramResult RunInput(const std::string &text) { return RunProgram({.program = GRN3D_PATH, .input = text}); }

TEST(DurvTextParseTest, ItemsAreClassifiedByTheirCharacters) {
    // Items count from 1. An item number of 0 or past the last item gives "0" and kind 0, as the
    // empty text does; kind 1 is an integer, 2 a real and 3 text.
    struct Case {
        const char *text;
        int item;
        const char *parsed;
        int kind;
    };
    // Blanks, tabs, commas, parentheses and "=" separate items, and a run of them counts once, so
    // ", ,x , ,y" has "y" as its item 2. A leading 0 makes an octal number, 017 = 8 + 7 = 15,
    // while 0x1F and 12ab stay text; a lone "-" counts as the integer 0.
    const Case cases[] = {
        {"10, 2.5 (abc)", 1, "10", 1},
        {"10, 2.5 (abc)", 2, "2.500000000000e+00", 2},
        {"10, 2.5 (abc)", 3, "abc", 3},
        {"10, 2.5 (abc)", 4, "0", 0},
        {"10, 2.5 (abc)", 0, "0", 0},
        {"-", 1, "0", 1},
        {"a 017", 2, "15", 1},
        {"0x1F", 1, "0x1F", 3},
        {"1.5e+3", 1, "1.500000000000e+03", 2},
        {".5", 1, "5.000000000000e-01", 2},
        {"12ab", 1, "12ab", 3},
        {"x=3\t(y),  4", 2, "3", 1},
        {", ,x , ,y", 2, "y", 3},
        {"", 1, "0", 0},
    };
    std::string program = "define f_parse\n";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string n = std::to_string(i);
        // The item goes to parse with .7 added: 1.7 must still pick item 1 and 0.7 no item, so the
        // fraction is cut off and not rounded. preparse gets the plain integer.
        program += "v_p" + n + " = parse('" + cases[i].text + "', " + std::to_string(cases[i].item) + ".7)\n";
        program +=
            "v_k" + n + " = preparse('" + cases[i].text + "', " + std::to_string(cases[i].item) + ")\n";
    }
    program += "end\nf_parse\n";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        program += "print v_p" + std::to_string(i) + "\nprint v_k" + std::to_string(i) + "\n";
    program +=
        "define f_bad\nv = parse(5, 1)\nend\nf_bad\ndefine f_bad2\nv = preparse('a', 'b')\nend\nf_bad2\n";
    const ProgramResult r = RunInput(program);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string n = std::to_string(i);
        EXPECT_TRUE(Contains(r.outLines, "v_p" + n + " = " + cases[i].parsed)) << cases[i].text << "\n"
                                                                               << r.out;
        EXPECT_TRUE(Contains(r.outLines, "v_k" + n + " = " + std::to_string(cases[i].kind)))
            << cases[i].text << "\n"
            << r.out;
    }
    const std::string bad = "*** Argument(s) bad to PARSE (e.g., not a string)";
    EXPECT_EQ(Answer(r.outLines, "Grn3D>f_bad"), Lines{bad}) << r.out;
    EXPECT_EQ(Answer(r.outLines, "Grn3D>f_bad2"), Lines{bad}) << r.out;
}

// A document over three array lines (and an unset fourth), read into a table of the given rows
// (at least 4); the cells of the first four rows are printed as v_rRC.
std::string XmlProgram(const std::string &lines, int rows) {
    std::string program = "define f_xml\narray v_l(4)\n" + lines + "array v_t(" + std::to_string(rows) +
                          ", 3)\nv_n = xmlparse(v_l, v_t)\n";
    // The prints are gathered apart because they must follow the call of f_xml, while the copies
    // out of v_t belong inside the function.
    std::string prints = "print v_n\n";
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 3; ++column) {
            const std::string cell = std::to_string(row) + std::to_string(column);
            program += "v_r" + cell + " = v_t(" + std::to_string(row) + "," + std::to_string(column) + ")\n";
            prints += "print v_r" + cell + "\n";
        }
    return program + "end\nf_xml\n" + prints;
}

TEST(DurvTextParseTest, XmlElementsBecomeRowsOfNameTextAndDepth) {
    // The name "item" is cut between the second and third array lines, so the lines must be joined
    // with nothing between them, and </ITEM> must close <item> although the case differs.
    const std::string document = "v_l(1) = '<?xml version=\"1.0\"?> <!-- list -->'\n"
                                 "v_l(2) = '<list>\t <item kind=\"a\">one </item><it'\n"
                                 "v_l(3) = 'em>two</ITEM><empty /></list>'\n";
    const ProgramResult r = RunInput(XmlProgram(document, 10));
    EXPECT_TRUE(Contains(r.outLines, "v_n = 4")) << r.out;
    for (const char *line :
         {"v_r11 = list", "v_r12 = ", "v_r13 = 1", "v_r21 = item", "v_r22 = one ", "v_r23 = 2",
          "v_r31 = item", "v_r32 = two", "v_r33 = 2", "v_r41 = empty", "v_r43 = 2"})
        EXPECT_TRUE(Contains(r.outLines, line)) << line << "\n" << r.out;

    EXPECT_TRUE(Contains(RunInput(XmlProgram(document, 4)).outLines, "v_n = -2")) << "an exact fit is full";
    struct Case {
        const char *lines;
        const char *result;
    };
    // A malformed document gives -1 and one of blanks alone gives 0 elements. Without a blank
    // before it the slash belongs to the name, so <a/> is read as an element "a/", unlike <empty
    // /> above.
    const Case faults[] = {
        {"v_l(1) = '<a><b/>text</a>'\n", "v_n = -1"},
        {"v_l(1) = '<a>x</b>'\n", "v_n = -1"},
        {"v_l(1) = 'text'\n", "v_n = -1"},
        {"v_l(1) = '<?pi x>'\n", "v_n = -1"},
        {"v_l(1) = '<a>'\n", "v_n = -1"},
        {"v_l(1) = '<>'\n", "v_n = -1"},
        {"v_l(1) = '  '\n", "v_n = 0"},
        {"v_l(1) = '<a/>'\n", "v_r11 = a/"},
    };
    for (const Case &c : faults)
        EXPECT_TRUE(Contains(RunInput(XmlProgram(c.lines, 5)).outLines, c.result)) << c.lines;
}

TEST(DurvTextParseTest, XmlparseChecksItsArrays) {
    // The table has two columns, one short of the name, text and depth of an element.
    const ProgramResult r = RunInput("define f_small\n"
                                     "array v_l(2)\n"
                                     "array v_t(5, 2)\n"
                                     "v_n = xmlparse(v_l, v_t)\n"
                                     "end\n"
                                     "f_small\n");
    EXPECT_TRUE(
        Contains(r.outLines, "*** Array size smaller than read/write request, or not array reference"))
        << r.out;
}

TEST(DurvTextParseTest, TheWindowIsRefilledAsItIsRead) {
    // The 1313 characters of the first two lines do not fit the 1023-character window at once; a
    // text longer than the window cannot be read.
    struct Case {
        int cText;
        const char *result;
    };
    // 6 + 500 + 7 = 513 characters come before the text of c, so 800 more run to 1313, past the
    // end of the first window; 1100 exceed the window by themselves.
    for (const Case &c : {Case{800, "v_n = 3"}, Case{1100, "v_n = -1"}}) {
        const ProgramResult r =
            RunInput("define f_long\n"
                     "array v_l(3)\n"
                     "v_l(1) = '<a><b>" +
                     std::string(500, 'b') + "'\nv_l(2) = '</b><c>" + std::string(c.cText, 'c') +
                     "'\n"
                     "v_l(3) = '</c></a>'\n"
                     "array v_t(5, 3)\n"
                     "v_n = xmlparse(v_l, v_t)\n"
                     "v_c = v_t(3, 1)\n"
                     "v_x = v_t(3, 2)\n"
                     "end\n"
                     "f_long\n"
                     "print v_n\nprint v_c\nprint v_x\n");
        EXPECT_TRUE(Contains(r.outLines, c.result)) << r.out;
        if (c.cText == 800) {
            EXPECT_TRUE(Contains(r.outLines, "v_c = c")) << r.out;
            EXPECT_TRUE(Contains(r.outLines, "v_x = " + std::string(800, 'c'))) << r.out;
        }
    }
}

} // namespace
