/*
 * Builds compiled DURV statements and moves them to and from a file. Pointers between statements
 * and symbols are saved as list indices; Restore reads these back and checks the fields, and
 * Relink later turns them into pointers again and checks the links. Relink must wait until both
 * the code list and the symbol list are filled, because an index may name a node that is read
 * later. The slot kind in each operand cell decides how the cell is saved, restored, remapped and
 * destroyed, and the value layer reaches those four steps through hooks.
 */
#include "durv/language/DurvStatement.h"

#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"
#include "kernel/file/File.h"

namespace {

// A null pointer is saved as index 0.
int32_t IndexOf(const ListNode *node) { return node ? node->Index() : 0; }

DurvStatement *StatementAt(int32_t index) {
    return static_cast<DurvStatement *>(TheDurvState().code.At(index));
}

Symbol *SymbolAt(int32_t index) { return static_cast<Symbol *>(TheDurvState().symbols.At(index)); }

// The next pointer is read before the delete, since the line that holds it is gone afterwards.
void DeleteLines(DurvCommandLine *line) {
    while (line) {
        DurvCommandLine *next = line->next;
        delete line;
        line = next;
    }
}

// Writes a cell according to its slot kind, and RestoreSlot must read the same fields in the same
// order. Kinds without a case write nothing here; the jump table behind kind 14 is written by
// DurvStatement::Save.
void SaveSlot(const DurvValue &cell, File &stream) {
    switch (cell.kind) {
    case 1:
    case 7:
        stream.WriteI32(cell.type);
        stream.WriteI32(IndexOf(cell.payload.statement));
        break;
    case 4:
    case 9:
        stream.WriteI32(cell.type);
        stream.WriteI32(IndexOf(cell.payload.symbol));
        break;
    case 5:
        // A restored function is never running.
        stream.WriteI32(cell.type);
        stream.WriteI32(0);
        break;
    case 2:
    case 3:
    case 6:
    case 8:
        stream.WriteI32(cell.type);
        stream.WriteI32(cell.payload.i);
        break;
    case 12:
        // A jump's target goes out as an index, followed by its jump code.
        stream.WriteI32(IndexOf(static_cast<const DurvStatement *>(cell.link)));
        stream.WriteI32(cell.payload.i);
        break;
    case 15:
        // For a table jump the payload is the code Table and the type is the highest selector,
        // which Restore needs to size the table.
        stream.WriteI32(cell.payload.i);
        stream.WriteI32(cell.type);
        break;
    case 16:
        // Each line is preceded by a byte 1 and the chain is closed by a byte 0, so two lines are
        // stored as 1, text, 1, text, 0 and no count is needed.
        for (const DurvCommandLine *line = static_cast<const DurvCommandLine *>(cell.payload.pointer); line;
             line = line->next) {
            stream.WriteU8(1);
            WriteStringToStream(stream, line->text);
        }
        stream.WriteU8(0);
        break;
    }
}

void RestoreSlot(DurvValue &cell, File &stream) {
    // Clearing the whole payload first leaves no stale upper bytes behind a 32-bit read, and gives
    // kind 16 the null head that its empty chain starts from.
    cell.payload.bits = 0;
    switch (cell.kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        cell.type = stream.ReadI32();
        cell.payload.i = stream.ReadI32();
        break;
    case 12:
        // The target's index waits in extra until Relink.
        cell.extra = stream.ReadI32();
        cell.payload.i = stream.ReadI32();
        break;
    case 15:
        cell.payload.i = stream.ReadI32();
        cell.type = stream.ReadI32();
        break;
    case 16: {
        // The tail points at the link to fill next: first the cell's own payload, then the next
        // field of the newest line. This keeps the lines in file order without a special case for
        // the first.
        DurvCommandLine **tail = reinterpret_cast<DurvCommandLine **>(&cell.payload.pointer);
        while (stream.ReadU8() != 0) {
            *tail = new DurvCommandLine;
            ReadStringFromStream(stream, (*tail)->text);
            tail = &(*tail)->next;
        }
        break;
    }
    }
}

// Replaces the indices left by RestoreSlot with pointers. Kinds 2, 3, 6 and 8 hold plain integers
// and stay as they are.
void RemapSlot(DurvValue &cell) {
    switch (cell.kind) {
    case 1:
    case 5:
    case 7:
        cell.payload.statement = StatementAt(cell.payload.i);
        break;
    case 4:
    case 9:
        cell.payload.symbol = SymbolAt(cell.payload.i);
        break;
    case 12:
        // The payload already holds the jump code, which is why the index was parked in extra; it
        // is cleared once the link is set.
        cell.link = StatementAt(cell.extra);
        cell.extra = 0;
        break;
    }
}

// Only kinds 14 and 16 own memory. Kind 17, the second cell of a command block, points at the last
// line of the chain that kind 16 owns, so freeing it too would delete that line twice.
void DestroySlot(DurvValue &cell) {
    if (cell.kind == 14) {
        delete static_cast<DurvJumpTable *>(cell.link);
        cell.link = nullptr;
    } else if (cell.kind == 16) {
        DeleteLines(static_cast<DurvCommandLine *>(cell.payload.pointer));
        cell.payload.pointer = nullptr;
    }
}

// The enum has no kind 6, so the test uses two ranges and rejects 6.
bool KnownKind(int32_t kind) {
    return (kind >= DurvStatement::Label && kind <= DurvStatement::Add) ||
           (kind >= DurvStatement::Move && kind <= DurvStatement::CommandBlock);
}

// A cell holds the slot kind the compiler gives it, or any value where the slot holds a value.
bool CellKindFits(int32_t expected, const DurvValue &cell) {
    return DurvValue::IsValueKind(expected) ? !DurvValue::IsSlotKind(cell.kind) : cell.kind == expected;
}

// The cells fit the statement's kind (a jump may have become a table jump).
bool CellKindsFit(const DurvStatement &statement) {
    int32_t a;
    int32_t b;
    int32_t c;
    DurvStatement::SlotKinds(statement.kind, a, b, c);
    if (statement.kind == DurvStatement::Jump && statement.b.kind == 14) {
        b = 14;
        c = 15;
    }
    return CellKindFits(a, statement.a) && CellKindFits(b, statement.b) && CellKindFits(c, statement.c);
}

// The run time indexes its registers and the intrinsic table with an operand unchecked.
bool OperandInItsTable(const DurvValue &cell) {
    if (!DurvValue::IsValueKind(cell.kind))
        return true;
    switch (cell.type) {
    case DurvValue::TypeInt:
    case DurvValue::TypeFloat:
    case DurvValue::TypeString:
    case DurvValue::TypePointer:
    case DurvValue::TypeArray:
    case DurvValue::TypeResult:
    case DurvValue::TypeSymbol:
    case DurvValue::TypeKeyword:
        return true;
    case DurvValue::TypeIntrinsic:
        return cell.payload.i >= 0;
    case DurvValue::TypeRegister:
        // Registers count from 0, so an operand equal to RegisterCount is already out of range.
        return cell.payload.i >= 0 && cell.payload.i < Durv::RegisterCount;
    default:
        return false;
    }
}

// Listed one by one because the values have a gap: a range test from 1 to 8 would accept 3.
bool KnownFunctionKind(int32_t functionKind) {
    switch (functionKind) {
    case DurvStatement::Function:
    case DurvStatement::WhileStepping:
    case DurvStatement::PlotItem:
    case DurvStatement::RangeElement:
    case DurvStatement::MasterControl:
    case DurvStatement::VisPlotItem:
    case DurvStatement::VisItem:
        return true;
    default:
        return false;
    }
}

// The fields a header's run reads as they stand: its function kind, its running flag (never set in
// a file) and the argument registers it saves; and no list index below 0.
bool FieldsInRange(const DurvStatement &statement) {
    for (const DurvValue *cell : {&statement.a, &statement.b, &statement.c}) {
        // In these slot kinds the payload is still a list index at this point, as Relink has not
        // run.
        const bool indexed = cell->kind == 1 || cell->kind == 4 || cell->kind == 7 || cell->kind == 9;
        if (indexed && cell->payload.i < 0)
            return false;
    }
    if (statement.kind != DurvStatement::Header)
        return true;
    return KnownFunctionKind(statement.FunctionKindOf()) && statement.b.payload.i == 0 &&
           statement.count >= 0 && statement.count <= Durv::RegisterCount;
}

bool NamesHeader(const DurvStatement *statement) {
    return statement != nullptr && statement->kind == DurvStatement::Header;
}

// The run follows these links unchecked: a header names its function, a call a header or at least
// the symbol to find one by, an end the header it ends.
bool LinksFit(const DurvStatement &statement) {
    switch (statement.kind) {
    case DurvStatement::Header:
        return statement.FunctionSymbol() != nullptr;
    case DurvStatement::Call:
        return statement.c.payload.symbol != nullptr &&
               (statement.a.payload.statement == nullptr || NamesHeader(statement.a.payload.statement));
    case DurvStatement::End:
        return statement.a.payload.statement == nullptr || NamesHeader(statement.a.payload.statement);
    default:
        return true;
    }
}

// A symbol or statement operand whose index named nothing.
bool OperandResolved(const DurvValue &cell) {
    if (!DurvValue::IsValueKind(cell.kind))
        return true;
    if (cell.type == DurvValue::TypeSymbol)
        return cell.payload.symbol != nullptr;
    if (cell.type == DurvValue::TypeResult)
        return cell.payload.statement != nullptr;
    return true;
}

} // namespace

void InstallCodeStoreHooks() {
    DurvHooks &hooks = TheDurvHooks();
    hooks.saveSlot = SaveSlot;
    hooks.restoreSlot = RestoreSlot;
    hooks.remapSlot = RemapSlot;
    hooks.destroySlot = DestroySlot;
    // IndexOf takes a ListNode, so a lambda adapts it to the hook's DurvStatement parameter.
    hooks.statementIndex = [](const DurvStatement *statement) { return IndexOf(statement); };
    hooks.statementAt = StatementAt;
}

// Kinds with slots of their own get three consecutive numbers, so a Call has 7, 8 and 9. The other
// kinds get 0 for all three cells, which then hold ordinary values.
void DurvStatement::SlotKinds(int32_t statementKind, int32_t &a, int32_t &b, int32_t &c) {
    int32_t first = 0;
    switch (statementKind) {
    case End:
        first = 1;
        break;
    case Header:
        first = 4;
        break;
    case Call:
        first = 7;
        break;
    case Jump:
        first = 10;
        break;
    case CommandBlock:
        first = 16;
        break;
    }
    a = first;
    b = first ? first + 1 : 0;
    c = first ? first + 2 : 0;
}

DurvStatement::DurvStatement(int32_t statementKind) : kind(statementKind) {
    SlotKinds(kind, a.kind, b.kind, c.kind);
}

// Hides ListNode::Next and turns the list's end, which is not a node, into null, so callers can
// loop until null.
DurvStatement *DurvStatement::Next() const {
    ListNode *next = ListNode::Next();
    return next->IsNode() ? static_cast<DurvStatement *>(next) : nullptr;
}

// The three cells change together from slot kinds 10 to 12 to 13 to 15, which CellKindsFit also
// accepts for a jump. With max 2 the table has three entries, for selectors 0, 1 and 2.
void DurvStatement::MakeTableJump(int32_t max, DurvStatement *defaultTarget) {
    a.kind = 13;
    b.SetInt(0);
    b.kind = 14;
    b.link = new DurvJumpTable{std::vector<DurvStatement *>(std::size_t(max) + 1, defaultTarget), {}};
    b.payload.statement = defaultTarget;
    c.kind = 15;
    c.link = nullptr;
    c.payload.i = Table;
    c.type = max;
}

void DurvStatement::AppendLine(const String &text) {
    DurvCommandLine *line = new DurvCommandLine{text, nullptr};
    // Cell a holds the first line and cell b the last, so appending does not walk the chain. Both
    // are null in an empty block.
    if (auto *last = static_cast<DurvCommandLine *>(b.payload.pointer))
        last->next = line;
    else
        a.payload.pointer = line;
    b.payload.pointer = line;
}

void DurvStatement::Save(File &stream) {
    stream.WriteI32(kind);
    stream.WriteI32(count);
    a.Save(stream);
    b.Save(stream);
    c.Save(stream);
    // The table follows the three cells without a count: its length is max + 1, and max has been
    // written with cell c. The default target comes last.
    if (const DurvJumpTable *table = b.kind == 14 ? JumpTable() : nullptr) {
        for (const DurvStatement *target : table->targets)
            stream.WriteI32(IndexOf(target));
        stream.WriteI32(IndexOf(DefaultTarget()));
    }
}

void DurvStatement::Restore(File &stream) {
    kind = stream.ReadI32();
    count = stream.ReadI32();
    a.Restore(stream);
    b.Restore(stream);
    c.Restore(stream);
    if (!KnownKind(kind) || !CellKindsFit(*this) || !FieldsInRange(*this) || !OperandInItsTable(a) ||
        !OperandInItsTable(b) || !OperandInItsTable(c)) {
        // The cells are set to integer 0 before the throw, so the rejected statement keeps no
        // index from the file where a pointer is expected.
        a.SetInt(0);
        b.SetInt(0);
        c.SetInt(0);
        throw File::ReadExcept(stream);
    }
    // Only the chain itself is in the file, so the pointer to its last line is found again by
    // walking; AppendLine depends on it.
    if (a.kind == 16) {
        DurvCommandLine *last = FirstLine();
        while (last && last->next)
            last = last->next;
        b.payload.pointer = last;
    }
    if (b.kind == 14) {
        // The limit is tested before the allocation, so a table has 1 to 256 entries whatever
        // number the file holds.
        const int32_t max = c.type;
        if (max < 0 || max > 255)
            throw MemExcept();
        auto *table = new DurvJumpTable{std::vector<DurvStatement *>(std::size_t(max) + 1, nullptr), {}};
        b.link = table;
        for (int32_t n = 0; n <= max; ++n)
            table->savedIndices.push_back(stream.ReadI32());
        // The default target's index waits in the payload of cell b until Relink.
        b.payload.i = stream.ReadI32();
    }
}

void DurvStatement::Relink() {
    // All three cells are remapped before the checks, which look at the resulting pointers.
    a.Remap();
    b.Remap();
    c.Remap();
    if (!OperandResolved(a) || !OperandResolved(b) || !OperandResolved(c) || !LinksFit(*this))
        throw DurvExcept(DurvTexts::RemapFailed);
    if (DurvJumpTable *table = b.kind == 14 ? JumpTable() : nullptr) {
        // Entry n of the saved indices belongs to selector n. The list is emptied once its entries
        // have become pointers.
        for (std::size_t n = 0; n < table->savedIndices.size(); ++n)
            table->targets[n] = StatementAt(table->savedIndices[n]);
        table->savedIndices.clear();
        b.payload.statement = StatementAt(b.payload.i);
    }
}
