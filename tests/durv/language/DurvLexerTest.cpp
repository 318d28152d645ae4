/*
 * Runs single lines through the lexer and checks the tokens, their columns, the errors and the
 * symbols left behind. Lex turns each token into a short text with Describe, or, if the line
 * fails, keeps the error text and the caret's column instead. The fixture registers abs as the one
 * intrinsic and clears the global state around each test.
 */
#include "durv/language/DurvLexer.h"

#include <gtest/gtest.h>

#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"
#include "tests/durv/DurvTestSupport.h"
#include "tests/durv/TestIntrinsics.h"

namespace {

// A token as text: "i:8", "f:0.5", "s:it", "o:15", "k:7", "n:abs" (intrinsic), "y:x" (symbol).
std::string Describe(const DurvToken *t) {
    const DurvValue &v = t->value;
    switch (v.type) {
    case DurvValue::TypeInt:
        return "i:" + std::to_string(v.payload.i);
    case DurvValue::TypeFloat: {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "f:%g", v.payload.f);
        return buffer;
    }
    case DurvValue::TypeString:
        return std::string("s:") + v.Text().Text();
    case DurvValue::TypeOperator:
        return "o:" + std::to_string(v.payload.i);
    case DurvValue::TypeKeyword:
        return "k:" + std::to_string(v.payload.i);
    case DurvValue::TypeIntrinsic:
        return "n:" + std::to_string(v.payload.i);
    case DurvValue::TypeSymbol:
        return std::string("y:") + v.payload.symbol->name.Text();
    }
    return "?";
}

// After an error tokens is empty and columns holds one entry, the caret's column or -1 without a
// caret.
struct Lexed {
    std::vector<std::string> tokens;
    std::vector<int> columns;
    std::string error;
};

Lexed Lex(const char *line) {
    Lexed out;
    CapturedConsole console;
    try {
        DurvTokenList list;
        list.Lex(line);
        // The list lives only as long as the try block, so its tokens are copied out as text here.
        for (const DurvToken *t = list.First(); t; t = t->next) {
            out.tokens.push_back(Describe(t));
            out.columns.push_back(t->position);
        }
    } catch (const DurvExcept &) {
        out.error = ErrorText();
        const std::string text = console.Text();
        const std::size_t caret = text.find('^');
        out.columns = {caret == std::string::npos ? -1 : int(caret) - 7};
    }
    return out;
}

using Tokens = std::vector<std::string>;

class DurvLexerTest : public ::testing::Test {
protected:
    void SetUp() override { TheDurvState().Clear(); }
    void TearDown() override {
        TheDurvState().Clear();
        // A global flag; left at 1 it would change how later tests read IF and ABS.
        CaseSensitive = 0;
    }
    ScopedRegistry scope;
    TestIntrinsic abs{"abs", 1, 1};
};

} // namespace

TEST_F(DurvLexerTest, TokenKinds) {
    // A doubled quote does not escape: 'it''s' is two strings. A backslash does, and before an
    // unknown letter it just disappears, so \q gives q. A leading zero means octal, which makes
    // 010 equal 8. A blank splits ">=" into two operators, and the three kinds of bracket give the
    // same codes.
    const struct {
        const char *line;
        Tokens tokens;
    } cases[] = {
        {"x = 'it''s'", {"y:x", "o:8", "s:it", "s:s"}},
        {"x = 1 ; 'odd", {"y:x", "o:8", "i:1"}},
        {"a>=b", {"y:a", "o:15", "y:b"}},
        {"a> =b", {"y:a", "o:12", "o:8", "y:b"}},
        {"a<=b<c#d", {"y:a", "o:16", "y:b", "o:13", "y:c", "o:14", "y:d"}},
        {"[x]{y}", {"o:6", "y:x", "o:7", "o:6", "y:y", "o:7"}},
        {"@x", {"y:x"}},
        {"010 8 1.5e-3 .5 2e+1", {"i:8", "i:8", "f:0.0015", "f:0.5", "f:20"}},
        {"2^3/4*5-6+7,",
         {"i:2", "o:1", "i:3", "o:2", "i:4", "o:3", "i:5", "o:4", "i:6", "o:5", "i:7", "o:9"}},
        {"ABS(x) if End_If endif", {"n:0", "o:6", "y:x", "o:7", "k:7", "k:11", "k:11"}},
        {"'a\\'b\\\\c\\nd\\qe'",
         {"s:a'b\\c\nd"
          "qe"}},
        {"x\ty", {"y:x", "y:y"}},
        {"x$y", {"y:x$y"}},
        {"a\rb", {"y:a"}},
    };
    for (const auto &c : cases) {
        const Lexed out = Lex(c.line);
        EXPECT_EQ(out.error, "") << c.line;
        EXPECT_EQ(out.tokens, c.tokens) << c.line;
    }
}

TEST_F(DurvLexerTest, Columns) {
    EXPECT_EQ(Lex("x = 'it'").columns, (std::vector<int>{0, 2, 5}));
    // Here leading blanks count, so a is at 2.
    EXPECT_EQ(Lex("  a>=bb").columns, (std::vector<int>{2, 3, 5}));
}

TEST_F(DurvLexerTest, EmptyLines) {
    for (const char *line : {"", "   ", "; comment", "\n", "@@"}) {
        // A line without tokens returns 1 and leaves the pointer null; otherwise the result is 0
        // and the caller frees the tokens.
        DurvToken *first = nullptr;
        EXPECT_EQ(DurvLexLine(line, &first), 1) << line;
        EXPECT_EQ(first, nullptr);
    }
    DurvToken *first = nullptr;
    EXPECT_EQ(DurvLexLine("x", &first), 0);
    FreeTokens(first);
}

TEST_F(DurvLexerTest, BadNumbersAndQuotes) {
    // 09 fails because 9 is no octal digit, and 1.5E-3 because only a small e is taken. 2147483648
    // is one above the largest int. A semicolon inside quotes starts no comment, so 'a;b stays
    // open.
    const struct {
        const char *line;
        int code;
        int column;
    } cases[] = {
        {"x = 1.5E-3", 2, 4},   {"x = 12abc", 2, 4},  {"x = 09", 2, 4},
        {"y=2147483648", 2, 2}, {"x = 'open", 1, -1}, {"x = 'a;b", 1, -1},
    };
    for (const auto &c : cases) {
        const Lexed out = Lex(c.line);
        EXPECT_EQ(out.error, c.code == 1 ? "Unbalanced quote marks" : "Number has bad format") << c.line;
        ASSERT_EQ(out.columns.size(), 1u) << c.line;
        EXPECT_EQ(out.columns[0], c.column) << c.line;
    }
    EXPECT_EQ(Lex("x = 2147483647").tokens[2], "i:2147483647");
}

TEST_F(DurvLexerTest, WordsCreateSymbolsEvenWhenTheLineFails) {
    // The word is entered as soon as it is read, before the bad number stops the line.
    Lex("fresh = 1.5E-3");
    EXPECT_NE(Durv::LookupSymbol("fresh", 5, false), nullptr);
    EXPECT_EQ(Durv::LookupSymbol("abs", 3, false), nullptr) << "an intrinsic is no symbol";
    EXPECT_EQ(Durv::LookupSymbol("if", 2, false), nullptr) << "a keyword is no symbol";
}

TEST_F(DurvLexerTest, CaseSensitivityAppliesToKeywordsAndIntrinsics) {
    CaseSensitive = 1;
    // With the flag set, capitals no longer match and both words become ordinary symbols.
    EXPECT_EQ(Lex("IF ABS").tokens, (Tokens{"y:IF", "y:ABS"}));
    EXPECT_EQ(Lex("if abs").tokens, (Tokens{"k:7", "n:0"}));
}
