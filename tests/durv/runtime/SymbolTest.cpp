/*
 * Checks the symbol table, the ways a name is looked up, and how a symbol is saved and restored.
 * The lookups differ in what a miss does: LookupSymbol can create the symbol, FindSymbol does not,
 * and a leading @ turns a miss into an error. The token readers move past a token only when they
 * take it. Symbol table, letter-case flag, restore revision and conversion flag are global, so the
 * fixture resets them after each test.
 */
#include "durv/runtime/Symbol.h"

#include <gtest/gtest.h>

#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/DurvState.h"
#include "kernel/commands/Command.h"
#include "tests/durv/DurvTestSupport.h"

namespace {

class SymbolTest : public ::testing::Test {
protected:
    void SetUp() override { TheDurvState().Clear(); }
    void TearDown() override {
        TheDurvState().Clear();
        CaseSensitive = 0;
        // Revision 43 has the shared byte and 42 does not; the save test below lowers it.
        SetSymbolRestoreRevision(43);
        TestProgram::Get().command.Macros().SetSafeConversion(false);
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (Symbol *s = TheDurvState().symbols.First(); s; s = s->Next())
            names.push_back(s->name.Text());
        return names;
    }
    // Answers the existing symbol if the name is already in the table, so a second call adds
    // nothing.
    static Symbol *Make(const char *name) { return Durv::LookupSymbol(name, int(std::strlen(name)), true); }
    static Command &Line(const char *line) { return TestProgram::Get().Line(line); }
};

} // namespace

TEST_F(SymbolTest, TableStaysSortedByName) {
    for (const char *name : {"Beta", "alpha", "Gamma"})
        Make(name);
    EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
    EXPECT_EQ(Make("BETA"), Make("beta")) << "one symbol whatever the letter case";
    EXPECT_EQ(TheDurvState().symbols.Count(), 3);
    // The table is emptied before the flag changes, because its order was built under the other
    // rule. With case counted, capitals sort before small letters.
    TheDurvState().Clear();
    CaseSensitive = 1;
    for (const char *name : {"Beta", "alpha", "Gamma"})
        Make(name);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Beta", "Gamma", "alpha"}));
}

TEST_F(SymbolTest, LookupWithoutCreateLeavesTheTable) {
    EXPECT_EQ(Durv::LookupSymbol("zz", 2, false), nullptr);
    EXPECT_EQ(TheDurvState().symbols.Count(), 0);
    // Only the first three characters count, so a name can be looked up inside a longer text.
    Symbol *s = Durv::LookupSymbol("abcdef", 3, true);
    EXPECT_STREQ(s->name.Text(), "abc");
    EXPECT_EQ(s->value.type, DurvValue::TypeInt);
    EXPECT_EQ(s->FunctionKind(), 0);
}

TEST_F(SymbolTest, FindRules) {
    Symbol *x = Make("x");
    EXPECT_EQ(Durv::FindSymbol(String("x")), x);
    // The @ is not part of the name: it is left out of the search and of the error text below.
    EXPECT_EQ(Durv::FindSymbol(String("@X")), x);
    EXPECT_EQ(Durv::FindSymbol(String("y")), nullptr);
    try {
        Durv::FindSymbol(String("@y"));
        FAIL();
    } catch (const DurvExcept &) {
        EXPECT_EQ(ErrorText(), "DURV symbol 'y' not found");
    }
    EXPECT_EQ(TheDurvState().symbols.Count(), 1) << "never creates";

    Command &command = Line("x");
    // With this switch on, a bare x is not taken for a symbol and @x is needed.
    command.Macros().SetSafeConversion(true);
    EXPECT_EQ(Durv::FindCommandSymbol(String("x")), nullptr);
    EXPECT_EQ(Durv::FindCommandSymbol(String("@x")), x);
    command.Macros().SetSafeConversion(false);
    EXPECT_EQ(Durv::FindCommandSymbol(String("x")), x);
}

TEST_F(SymbolTest, ReadSymbolTokenGivesBackWhatItDoesNotTake) {
    Symbol *x = Make("x");
    // Tokens count from 0: 'x' in quotes, @x, y, x.
    Command &command = Line("'x' @x y x");
    EXPECT_EQ(Durv::ReadSymbolToken(command), nullptr);
    EXPECT_EQ(command.Position(), 0) << "a quoted token is read again";
    command.SetPosition(1);
    EXPECT_EQ(Durv::ReadSymbolToken(command), x);
    EXPECT_EQ(command.Position(), 2);
    EXPECT_EQ(Durv::ReadSymbolToken(command), nullptr);
    EXPECT_EQ(command.Position(), 2);
    // Given a position by the caller, the reader advances that counter, here from 3 to 4.
    int position = 3;
    EXPECT_EQ(Durv::ReadSymbolToken(command, &position), x);
    EXPECT_EQ(position, 4);
    EXPECT_EQ(Durv::ReadSymbolToken(command, &position), nullptr) << "no token left";
}

TEST_F(SymbolTest, ReadCommandSymbolRules) {
    Symbol *x = Make("x");
    struct Case {
        const char *line;
        bool safe;
        bool found;
        bool raises;
    };
    // In quotes, x is not taken for a symbol, yet '@x' is. Of the two missing names only the one
    // with @ raises.
    const Case cases[] = {
        {"x", false, true, false},    {"x", true, false, false},  {"@x", true, true, false},
        {"'x'", false, false, false}, {"y", false, false, false}, {"@y", false, false, true},
        {"'@x'", true, true, false},
    };
    for (const Case &c : cases) {
        Command &command = Line(c.line);
        command.Macros().SetSafeConversion(c.safe);
        try {
            Symbol *s = Durv::ReadCommandSymbol(command);
            EXPECT_FALSE(c.raises) << c.line;
            EXPECT_EQ(s, c.found ? x : nullptr) << c.line;
            EXPECT_EQ(command.Position(), c.found ? 1 : 0) << c.line;
        } catch (const DurvExcept &) {
            EXPECT_TRUE(c.raises) << c.line;
            EXPECT_EQ(ErrorText(), "DURV symbol 'y' not found");
        }
    }
}

TEST_F(SymbolTest, SaveRestoreAndRevision) {
    Symbol *s = Make("counter");
    s->value.SetInt(12);
    s->shared = 1;
    MemoryStream stream;
    // Links are saved as numbers, so the lists have to be numbered first.
    List::NumberAll();
    s->Save(stream);
    const std::vector<uint8_t> tail = {0, 0, 0, 0, 7, 0, 0, 0, 'c', 'o', 'u', 'n', 't', 'e', 'r', 1};
    // Guards the comparison below, which steps back tail.size() bytes from the end.
    ASSERT_GE(stream.bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), stream.bytes.end() - long(tail.size())))
        << "code index 0, name, shared byte";
    Symbol back;
    back.Restore(stream);
    back.Relink();
    EXPECT_STREQ(back.name.Text(), "counter");
    EXPECT_EQ(back.value.payload.i, 12);
    EXPECT_EQ(back.shared, 1);
    EXPECT_EQ(back.code, nullptr);

    MemoryStream old;
    // Without its last byte the record has the form of revision 42, where `shared` is not read and
    // stays 0.
    old.Load(std::vector<uint8_t>(stream.bytes.begin(), stream.bytes.end() - 1));
    SetSymbolRestoreRevision(42);
    Symbol older;
    older.Restore(old);
    EXPECT_TRUE(old.AtEnd());
    EXPECT_EQ(older.shared, 0);
}

// A damaged type word would make the variable refer to a symbol (itself: index 1), a statement, an
// intrinsic or a register, and reading it follow that for ever.
TEST_F(SymbolTest, ValueOfAnyTypeButDataIsAReadError) {
    Symbol *s = Make("loop");
    s->value.SetInt(1);
    MemoryStream stream;
    List::NumberAll();
    s->Save(stream);
    for (const uint8_t type : {6, 7, 9, 11, 99}) {
        std::vector<uint8_t> bytes = stream.bytes;
        bytes[8] = type; // after kind and extra
        MemoryStream damaged;
        damaged.Load(bytes);
        Symbol back;
        EXPECT_THROW(back.Restore(damaged), File::ReadExcept) << int(type);
    }
}

TEST_F(SymbolTest, ExceptionTexts) {
    // Building the exception already sets the error text; nothing is thrown.
    Symbol::NotFoundExcept notFound(String("q"));
    EXPECT_EQ(ErrorText(), "DURV symbol 'q' not found");
    Symbol f(String("f"));
    Symbol::NotFunctionExcept notFunction(f);
    EXPECT_EQ(ErrorText(), "DURV symbol 'f' is not a function");
}

TEST_F(SymbolTest, EvaluateRunsFunctionsOnly) {
    // Static, so that the runner can count without capturing anything.
    static int runs = 0;
    DurvSymbol::SetFunctionRunner([](Symbol *) { ++runs; });
    Symbol *plain = Make("plain");
    DurvSymbol::Evaluate(plain);
    EXPECT_EQ(runs, 0);
    DurvStatement header(DurvStatement::Header);
    plain->code = &header;
    DurvSymbol::Evaluate(plain);
    EXPECT_EQ(runs, 1);
    // `header` lives on the stack, and the symbol outlives it until TearDown clears the table.
    plain->code = nullptr;
    InstallRunTime(); // the runner the DURV state put in place, which the later tests need
}
