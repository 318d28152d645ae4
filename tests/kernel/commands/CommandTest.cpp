/*
 * Feeds typed lines through a fake terminal, a Console and an InputStack into one Command, then
 * reads the resulting tokens as numbers, words, keywords, file names or planes. Token 0 is the
 * command word, so parameters start at position 1. The readers return a code and use either the
 * command's own position or a variable of the caller. Error texts and the collected help depend on
 * the reads made before on the same Command.
 */
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/maths/Plane.h"
#include "kernel/system/MpiProcess.h"
#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TokenList = std::vector<std::string>;

// The members are built in the order they are declared, and each one takes the address of the one
// before it, so that order must stay. Echo is off to keep the typed lines out of the terminal's
// output.
class CommandTest : public ::testing::Test {
protected:
    CommandTest() : console(&terminal), input(&console), command(&input) { input.SetEcho(false); }

    // Reads the given lines as one command.
    void Read(std::initializer_list<const char *> lines) {
        // Lines are appended to the queue, so a line that one Read leaves behind would still be
        // there for the next.
        for (const char *line : lines)
            terminal.lines.emplace_back(line);
        // A fatal assertion leaves only this helper: after a failure here the calling test goes on
        // with whatever tokens it has.
        ASSERT_FALSE(command.ReadLine(String("P>")));
    }

    TokenList Tokens() const {
        TokenList tokens;
        for (int i = 0; i < command.TokenCount(); ++i)
            tokens.emplace_back(command.Token(i).Text());
        return tokens;
    }

    FakeTerminal terminal;
    Console console;
    InputStack input;
    Command command;
};

} // namespace

TEST_F(CommandTest, TokenizerTable) {
    struct Case {
        const char *line;
        TokenList tokens;
        bool comment;
    };
    // Quotes stay on the token while the escapes inside them are already resolved, and a missing
    // closing quote is added. A quote in the middle of a word opens nothing, so q'x y'z gives two
    // tokens. Equals signs, commas and parentheses separate words as blanks do.
    const Case cases[] = {
        {"ball   x=1,y=(2)", {"ball", "x", "1", "y", "2"}, false},
        {"print ball ;x", {"print", "ball"}, true},
        {"a;b", {"a"}, true},
        {"'a b' c", {"'a b'", "c"}, false},
        {R"(say "it\"s" x)", {"say", "\"it\"s\"", "x"}, false},
        {R"(t 'tab\there\\')", {"t", "'tab\there\\'"}, false},
        {"open 'not closed", {"open", "'not closed'"}, false},
        {"q'x y'z", {"q'x", "y'z"}, false},
        {"", {}, false},
        {";only a comment", {}, true},
    };
    // All rows share one Command, so a row also fails if the tokens or the comment flag of the row
    // before survive the next read.
    for (const Case &c : cases) {
        Read({c.line});
        EXPECT_EQ(Tokens(), c.tokens) << c.line;
        EXPECT_EQ(command.CommentSeen(), c.comment) << c.line;
    }
}

TEST_F(CommandTest, ContinuationJoinsLines) {
    // The ampersand at the end asks for another line and leaves no token itself.
    Read({"ball x 1 &", "y 2"});
    EXPECT_EQ(Tokens(), (TokenList{"ball", "x", "1", "y", "2"}));
}

TEST_F(CommandTest, EndOfInputIsReported) {
    input.PushText(String("one"));
    // False means that a line was read, even though the pushed text holds nothing after it.
    EXPECT_FALSE(command.ReadLine(String("P>")));
    EXPECT_STREQ(command.Token(0).Text(), "one");
}

TEST_F(CommandTest, TextStripsQuotesAndReportsThem) {
    Read({"t 'a b' plain"});
    // Readers called without a position use the command's own one, which has to be moved past the
    // command word first.
    command.Skip();
    String value;
    // Neither answer is -1, so the checks below show that the reader writes the flag.
    int quoted = -1;
    EXPECT_EQ(command.GetString(&value, &quoted), ReadOk);
    EXPECT_STREQ(value.Text(), "a b");
    EXPECT_EQ(quoted, 1);
    EXPECT_EQ(command.GetString(&value, &quoted), ReadOk);
    EXPECT_STREQ(value.Text(), "plain");
    EXPECT_EQ(quoted, 0);
    EXPECT_EQ(command.GetString(&value, &quoted), ReadMissing);
}

TEST_F(CommandTest, IntReaderTable) {
    struct Case {
        const char *token;
        int code;
        int value;
    };
    // Signs alone are no number.
    const Case cases[] = {{"010", 0, 8}, {"1e3", 1, 0}, {"-5", 0, -5}, {"+7", 0, 7},
                          {"x", 1, 0},   {"?", 1, 0},   {"+", 1, 0},   {"-", 1, 0}};
    // A leading zero makes the number octal, so 010 is 1 * 8 + 0 = 8. The whole word must be an
    // integer: 1e3 is refused rather than read as 1.
    for (const Case &c : cases) {
        Read({(std::string("c ") + c.token).c_str()});
        int position = 1;
        std::int32_t value = 0;
        EXPECT_EQ(command.GetInt(&value, &position), c.code) << c.token;
        // A refused token is not consumed, so the caller can try another reader on it; an accepted
        // one moves the position from 1 to 2.
        EXPECT_EQ(position, c.code ? 1 : 2) << c.token;
        if (c.code == 0) {
            EXPECT_EQ(value, c.value) << c.token;
        }
    }
}

TEST_F(CommandTest, RealReaderTable) {
    struct Case {
        const char *token;
        int code;
        double value;
    };
    // The whole word is one number a double holds: a number too large is refused as "inf" is, one too
    // small reads as 0.
    const Case cases[] = {{"e5", 1, 0},  {"1.5e-3", 0, 0.0015}, {"-2.", 0, -2.0}, {"1E2", 0, 100},
                          {"1x", 1, 0},  {"1e400", 1, 0},       {"-1e400", 1, 0}, {".", 1, 0},
                          {"+", 1, 0},   {"-", 1, 0},           {"1e", 1, 0},     {"1e+", 1, 0},
                          {"1-2", 1, 0}, {"1e-400", 0, 0.0}};
    // A double ends near 1.8e308 at the top and 4.9e-324 at the bottom, which puts 1e400 and
    // 1e-400 outside on either side.
    for (const Case &c : cases) {
        Read({(std::string("c ") + c.token).c_str()});
        double value = 0;
        int position = 1;
        EXPECT_EQ(command.GetReal(&value, &position), c.code) << c.token;
        if (c.code == 0) {
            // Allows a few units in the last place, as decimal fractions such as 0.0015 have no
            // exact double.
            EXPECT_DOUBLE_EQ(value, c.value) << c.token;
        }
    }
}

TEST_F(CommandTest, BoolReaderTable) {
    struct Case {
        const char *token;
        int code;
        bool value;
    };
    // Short forms are accepted in either case. A single o counts as true, and the second letter in
    // "of" turns it to false.
    const Case cases[] = {
        {"o", 0, true}, {"of", 0, false}, {"x", 1, false}, {"TRUE", 0, true}, {"f", 0, false}};
    for (const Case &c : cases) {
        Read({(std::string("c ") + c.token).c_str()});
        // Starting from the opposite of the expected answer proves that the reader stored a value.
        bool value = !c.value;
        int position = 1;
        EXPECT_EQ(command.GetBool(&value, &position), c.code) << c.token;
        if (c.code == 0) {
            EXPECT_EQ(value, c.value) << c.token;
        }
    }
}

TEST_F(CommandTest, MatchKeywordsTable) {
    struct Case {
        const char *token;
        int code;
        int which;
    };
    // The answer is the keyword's place in the list counted from 1, and the double blank in the
    // list makes no empty entry: ov gives 2. A token may be shorter than its keyword but not
    // longer, so appendix does not match append.
    const Case cases[] = {{"ov", 0, 2}, {"a", 0, 1}, {"appendix", 3, 0}, {"CR", 0, 3}, {"z", 3, 0}};
    for (const Case &c : cases) {
        Read({(std::string("c ") + c.token).c_str()});
        int which = 0;
        int position = 1;
        EXPECT_EQ(command.MatchKeywords("append  overwrite create", &which, &position), c.code) << c.token;
        EXPECT_EQ(which, c.which) << c.token;
    }
}

TEST_F(CommandTest, MissingAtTheEndAndBeyondTheLimit) {
    Read({"a b c"});
    std::int32_t value = 0;
    // Tokens 0 to 2 exist, so position 3 is just past the end.
    int position = 3;
    EXPECT_EQ(command.GetInt(&value, &position), ReadMissing);
    // The limit hides token 2 although it is there: reading at position 2 now answers as at the
    // end of the line.
    command.SetLimit(2);
    position = 2;
    String text;
    EXPECT_EQ(command.GetString(&text, nullptr, true, &position), ReadMissing);
}

TEST_F(CommandTest, ReadCountTurnsNegativeIntoOneAndStaysOnTheToken) {
    Read({"c -5"});
    std::int32_t value = 0;
    int position = 1;
    EXPECT_EQ(command.ReadCount(&value, &position), ReadOk);
    EXPECT_EQ(value, 1);
    // Unlike GetInt, the reader leaves the position on the number it has just used.
    EXPECT_EQ(position, 1);
}

// Zero is the answer both for a foreign word and at the end of the line, so the position is what
// tells whether a word was taken. Here over moves it from 1 to 2 and x leaves it there.
TEST_F(CommandTest, FileModeNeverFailsNorConsumesOthers) {
    Read({"c over x"});
    int position = 1;
    EXPECT_EQ(command.GetFileMode(&position), 0x10u);
    EXPECT_EQ(command.GetFileMode(&position), 0u);
    EXPECT_EQ(position, 2);
    position = 3;
    EXPECT_EQ(command.GetFileMode(&position), 0u);
}

TEST_F(CommandTest, CheckParametersRaisesByCode) {
    Read({"c abc"});
    command.Skip();
    std::int32_t value = 0;
    // The failed read leaves the position on abc, which lets CheckParameters name both the
    // parameter's number and its text.
    EXPECT_EQ(command.GetInt(&value), ReadBadConversion);
    EXPECT_THROW(command.CheckParameters(ReadBadConversion), ConvertExcept);
    EXPECT_STREQ(LastErrorText(), "Bad conversion parameter 1 (abc)");
    // Int raises the error itself where GetInt returns a code, and it meets the same token again.
    EXPECT_THROW(command.Int(), ConvertExcept);
    // Steps over abc to the end of the line, so the next error is about parameter 2.
    command.Skip();
    EXPECT_THROW(command.Int(), MissingExcept);
    EXPECT_STREQ(LastErrorText(), "Missing parameter 2");
    int position = 1;
    EXPECT_THROW(command.Choose("on off", &position), UnrecognizedExcept);
    EXPECT_STREQ(LastErrorText(), "Unrecognized parameter 1 (abc)");
    command.CheckParameters(ReadOk);
}

TEST_F(CommandTest, HelpListsArePrintedOnceAndPacked) {
    static const KeywordPlain alpha("alpha");
    static const KeywordPlain beta("beta");
    // The null pointer ends the list. Alpha stands in it twice to show that a repeated keyword is
    // printed once.
    static const Message *const list[] = {&alpha, &beta, &alpha, nullptr};
    Read({"c ? ?"});
    double value;
    int position = 1;
    EXPECT_EQ(command.GetReal(&value, &position), ReadBadConversion);
    position = 2;
    EXPECT_EQ(command.GetReal(&value, &position), ReadBadConversion);
    int which = 0;
    EXPECT_EQ(command.MatchKeywordList(list, &which, &position), ReadUnrecognized);
    // Placed after "alpha beta" and a blank, this word would make a line of 81 characters, so it
    // goes on a line of its own.
    EXPECT_EQ(command.MatchKeywords(std::string(70, 'w').c_str(), &which, &position), ReadUnrecognized);
    std::ostringstream out;
    command.PrintHelp(out);
    EXPECT_EQ(out.str(),
              "Checking for Number\nChecked against keywords...\nalpha beta\n" + std::string(70, 'w') + "\n");
    std::ostringstream again;
    // Printing also empties the collected help, so a second call writes nothing.
    command.PrintHelp(again);
    EXPECT_EQ(again.str(), "");
}

TEST_F(CommandTest, FindKeywordAndHelpRequest) {
    Read({"print ball range x"});
    // The result is the token's index, with the command word as 0, or -1 if no token matches.
    EXPECT_EQ(command.FindKeyword(String("range")), 2);
    EXPECT_EQ(command.FindKeyword(String("zone")), -1);
    EXPECT_TRUE(IsHelpRequest(String("?")));
    EXPECT_TRUE(IsHelpRequest(String("HELP")));
    // The help word has to be complete; abbreviations are for keywords.
    EXPECT_FALSE(IsHelpRequest(String("hel")));
}

TEST_F(CommandTest, PrefixGoesBeforeTypedLines) {
    command.SetContext(String("view"), String("View>"));
    Read({"x 1"});
    EXPECT_EQ(Tokens(), (TokenList{"view", "x", "1"}));
    // Text pushed onto the stack does not get the context's prefix, so its first word stays the
    // command word.
    input.PushText(String("y 2"));
    ASSERT_FALSE(command.ReadLine(String("P>")));
    EXPECT_EQ(Tokens(), (TokenList{"y", "2"}));
}

TEST_F(CommandTest, QuotedTextReadsBackAsOneToken) {
    const String original("it's a \"tab\"\there \\ end\n");
    const String quoted = QuoteString(original);
    // The line end is escaped too, which keeps the quoted text on one input line.
    EXPECT_STREQ(quoted.Text(), R"('it\'s a \"tab\"\there \\ end\n')");
    Read({(std::string("t ") + quoted.Text()).c_str()});
    ASSERT_EQ(command.TokenCount(), 2);
    int position = 1;
    String value;
    EXPECT_EQ(command.GetString(&value, nullptr, true, &position), ReadOk);
    EXPECT_STREQ(value.Text(), original.Text());
}

TEST_F(CommandTest, JoinWordsBuildsACommandLine) {
    // A null word is skipped without leaving a second blank, and the result ends in a line end
    // even when there are no words.
    EXPECT_STREQ(JoinWords("set", "echo", nullptr, "on").Text(), "set echo on\n");
    EXPECT_STREQ(JoinWords(nullptr).Text(), "\n");
}

TEST_F(CommandTest, FilenameTable) {
    struct Case {
        const char *token;
        int code;
        const char *name;
    };
    // The extension is added only to a name that has none, after the quotes are stripped. The
    // device names con and LPT1: stay as they are.
    const Case cases[] = {{"run", 0, "run.dat"}, {"run.txt", 0, "run.txt"}, {"con", 0, "con"},
                          {"LPT1:", 0, "LPT1:"}, {"'a b'", 0, "a b.dat"},   {"Dir/Run", 0, "Dir/Run.dat"},
                          {"?", 1, ""}};
    for (const Case &c : cases) {
        Read({(std::string("call ") + c.token).c_str()});
        String name;
        int position = 1;
        EXPECT_EQ(command.GetFilename(&name, "dat", &position), c.code) << c.token;
        EXPECT_EQ(position, c.code ? 1 : 2) << c.token;
        EXPECT_STREQ(name.Text(), c.name) << c.token;
    }
    std::ostringstream help;
    command.PrintHelp(help);
    EXPECT_EQ(help.str(), "Checking for Filename\n");
}

TEST_F(CommandTest, ParameterErrorsAreSilentOnlyOnARankFollowingTheRoot) {
    Read({"c"});
    SetMpiState({.active = true, .rank = 1, .root = 0, .transmit = true});
    // A missing parameter that is passed over in silence must leave the caller's value untouched.
    std::int32_t value = 7;
    int position = 1;
    EXPECT_NO_THROW(command.ReadInt(&value, &position));
    EXPECT_EQ(value, 7);
    struct Case {
        MpiProcessState state;
        bool silent;
    };
    // Silence needs transmission on and a rank other than the root. A root of -1 equals no rank,
    // so rank 1 counts as following there as well.
    const Case cases[] = {
        {{.active = true, .rank = 1, .root = 0, .transmit = true}, true},
        {{.active = true, .rank = 1, .root = -1, .transmit = true}, true},
        {{.active = true, .rank = 1, .root = 0, .transmit = false}, false},
        {{.active = true, .rank = 0, .root = 0, .transmit = true}, false},
    };
    for (const Case &c : cases) {
        SetMpiState(c.state);
        if (c.silent)
            EXPECT_NO_THROW(command.CheckParameters(ReadMissing, &position));
        else
            EXPECT_THROW(command.CheckParameters(ReadMissing, &position), MissingExcept);
    }
    // The state belongs to the process and not to the fixture, so later tests would inherit it
    // without this reset.
    SetMpiState({});
}

TEST_F(CommandTest, GetPlaneReadsKeywordsUntilAnotherWord) {
    Read({"r dip 90 origin 0 0 2 dd 90 above"});
    command.Skip();
    Plane plane;
    // This code is how a plane followed by another word ends: the position rests on that word, for
    // the caller to read next.
    EXPECT_EQ(command.GetPlane(&plane), ReadUnrecognized);
    EXPECT_STREQ(command.Token().Text(), "above");
    EXPECT_NEAR(plane.Normal().x, 1.0, 1e-12);
    EXPECT_NEAR(plane.Normal().z, 0.0, 1e-12);
    EXPECT_NEAR(plane.Offset(), 0.0, 1e-12);

    Read({"r normal 0 0 1 origin 1 2 3"});
    int position = 1;
    EXPECT_EQ(command.GetPlane(&plane, &position), ReadMissing);
    // The line has nine tokens, 0 to 8, so position 9 means that everything was used and
    // ReadMissing only marks the end.
    EXPECT_EQ(position, 9);
    // The offset is the normal times the origin: 0 * 1 + 0 * 2 + 1 * 3 = 3.
    EXPECT_DOUBLE_EQ(plane.Offset(), 3.0);

    Read({"r dip x"});
    position = 1;
    // Once a keyword is taken its number is required, so a bad one raises an error instead of
    // returning a code.
    EXPECT_THROW(command.GetPlane(&plane, &position), ConvertExcept);
    EXPECT_STREQ(LastErrorText(), "Bad conversion parameter 2 (x)");
}
