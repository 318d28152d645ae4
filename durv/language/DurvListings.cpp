/*
 * Prints the inner state of the DURV processor for a user at the console: symbols, compiled code,
 * jump tables, durvcall points, memory blocks, or the value of one symbol. PrintDurvListing picks
 * one of the listing helpers by number and runs it inside a pagination scope; PrintSymbolValue
 * evaluates a symbol first and then prints it as a scalar or an array. The listings walk the live
 * lists of TheDurvState() and only read them. Nodes are identified by the low 32 bits of their
 * address, so a target in the jump table listing can be looked up in the code listing.
 */
#include "durv/language/DurvListings.h"

#include <cstdint>
#include <iomanip>
#include <ios>
#include <ostream>
#include <vector>

#include "durv/DurvProcessor.h"
#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvMemoryBlock.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/DurvcallEntry.h"
#include "durv/runtime/Symbol.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"

namespace DurvListingKeywords {
const Keyword Durv("durv", "DURV Keywords");
const Keyword Code("-p", "DURV Keywords");
const Keyword Symbols("-s", "DURV Keywords");
const Keyword Tables("-t", "DURV Keywords");
const Keyword Durvcalls("durvcall", "DURV Keywords");
const Keyword Memory("-m", "DURV Keywords");
} // namespace DurvListingKeywords

namespace {

const DurvGeneralMessage SymbolHeader("                     Value   Name\n"
                                      "                     -----   ----\n");
const DurvGeneralMessage DurvcallHeader("  DURVcall number     function name\n"
                                        "  ---------------     -------------\n");
const DurvGeneralMessage StringMark("- string -");
const DurvGeneralMessage ArrayMark("- array -");
const DurvGeneralMessage SharedMark(" (shared)");
const DurvGeneralMessage TableMark(" Table ");
const DurvGeneralMessage ArrayDimensions(" array of dimension(s)");
const DurvGeneralMessage PointerMark("(pointer)");
const DurvGeneralMessage PointerOf(" pointer)");

// The order is tied to the indices in FunctionLabel; entry 0 is also its fallback.
const DurvGeneralMessage FunctionLabels[] = {
    DurvGeneralMessage("(function)"),  DurvGeneralMessage("(WS func.)"), DurvGeneralMessage("(PI func.)"),
    DurvGeneralMessage("(RE func.)"),  DurvGeneralMessage("(MC func.)"), DurvGeneralMessage("(VPI func.)"),
    DurvGeneralMessage("(VIS func.)"),
};

// Indexed by DurvStatement::Kind, so the order must follow that enum. Entry 6 has no enumerator
// but must stay, or Move (7) and every later kind would show its neighbour's mnemonic.
const char *const Mnemonics[] = {"NOOP", ".EXP", ".DIV", ".MUL", ".SUB", ".ADD", ".NEG",
                                 ".MOV", ".END", "HEAD", ".JSR", ".JMP", ".COM"};

// Listings show addresses and payloads as 32-bit hexadecimal words.
uint32_t Word(const void *address) { return uint32_t(reinterpret_cast<uintptr_t>(address)); }

// The width holds for this one word only, while the number base would stick to the stream;
// switching back to decimal keeps later counts and dimensions readable. Width 0 prints the word
// without padding.
std::ostream &Hex(std::ostream &out, int width, uint32_t word) {
    return out << std::hex << std::setw(width) << word << std::dec;
}

// The function kinds skip 3, so they cannot index the label array directly and are mapped one by
// one.
const Message &FunctionLabel(int32_t kind) {
    switch (kind) {
    case DurvStatement::WhileStepping:
        return FunctionLabels[1];
    case DurvStatement::PlotItem:
        return FunctionLabels[2];
    case DurvStatement::RangeElement:
        return FunctionLabels[3];
    case DurvStatement::MasterControl:
        return FunctionLabels[4];
    case DurvStatement::VisPlotItem:
        return FunctionLabels[5];
    case DurvStatement::VisItem:
        return FunctionLabels[6];
    default:
        return FunctionLabels[0];
    }
}

// The width of 12 is used up by the first item inserted, so each case must insert its value before
// anything else. A float 1.5 becomes 1.5000e+00, ten characters after two blanks.
void ListValueField(std::ostream &out, const DurvValue &value) {
    out << std::setw(12);
    switch (value.type) {
    case DurvValue::TypeInt:
        out << value.payload.i;
        break;
    case DurvValue::TypeFloat:
        out << std::scientific << std::setprecision(4) << value.payload.f << std::defaultfloat;
        break;
    case DurvValue::TypeString:
        out << StringMark.Text();
        break;
    case DurvValue::TypePointer:
        out << std::hex << Word(value.payload.pointer) << std::dec;
        break;
    default:
        out << ArrayMark.Text();
        break;
    }
}

void ListSymbols(Console &console) {
    console << SymbolHeader.Text();
    for (Symbol *s = TheDurvState().symbols.First(); s; s = s->Next()) {
        console << "  ";
        const char *typeName =
            s->value.type == DurvValue::TypePointer ? DurvObjectTypeName(s->value.kind) : "";
        // A function that holds an array gets no function label, because the array's dimensions
        // are shown after its name instead. The type name in parentheses and the blank filler both
        // take ten columns, which keeps the value column in line.
        if (s->code && !s->HoldsArray())
            console << FunctionLabel(s->FunctionKind()).Text();
        else if (typeName[0])
            console << "(" << std::setw(8) << typeName << ")";
        else
            console << "          ";
        console << "  ";
        ListValueField(console, s->value);
        console << "  " << s->name.Text();
        // Dimension sizes follow the name directly, so a 3 by 4 array called m is listed as
        // m(3,4).
        if (s->HoldsArray()) {
            const DurvArray &array = *s->value.payload.array;
            console << "(";
            for (int32_t d = 0; d < array.Dimensions(); ++d)
                console << (d ? "," : "") << array.DimSize(d);
            console << ")";
        }
        if (s->shared)
            console << SharedMark.Text();
        console << '\n';
    }
}

// The casts to 32 bits make a negative type or integer appear in two's complement, -1 as ffffffff,
// and cut a wider payload to its low word.
void ListCell(std::ostream &out, const DurvValue &cell) {
    Hex(out, 9, uint32_t(cell.type));
    Hex(out, 10, uint32_t(cell.payload.bits));
}

void ListCode(Console &console) {
    for (DurvStatement *s = TheDurvState().code.First(); s; s = s->Next()) {
        Hex(console, 10, Word(s));
        // The range test keeps a kind outside 0 to 12 from indexing past the mnemonics; such a
        // statement is still listed, with question marks.
        console << ' '
                << (s->kind >= 0 && s->kind <= DurvStatement::CommandBlock ? Mnemonics[s->kind] : "????");
        ListCell(console, s->a);
        ListCell(console, s->b);
        ListCell(console, s->c);
        console << std::setw(3) << s->count << '\n';
        if (s->kind != DurvStatement::CommandBlock)
            continue;
        // Only a command block keeps a line chain in its first cell. In other statements that
        // payload means something else, so the kind test above must come before FirstLine.
        for (const DurvCommandLine *line = s->FirstLine(); line; line = line->next) {
            Hex(console, 7, Word(line));
            console << ' ' << line->text.Text() << '\n';
        }
    }
}

// Shows the raw fields of each symbol, without interpreting the payload by its type as ListSymbols
// does. A symbol without code shows 0 in the second column.
void ListSymbolDetails(Console &console) {
    for (Symbol *s = TheDurvState().symbols.First(); s; s = s->Next()) {
        Hex(console, 10, Word(s));
        Hex(console, 10, Word(s->code));
        console << std::setw(5) << s->value.kind << std::setw(5) << s->value.type;
        Hex(console, 10, uint32_t(s->value.payload.bits));
        console << ' ' << s->name.Text() << '\n';
    }
}

void ListJumpTables(Console &console) {
    for (DurvStatement *s = TheDurvState().code.First(); s; s = s->Next()) {
        // JumpTable() just casts the link of cell b, so it may be followed only after both tests
        // have shown that the statement is a table jump.
        if (s->kind != DurvStatement::Jump || s->Code() != DurvStatement::Table)
            continue;
        console << TableMark.Text();
        Hex(console, 0, Word(s)) << '\n';
        // Targets are printed in selector order: the first line under the table's address is
        // selector 0, the last is the table's maximum.
        for (DurvStatement *target : s->JumpTable()->targets) {
            console << "     ";
            Hex(console, 0, Word(target)) << '\n';
        }
    }
}

void ListDurvcalls(Console &console) {
    DurvState &state = TheDurvState();
    // The heading is held back until some list is known to have an entry, so with no durvcalls set
    // nothing is printed.
    bool any = false;
    for (const DurvcallList &list : state.durvcalls)
        any = any || list.Count() > 0;
    if (!any)
        return;
    console << DurvcallHeader.Text();
    for (int n = 0; n < DurvState::DurvcallPoints; ++n) {
        // The walk ends at the first link that is not a node. Testing IsNode() on Head() as well
        // makes an empty list print nothing.
        for (ListNode *node = state.durvcalls[n].Head(); node->IsNode(); node = node->Next()) {
            const DurvStatement *header = static_cast<DurvcallEntry *>(node)->header;
            // One blank, three digits and 18 blanks put the name at column 22, under the heading's
            // second title. An entry without a header or function symbol keeps its row, with an
            // empty name.
            console << ' ' << std::setw(3) << n << String(' ', 18).Text()
                    << (header && header->FunctionSymbol() ? header->FunctionSymbol()->name.Text() : "")
                    << '\n';
        }
    }
}

void ListMemoryBlocks(Console &console) {
    for (ListNode *node = TheDurvState().memoryBlocks.Head(); node->IsNode(); node = node->Next()) {
        console << ' ';
        Hex(console, 0, Word(node));
        console << ' ' << static_cast<DurvMemoryBlock *>(node)->Count() << '\n';
    }
}

// Prints a value in full, with 12 decimals for floats and strings unquoted. Types without a case
// here are left to the value's own Print.
void PrintScalar(std::ostream &out, const DurvValue &value) {
    switch (value.type) {
    case DurvValue::TypeInt:
        out << value.payload.i;
        break;
    case DurvValue::TypeFloat:
        out << std::scientific << std::setprecision(12) << value.payload.f << std::defaultfloat;
        break;
    case DurvValue::TypeString:
        out << value.Text().Text();
        break;
    case DurvValue::TypePointer:
        out << std::hex << std::setw(8) << Word(value.payload.pointer) << std::dec << " ("
            << DurvObjectTypeName(value.kind) << PointerOf.Text();
        break;
    default:
        value.Print(out);
        break;
    }
}

// Differs from PrintScalar for two types: strings are quoted, and pointers carry a general mark
// instead of their object type.
void PrintElement(std::ostream &out, const DurvValue &value) {
    if (value.type == DurvValue::TypeString)
        out << "'" << value.Text().Text() << "'";
    else if (value.type == DurvValue::TypePointer)
        out << std::hex << std::setw(8) << Word(value.payload.pointer) << std::dec << ' '
            << PointerMark.Text();
    else
        PrintScalar(out, value);
}

void PrintArray(Symbol &symbol, Command &command, Console &console) {
    DurvArray &array = *symbol.value.payload.array;
    std::vector<int32_t> indices;
    bool inRange = true;
    // Reads at most one index per dimension and stops at the first that cannot be read. An index
    // out of range is only noted, so the remaining ones are still taken from the command.
    for (int32_t d = 0; d < array.Dimensions(); ++d) {
        int32_t index = 0;
        if (command.GetInt(&index) != ReadOk)
            break;
        indices.push_back(index);
        inRange = inRange && index >= 1 && index <= array.DimSize(d);
    }
    console << symbol.name.Text();
    // An element is shown only when every dimension has a valid index. For a 3 by 4 array, 2 3
    // prints the element at zero-based {1, 2}, while 2 alone or 4 1 prints the dimensions (3,4).
    if (inRange && int32_t(indices.size()) == array.Dimensions()) {
        std::vector<int32_t> zeroBased;
        console << "(";
        for (std::size_t i = 0; i < indices.size(); ++i) {
            console << (i ? "," : "") << indices[i];
            zeroBased.push_back(indices[i] - 1);
        }
        console << ") = ";
        PrintElement(console, array.ElementAt(array.Dimensions(), zeroBased.data()));
    } else {
        console << ": " << ArrayDimensions.Text() << " (";
        for (int32_t d = 0; d < array.Dimensions(); ++d)
            console << (d ? "," : "") << array.DimSize(d);
        console << ")";
    }
    console << '\n';
}

} // namespace

void PrintDurvListing(int which, Console &console) {
    PaginationScope pages(console);
    // The case numbers follow the keyword order, from 1 for "durv" to 6 for "-m", so a keyword
    // added or moved needs the same change here. Another number prints nothing.
    switch (which) {
    case 1:
        ListSymbols(console);
        break;
    case 2:
        ListCode(console);
        break;
    case 3:
        ListSymbolDetails(console);
        break;
    case 4:
        ListJumpTables(console);
        break;
    case 5:
        ListDurvcalls(console);
        break;
    case 6:
        ListMemoryBlocks(console);
        break;
    }
    console.flush();
}

void PrintSymbolValue(Symbol &symbol, Command &command, Console &console) {
    // Evaluation must come before the array test, since running a function can change the value
    // that the test looks at.
    DurvSymbol::Evaluate(&symbol);
    if (symbol.HoldsArray()) {
        PrintArray(symbol, command, console);
        return;
    }
    console << symbol.name.Text() << " = ";
    PrintScalar(console, symbol.value);
    console << '\n';
    console.flush();
}
