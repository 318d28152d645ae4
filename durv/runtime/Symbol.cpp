/*
 * Stores DURV's global variables in one table sorted by name, each symbol holding a value and,
 * once defined, the header statement of its function. Lookup walks that table; the Find and Read
 * functions add the rules for the "@" mark, quoting and safe conversion on top of it. A save
 * writes code as a list index. Restore keeps that index, and Relink turns it into a pointer once
 * the code list is back. The restore revision and the function runner are file-wide state, set
 * from outside before they are needed.
 */
#include "durv/runtime/Symbol.h"

#include <cstring>

#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvState.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"

namespace {

constexpr int32_t SharedFlagRevision = 43;

// A variable holds data only; any other type (a symbol, a statement result) would make it refer to
// code or to itself.
bool HoldsData(const DurvValue &value) {
    switch (value.type) {
    case DurvValue::TypeInt:
    case DurvValue::TypeFloat:
    case DurvValue::TypeString:
    case DurvValue::TypePointer:
    case DurvValue::TypeArray:
        return true;
    default:
        return false;
    }
}
// Revision of the files this program writes.
int32_t restoreRevision = SharedFlagRevision;

// Null until the run time sets it; Evaluate does nothing before then.
void (*functionRunner)(Symbol *) = nullptr;

bool SafeConversionOn() {
    const Command *command = Command::Current();
    return command && command->SafeConversion();
}

[[noreturn]] void RaiseNotFound(const char *name) {
    throw DurvExcept(FormatMessageArgs(DurvTexts::SymbolNotFound.Text(), name).Text());
}

// The next token's text, and whether it was quoted; false when there is none.
bool NextToken(Command &command, int *position, String &text, bool &quoted) {
    int quotedFlag = 0;
    if (command.Command::GetString(&text, &quotedFlag, false, position) != ReadOk)
        return false;
    quoted = quotedFlag == 1;
    return true;
}

} // namespace

Symbol::NotFoundExcept::NotFoundExcept(const String &name)
    : TVRExcept(FormatMessageArgs(SymbolNotFoundText().Text(), name.Text())) {}

Symbol::NotFunctionExcept::NotFunctionExcept(const Symbol &symbol)
    : TVRExcept(FormatMessageArgs(SymbolNotFunctionText().Text(), symbol.name.Text())) {}

// The symbol owns its array. The value becomes a plain integer after the delete, so that its own
// destructor, which runs next, does not meet the freed pointer.
Symbol::~Symbol() {
    if (HoldsArray()) {
        delete value.payload.array;
        value.SetInt(0);
    }
}

Symbol *Symbol::Next() const {
    ListNode *next = ListNode::Next();
    return next->IsNode() ? static_cast<Symbol *>(next) : nullptr;
}

int32_t Symbol::FunctionKind() const { return code ? code->FunctionKindOf() : 0; }

// Restore reads these fields in the same order. Code index 0 stands for a symbol without a
// function.
void Symbol::Save(File &stream) {
    value.Save(stream);
    stream.WriteI32(code ? code->Index() : 0);
    WriteStringToStream(stream, name);
    stream.WriteU8(shared);
}

void Symbol::Restore(File &stream) {
    if (HoldsArray())
        delete value.payload.array;
    value.RestoreVariable(stream);
    // The refused value is replaced by the integer 0 before the throw, so the symbol is not left
    // referring to code or to another symbol.
    if (!HoldsData(value)) {
        value.SetInt(0);
        throw File::ReadExcept(stream);
    }
    // Only the index is kept here; Relink looks it up in the code list.
    savedCode = stream.ReadI32();
    ReadStringFromStream(stream, name);
    // A file of revision 42 has no flag byte. Reading one there would take a byte of whatever
    // follows and shift the rest of the restore.
    shared = restoreRevision >= SharedFlagRevision ? stream.ReadU8() : 0;
}

// The code is relinked first. A function's code is its own header: calls and redefinitions take it
// as one and free its statements from there.
void Symbol::Relink() {
    value.Remap();
    code = static_cast<DurvStatement *>(TheDurvState().code.At(static_cast<uint32_t>(savedCode)));
    if (code != nullptr && (code->kind != DurvStatement::Header || code->FunctionSymbol() != this)) {
        // Cleared before the throw, so the symbol keeps no pointer to a statement that is not its
        // own header.
        code = nullptr;
        throw DurvExcept(DurvTexts::RemapFailed);
    }
}

int32_t SymbolRestoreRevision() { return restoreRevision; }

void SetSymbolRestoreRevision(int32_t revision) { restoreRevision = revision; }

void InstallSymbolHooks() {
    DurvHooks &hooks = TheDurvHooks();
    hooks.symbolIndex = [](const Symbol *symbol) { return symbol ? symbol->Index() : 0; };
    hooks.symbolAt = Durv::SymbolAt;
    hooks.symbolValue = [](Symbol *symbol) { return &symbol->value; };
}

Symbol *Durv::LookupSymbol(const char *name, int length, bool create) {
    const String sought(name, unsigned(length));
    SymbolTable &table = TheDurvState().symbols;
    ListNode *node = table.Head();
    // The walk ends at the first name greater than the one sought, which is also where a new
    // symbol belongs. With A and C in the table, B stops at C and is inserted before it; a name
    // greater than all others reaches the end marker and goes last.
    for (; node->IsNode(); node = node->Next()) {
        const int order = static_cast<Symbol *>(node)->name.Compare(sought);
        if (order == 0)
            return static_cast<Symbol *>(node);
        if (order > 0)
            break;
    }
    if (!create)
        return nullptr;
    Symbol *symbol = new Symbol(sought);
    table.InsertBefore(node, symbol);
    return symbol;
}

Symbol *Durv::FindSymbol(const String &name) {
    const char *text = name.Text();
    if (text[0] != '@')
        return LookupSymbol(text, name.Length(), false);
    Symbol *symbol = LookupSymbol(text + 1, name.Length() - 1, false);
    if (!symbol)
        RaiseNotFound(text + 1);
    return symbol;
}

Symbol *Durv::FindCommandSymbol(const String &name) {
    // Null here can also mean that the name was not looked up at all.
    if (name.Text()[0] != '@' && SafeConversionOn())
        return nullptr;
    return FindSymbol(name);
}

// A leading "@" is only dropped here: unlike in FindSymbol, a missing name gives null and does not
// raise.
Symbol *Durv::ReadSymbolToken(Command &command, int *position) {
    String text;
    bool quoted = false;
    if (!NextToken(command, position, text, quoted))
        return nullptr;
    const char *name = text.Text();
    if (name[0] == '@')
        ++name;
    Symbol *symbol = quoted ? nullptr : LookupSymbol(name, int(std::strlen(name)), false);
    // The token is given back so that the caller can read it again as something else.
    if (!symbol)
        command.Back(position);
    return symbol;
}

Symbol *Durv::ReadCommandSymbol(Command &command, int *position) {
    String text;
    bool quoted = false;
    if (!NextToken(command, position, text, quoted))
        return nullptr;
    const bool marked = text.Text()[0] == '@';
    Symbol *symbol = nullptr;
    // The "@" mark overrides both quoting and safe conversion. With safe conversion on, width is
    // given back unread while @width is looked up.
    if (!text.IsEmpty() && (marked || !(quoted || command.SafeConversion()))) {
        const char *name = text.Text() + (marked ? 1 : 0);
        symbol = LookupSymbol(name, int(std::strlen(name)), false);
        if (!symbol && marked)
            RaiseNotFound(name);
    }
    if (!symbol)
        command.Back(position);
    return symbol;
}

Symbol *Durv::SymbolAt(int32_t index) { return static_cast<Symbol *>(TheDurvState().symbols.At(index)); }

void DurvSymbol::Evaluate(Symbol *symbol) {
    if (symbol && symbol->code && functionRunner)
        functionRunner(symbol);
}

void DurvSymbol::SetFunctionRunner(void (*run)(Symbol *symbol)) { functionRunner = run; }
