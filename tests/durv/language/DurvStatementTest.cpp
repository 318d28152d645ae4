/*
 * Checks that a list of statements survives being written to a byte stream and read back, and that
 * damaged streams are refused. Statements are built by hand in the global state, numbered, saved,
 * cleared, restored and re-linked, then found again by position or symbol, since pointers taken
 * before the clear no longer hold. Damage shows at one of two stages: a bad value in a cell stops
 * the restore with a read error, while an index that names the wrong thing is found by the
 * re-link. The state and the list index tables are shared between tests, so both are emptied after
 * use.
 */
#include "durv/language/DurvStatement.h"

#include <gtest/gtest.h>

#include <cstring>

#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"
#include "tests/durv/DurvTestSupport.h"

namespace {

class DurvStatementTest : public ::testing::Test {
protected:
    // The state is global: clearing it before and after keeps one test's statements and symbols
    // out of the next, even when an assertion ends a test early.
    void SetUp() override { TheDurvState().Clear(); }
    void TearDown() override { TheDurvState().Clear(); }

    // Appends at the end of the code list, so the order of the calls is the position the tests
    // look for later. The returned pointer must not be used once the state is cleared.
    DurvStatement *Add(int32_t kind) {
        auto *s = new DurvStatement(kind);
        TheDurvState().code.Append(s);
        return s;
    }
    std::vector<DurvStatement *> Statements() {
        std::vector<DurvStatement *> all;
        for (DurvStatement *s = TheDurvState().code.First(); s; s = s->Next())
            all.push_back(s);
        return all;
    }
    // Statements have new addresses after a round trip, so jump targets are compared by position.
    // A statement outside the list gives -1, which matches no expected position.
    static int PositionOf(const std::vector<DurvStatement *> &all, const DurvStatement *s) {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == s)
                return int(i);
        return -1;
    }
    // Saves the code list and the symbols, empties them, restores and re-links.
    void RoundTrip() {
        MemoryStream stream;
        // Pointers are saved as list indexes, so the numbering has to come before either save.
        List::NumberAll();
        TheDurvState().code.Save(stream);
        TheDurvState().symbols.Save(stream);
        TheDurvState().Clear();
        // Both lists must be back before either is re-linked: statements name symbols, and a
        // symbol's code names a statement.
        TheDurvState().code.Restore(stream);
        TheDurvState().symbols.Restore(stream);
        TheDurvState().code.RelinkAll();
        TheDurvState().symbols.RelinkAll();
        List::FreeIndexTables();
        // Shows that reading took exactly the bytes that saving wrote; a field read too short
        // would leave some over.
        EXPECT_TRUE(stream.AtEnd());
    }
};

} // namespace

TEST_F(DurvStatementTest, SlotKindsFollowTheStatementKind) {
    // Kinds 8 to 12 give each cell a slot kind of its own. A move (7) and a label (0) keep 0, the
    // kind of an ordinary operand cell. The numbers 13 to 15 are skipped here; 13 turns up below
    // on a table jump.
    const struct {
        int32_t kind, a, b, c;
    } cases[] = {{8, 1, 2, 3},     {9, 4, 5, 6}, {10, 7, 8, 9}, {11, 10, 11, 12},
                 {12, 16, 17, 18}, {7, 0, 0, 0}, {0, 0, 0, 0}};
    for (const auto &c : cases) {
        DurvStatement s(c.kind);
        EXPECT_EQ(s.a.kind, c.a) << c.kind;
        EXPECT_EQ(s.b.kind, c.b) << c.kind;
        EXPECT_EQ(s.c.kind, c.c) << c.kind;
    }
}

TEST_F(DurvStatementTest, HandBuiltFunctionRoundTrips) {
    Symbol *f = Durv::LookupSymbol("f", 1, true);
    Symbol *x = Durv::LookupSymbol("x", 1, true);
    // Positions after the trip: header 0, move 1, comparing jump 2, table jump 3, labels 4 to 7,
    // command block 8, end 9.
    DurvStatement *header = Add(DurvStatement::Header);
    header->a.type = DurvStatement::Function;
    header->a.payload.symbol = f;
    // Set so that the test can see it dropped: the restored header must not claim to be running.
    header->SetRunning(true);
    header->count = 2;
    f->code = header;
    DurvStatement *move = Add(DurvStatement::Move);
    // 0.1 has no exact binary form, so passing through a shorter float would change its bits. The
    // memcmp below compares all eight bytes.
    move->a.SetFloat(0.1);
    move->c.type = DurvValue::TypeSymbol;
    move->c.payload.symbol = x;
    DurvStatement *jump = Add(DurvStatement::Jump);
    jump->a.type = DurvValue::TypeSymbol;
    jump->a.payload.symbol = x;
    jump->b.SetFloat(0.1);
    jump->c.payload.i = DurvStatement::IfLessOrEqual;
    DurvStatement *table = Add(DurvStatement::Jump);
    table->a.type = DurvValue::TypeSymbol;
    table->a.payload.symbol = x;
    DurvStatement *labels[4];
    for (DurvStatement *&label : labels)
        label = Add(DurvStatement::Label);
    // A maximum of 2 makes three entries, 0 to 2, which start at the default, labels[0]. Entries 0
    // and 2 are then redirected, so after the trip entry 1 must still lead to position 4.
    table->MakeTableJump(2, labels[0]);
    table->JumpTable()->targets[0] = labels[1];
    table->JumpTable()->targets[2] = labels[3];
    jump->SetTarget(labels[2]);
    DurvStatement *block = Add(DurvStatement::CommandBlock);
    // The empty line must come back as a line of its own and not be taken for the end of the
    // block.
    for (const char *line : {"cycle 10", "print x", ""})
        block->AppendLine(String(line));
    DurvStatement *end = Add(DurvStatement::End);
    end->a.payload.statement = header;

    RoundTrip();

    const std::vector<DurvStatement *> all = Statements();
    ASSERT_EQ(all.size(), 10u);
    const int32_t kinds[] = {9, 7, 11, 11, 0, 0, 0, 0, 12, 8};
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i]->kind, kinds[i]) << i;
    Symbol *f2 = Durv::LookupSymbol("f", 1, false);
    Symbol *x2 = Durv::LookupSymbol("x", 1, false);
    // A symbol lost in the trip would be null, so the test stops here before f2 and x2 are relied
    // on.
    ASSERT_TRUE(f2 && x2);
    EXPECT_EQ(f2->code, all[0]);
    EXPECT_EQ(all[0]->FunctionSymbol(), f2);
    EXPECT_FALSE(all[0]->Running());
    EXPECT_EQ(all[0]->count, 2);
    EXPECT_EQ(all[1]->a.type, DurvValue::TypeFloat);
    const double tenth = 0.1;
    EXPECT_EQ(std::memcmp(&all[1]->a.payload.f, &tenth, 8), 0);
    EXPECT_EQ(all[1]->c.payload.symbol, x2);
    EXPECT_EQ(all[2]->Code(), DurvStatement::IfLessOrEqual);
    EXPECT_EQ(PositionOf(all, all[2]->Target()), 6);
    EXPECT_EQ(all[2]->b.payload.f, 0.1);
    ASSERT_EQ(all[3]->Code(), DurvStatement::Table);
    EXPECT_EQ(all[3]->TableMax(), 2);
    // Making a table of a jump changes the slot kind of its first cell from 10 to 13.
    EXPECT_EQ(all[3]->a.kind, 13);
    EXPECT_EQ(PositionOf(all, all[3]->DefaultTarget()), 4);
    ASSERT_EQ(all[3]->JumpTable()->targets.size(), 3u);
    EXPECT_EQ(PositionOf(all, all[3]->JumpTable()->targets[0]), 5);
    EXPECT_EQ(PositionOf(all, all[3]->JumpTable()->targets[1]), 4);
    EXPECT_EQ(PositionOf(all, all[3]->JumpTable()->targets[2]), 7);
    std::vector<std::string> lines;
    for (const DurvCommandLine *line = all[8]->FirstLine(); line; line = line->next)
        lines.push_back(line->text.Text());
    EXPECT_EQ(lines, (std::vector<std::string>{"cycle 10", "print x", ""}));
    EXPECT_EQ(all[9]->a.payload.statement, all[0]);
}

TEST_F(DurvStatementTest, CommandBlockBytes) {
    DurvStatement *block = Add(DurvStatement::CommandBlock);
    for (const char *line : {"a", "bc", "d"})
        block->AppendLine(String(line));
    MemoryStream stream;
    block->Save(stream);
    // Saved directly and not through the list, so no type id comes first. A line is a 1, a
    // four-byte length with the low byte first, and the characters without a terminator: "bc"
    // gives 1, 2 0 0 0, b, c. A 0 closes the lines, so an empty line, 1 with length 0, cannot be
    // mistaken for the end.
    const std::vector<uint8_t> expected = {
        12, 0, 0, 0, 0, 0,   0, 0,                                           // kind, count
        16, 0, 0, 0, 0, 0,   0, 0,                                           // a: slot kind, extra
        1,  1, 0, 0, 0, 'a', 1, 2, 0, 0, 0, 'b', 'c', 1, 1, 0, 0, 0, 'd', 0, // lines
        17, 0, 0, 0, 0, 0,   0, 0,                                           // b
        18, 0, 0, 0, 0, 0,   0, 0,                                           // c
    };
    EXPECT_EQ(stream.bytes, expected);
}

TEST_F(DurvStatementTest, IndexZeroRelinksToNull) {
    DurvStatement *call = Add(DurvStatement::Call);
    call->c.type = DurvValue::TypeSymbol;
    // The call has no header but names its symbol, which is enough for the re-link to accept it.
    call->c.payload.symbol = Durv::LookupSymbol("g", 1, true);
    DurvStatement *jump = Add(DurvStatement::Jump);
    jump->c.payload.i = DurvStatement::Always;
    RoundTrip();
    const std::vector<DurvStatement *> all = Statements();
    EXPECT_EQ(all[0]->a.payload.statement, nullptr);
    EXPECT_EQ(all[1]->Target(), nullptr);
    EXPECT_EQ(all[1]->Code(), DurvStatement::Always);
}

namespace {

// Function f calls g: the code list f's header, the call, f's end, g's header, g's end; each node
// its type id and 56 bytes (kind, count, three cells of kind, extra, type and payload).
constexpr std::size_t NodeAt(int n) { return 8 + 60 * std::size_t(n); }
// NodeAt lands on the kind, so + 4 is the count. Within a cell, + 8 is the type and + 12 the
// payload. The call is node 1, so its third cell starts at 68 + 8 + 32 = 108 and its symbol index
// lies at 120.
constexpr std::size_t CellAt(int n, int cell) { return NodeAt(n) + 8 + 16 * std::size_t(cell); }

void MakeCallingFunctions() {
    Symbol *f = Durv::LookupSymbol("f", 1, true);
    Symbol *g = Durv::LookupSymbol("g", 1, true);
    DurvCodeList &code = TheDurvState().code;
    DurvStatement *headers[2];
    for (Symbol *symbol : {f, g}) {
        auto *header = new DurvStatement(DurvStatement::Header);
        header->a.type = DurvStatement::Function;
        header->a.payload.symbol = symbol;
        symbol->code = header;
        // The comparison serves as the index: 0 for f, 1 for g.
        headers[symbol == g] = header;
    }
    code.Append(headers[0]);
    auto *call = new DurvStatement(DurvStatement::Call);
    call->a.payload.statement = headers[1];
    call->c.type = DurvValue::TypeSymbol;
    call->c.payload.symbol = g;
    code.Append(call);
    // The first pass adds only f's end, the second g's header and then its end. The call therefore
    // refers forward, to a statement that is read after it.
    for (DurvStatement *header : headers) {
        if (header == headers[1])
            code.Append(header);
        auto *end = new DurvStatement(DurvStatement::End);
        end->a.payload.statement = header;
        code.Append(end);
    }
}

} // namespace

// The run follows a header's function kind, running flag, registers and symbol, a call's header and
// symbol, and a function's header unchecked: a damaged one is a read error or fails the re-link.
TEST_F(DurvStatementTest, FieldsTheRunFollowsAreChecked) {
    // Indexes count from 1: in the code list 2 is the call and 3 is f's end, and symbol 1 is f.
    // Offset 0 means that nothing is patched. A call with header index 0 passes because its symbol
    // still leads to g's header, whereas an index naming the wrong statement is refused.
    const struct {
        const char *name;
        std::size_t at;
        int32_t value;
        const char *failure; // "read", "relink" or "" for none
    } cases[] = {{"undamaged", 0, 0, ""},
                 {"function kind 3", CellAt(0, 0) + 8, 3, "read"},
                 {"function kind 0", CellAt(0, 0) + 8, 0, "read"},
                 {"running", CellAt(0, 1) + 12, 1, "read"},
                 {"31 registers", NodeAt(0) + 4, 31, "read"},
                 {"negative registers", NodeAt(0) + 4, -1, "read"},
                 {"negative symbol index", CellAt(0, 0) + 12, -1, "read"},
                 {"header naming no symbol", CellAt(0, 0) + 12, 0, "relink"},
                 {"call naming no symbol", CellAt(1, 2) + 12, 0, "relink"},
                 {"call naming an end", CellAt(1, 0) + 12, 3, "relink"},
                 {"end naming a call", CellAt(2, 0) + 12, 2, "relink"},
                 {"call to be found by its symbol", CellAt(1, 0) + 12, 0, ""},
                 {"header of another symbol", CellAt(3, 0) + 12, 1, "relink"}};
    for (const auto &c : cases) {
        MakeCallingFunctions();
        MemoryStream saved;
        List::NumberAll();
        TheDurvState().code.Save(saved);
        TheDurvState().symbols.Save(saved);
        if (c.at != 0)
            std::memcpy(&saved.bytes[c.at], &c.value, 4);
        MemoryStream stream;
        stream.Load(saved.bytes);
        TheDurvState().Clear();
        std::string failure;
        // The inner try covers the re-link alone, so a DurvExcept from a restore is not recorded
        // as "relink" but fails the test as an unexpected exception.
        try {
            TheDurvState().code.Restore(stream);
            TheDurvState().symbols.Restore(stream);
            try {
                TheDurvState().code.RelinkAll();
                TheDurvState().symbols.RelinkAll();
            } catch (const DurvExcept &) {
                failure = "relink";
            }
        } catch (const File::ReadExcept &) {
            failure = "read";
        }
        EXPECT_EQ(failure, c.failure) << c.name;
        // Done on the failing paths too, so that no index table carries over into the next case.
        List::FreeIndexTables();
        TheDurvState().Clear();
    }
}

// The run time indexes its registers and intrinsics with an operand unchecked: an operand outside
// its table, an unknown type or a cell of the wrong slot kind is a damaged file.
TEST_F(DurvStatementTest, OperandsOutsideTheirTablesAreReadErrors) {
    const struct {
        const char *name;
        int32_t statementKind;
        int32_t type;
        int32_t payload;
        int32_t cellKind;
    } cases[] = {{"register beyond", DurvStatement::Move, DurvValue::TypeRegister, 1000000, 0},
                 {"negative register", DurvStatement::Move, DurvValue::TypeRegister, -1, 0},
                 {"unknown type", DurvStatement::Add, 99, 0, 0},
                 {"slot kind in an operator", DurvStatement::Move, DurvValue::TypeInt, 0, 4},
                 {"value in a header", DurvStatement::Header, DurvValue::TypeInt, 0, 0},
                 {"unknown statement", 6, DurvValue::TypeInt, 0, 0}};
    for (const auto &c : cases) {
        DurvStatement *statement = Add(c.statementKind);
        // Overwrites the slot kind the constructor chose. For the header this turns its third
        // cell, normally kind 6, into an ordinary operand, which a header may not hold.
        statement->c.kind = c.cellKind;
        statement->c.type = c.type;
        statement->c.payload.i = c.payload;
        MemoryStream stream;
        List::NumberAll();
        TheDurvState().code.Save(stream);
        TheDurvState().Clear();
        EXPECT_THROW(TheDurvState().code.Restore(stream), File::ReadExcept) << c.name;
        List::FreeIndexTables();
        TheDurvState().Clear();
    }
}

// An operand whose index names no statement would be read through a null pointer.
TEST_F(DurvStatementTest, OperandNamingNoStatementFailsTheRelink) {
    DurvStatement outside(DurvStatement::Label);
    DurvStatement *move = Add(DurvStatement::Move);
    move->c.type = DurvValue::TypeResult;
    move->c.payload.statement = &outside;
    MemoryStream stream;
    List::NumberAll();
    TheDurvState().code.Save(stream);
    TheDurvState().Clear();
    // The restore succeeds because it sees only an index; that no statement belongs to it comes
    // out when the re-link looks it up.
    TheDurvState().code.Restore(stream);
    EXPECT_THROW(TheDurvState().code.RelinkAll(), DurvExcept);
    List::FreeIndexTables();
}
