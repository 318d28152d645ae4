/*
 * Connects the DURV language to the command line and to saved models. Command handlers read tokens
 * and turn them into a function definition, a symbol evaluation, an assignment, a change to a
 * durvcall list or a listing. They share the single state behind TheDurvState, which Save and
 * Restore pass through a file in one fixed order. The newest processor registers itself as the
 * instance through which the run time's hooks reach it.
 */
#include "durv/DurvProcessor.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "durv/language/DurvCommandSymbols.h"
#include "durv/language/DurvCompiler.h"
#include "durv/language/DurvListings.h"
#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvIntrinsic.h"
#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/DurvValue.h"
#include "durv/runtime/DurvcallEntry.h"
#include "durv/runtime/Symbol.h"
#include "kernel/app/SaveHeader.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"

namespace {

const Keyword DefineKeyword("define", "DURV Keywords");
const Keyword DurvcallKeyword("durvcall", "DURV Keywords");
const Keyword CheckKeyword("check", "DURV Keywords");
const Keyword RemoveKeyword("remove", "DURV Keywords");
const DurvGeneralMessage CheckingTurned(" DURV run-time checking turned %1");
const DurvErrorMessage OverwriteArrayBase("Cannot overwrite base of array");

// An index into the state's options, which are saved by position; moving it would change what
// existing files mean.
constexpr int CheckingOption = 2;

// Not owned: the constructor sets it, and the destructor clears it.
DurvProcessor *instance = nullptr;

bool Abbreviates(const Message &keyword, const String &token) {
    return String(keyword).CompareAbbrev(token) == 0;
}

// The symbol a "set" or "print" keyword names: "@" names first, then plain ones.
Symbol *ReadNamedSymbol(Command &command) {
    Symbol *symbol = Durv::ReadCommandSymbol(command);
    return symbol ? symbol : Durv::ReadSymbolToken(command);
}

// A text of digits, signs and blanks is an integer; ".", "e" or "E" make it a float, which must be
// one whole number. Anything else, or a number out of range, is a bad conversion.
bool ParseNumber(const String &text, DurvValue &value) {
    bool isFloat = false;
    for (const char *c = text.Text(); *c; ++c) {
        if (*c == '.' || *c == 'e' || *c == 'E')
            isFloat = true;
        else if (!std::strchr("0123456789+- ", *c))
            return false;
    }
    if (isFloat) {
        double x = 0.0;
        if (!text.ToFiniteReal(x))
            return false;
        value.SetFloat(x);
        return true;
    }
    // strtol reports overflow only through errno, so that is cleared first. The explicit limits
    // matter where long has 64 bits: 3000000000 parses there but is refused here. A text without a
    // number, such as "-", leaves `end` at the start.
    char *end = nullptr;
    errno = 0;
    const long n = std::strtol(text.Text(), &end, 10);
    if (end == text.Text() || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return false;
    value.SetInt(int32_t(n));
    return true;
}

} // namespace

DurvProcessor::DurvProcessor() {
    instance = this;
    // The bare call makes sure the state exists before the command symbols are installed.
    TheDurvState();
    InstallCommandSymbols();
    DurvHooks &hooks = TheDurvHooks();
    // Looks `instance` up at each call instead of capturing this processor, so the hook follows a
    // newer one and answers false when there is none.
    hooks.resolveObject = [](DurvValue &value) { return instance && instance->ResolveObject(value); };
    hooks.objectTypeName = DurvObjectTypeName;
}

DurvProcessor::~DurvProcessor() {
    // Destroying an older processor must not unregister a newer one.
    if (instance == this)
        instance = nullptr;
}

DurvProcessor *DurvProcessor::Instance() { return instance; }

const char *DurvObjectTypeName(int32_t kind) {
    if (instance)
        return instance->ObjectTypeName(kind);
    return kind == DurvValue::KindMemory ? "Memory" : "";
}

bool DurvRunTimeChecking() { return TheDurvState().options[CheckingOption] != 0; }

bool DurvProcessor::ResolveObject(DurvValue &) { return false; }

const char *DurvProcessor::ObjectTypeName(int32_t kind) {
    return kind == DurvValue::KindMemory ? "Memory" : "";
}

// Goes beyond the run time's own initialisation: memory blocks and durvcall lists are emptied and
// every option is zeroed, which leaves run-time checking off.
void DurvProcessor::Initialise(int, char **) {
    DurvState &state = TheDurvState();
    Durv::InitialiseRunTime();
    state.memoryBlocks.Clear();
    for (std::uint8_t &option : state.options)
        option = 0;
    for (DurvcallList &list : state.durvcalls)
        list.Clear();
}

void DurvProcessor::Reset() {
    TheDurvState().Clear();
    ResetIntrinsics();
}

int DurvProcessor::ProcessCommand(Command &command, InputStack &, Console &) {
    if (command.TokenCount() == 0)
        return ReadUnrecognized;
    // Tested before symbols, so a first word that matches "define" is never taken for one. The
    // compiler expects to start at the function's name, token 1.
    if (Abbreviates(DefineKeyword, command.Token(0))) {
        command.SetPosition(1);
        DurvCompileFunction(command);
        return ReadOk;
    }
    command.SetPosition(0);
    Symbol *symbol = Durv::ReadSymbolToken(command);
    if (!symbol)
        return ReadUnrecognized;
    // Evaluated for its effect only; the value is not printed.
    DurvSymbol::Evaluate(symbol);
    return ReadOk;
}

int DurvProcessor::SetCommand(Command &command, InputStack &, Console &console) {
    if (!command.HasMore())
        return ReadMissing;
    if (Abbreviates(DurvcallKeyword, command.Token())) {
        command.Skip();
        SetDurvcall(command, console);
        return ReadOk;
    }
    Symbol *symbol = ReadNamedSymbol(command);
    if (!symbol)
        return ReadUnrecognized;
    SetSymbol(*symbol, command);
    return ReadOk;
}

// Takes either "check" with a switch, or a point number, an optional "remove" and a function name.
// The steps rely on DurvError not returning: `symbol->code` is read straight after the null test.
void DurvProcessor::SetDurvcall(Command &command, Console &console) {
    DurvState &state = TheDurvState();
    if (command.HasMore() && Abbreviates(CheckKeyword, command.Token())) {
        command.Skip();
        const bool on = command.Bool();
        state.options[CheckingOption] = on;
        console << FormatMessageArgs(CheckingTurned.Text(), OnOffText(on).Text()) << '\n';
        return;
    }
    // Valid points run from 0 to DurvcallPoints - 1.
    int32_t n = -1;
    if (command.GetInt(&n) != ReadOk || n < 0 || n >= DurvState::DurvcallPoints)
        DurvError(41, 0);
    const bool remove = command.HasMore() && Abbreviates(RemoveKeyword, command.Token());
    if (remove)
        command.Skip();
    Symbol *symbol = Durv::ReadSymbolToken(command);
    if (!symbol)
        DurvError(17, 0);
    if (!symbol->code)
        DurvError(12, 0);
    DurvStatement *header = symbol->code;
    DurvcallList &list = state.durvcalls[n];
    if (remove) {
        // Removes only the first match. The loop must stop there, since its step would read the
        // deleted node.
        for (ListNode *node = list.Head(); node->IsNode(); node = node->Next()) {
            if (static_cast<DurvcallEntry *>(node)->header == header) {
                delete list.Remove(node);
                if (n != 0 || header->FunctionKindOf() == DurvStatement::WhileStepping)
                    header->SetFunctionKind(DurvStatement::Function);
                break;
            }
        }
        return;
    }
    // A function already marked WhileStepping may be attached again; one of any other special kind
    // is refused.
    const int32_t kind = header->FunctionKindOf();
    if (kind != DurvStatement::Function && kind != DurvStatement::WhileStepping)
        DurvError(54, 0);
    // New entries go in front: attaching f and then g leaves the list as g, f.
    list.Prepend(new DurvcallEntry(header));
}

void DurvProcessor::SetSymbol(Symbol &symbol, Command &command) {
    if (symbol.HoldsArray())
        throw DurvExcept(OverwriteArrayBase);
    // A word that reads as a symbol copies that symbol's value; only otherwise is the input taken
    // as text or a number.
    if (Symbol *source = Durv::ReadSymbolToken(command)) {
        DurvSymbol::Evaluate(source);
        symbol.value.Assign(source->value);
        return;
    }
    // Kept from before the token is consumed, so that a conversion error can point at it.
    const int position = command.Position();
    String text;
    int quoted = 0;
    // The qualified name calls Command's own GetString even if a derived class overrides it. If
    // nothing can be read, the symbol keeps its value.
    if (command.Command::GetString(&text, &quoted, false) != ReadOk)
        return;
    // ParseNumber writes only on success, so after a failed conversion such as 12abc the symbol
    // holds integer 0.
    symbol.value.SetInt(0);
    // Quotes keep digits as text: a quoted 12 is stored as a string, not a number.
    if (quoted == 1) {
        symbol.value.SetString(text);
        return;
    }
    if (!ParseNumber(text, symbol.value))
        throw ConvertExcept(position, command.Token(position));
}

int DurvProcessor::PrintCommand(Command &command, InputStack &, Console &console) {
    // The position matched is handed straight to PrintDurvListing, so the order here must agree
    // with the numbering it expects. The null pointer ends the list.
    static const Message *const keywords[] = {&DurvListingKeywords::Durv,
                                              &DurvListingKeywords::Code,
                                              &DurvListingKeywords::Symbols,
                                              &DurvListingKeywords::Tables,
                                              &DurvListingKeywords::Durvcalls,
                                              &DurvListingKeywords::Memory,
                                              nullptr};
    int which = 0;
    const int code = command.MatchKeywordList(keywords, &which);
    // Only missing input ends the command here; a word that is no listing keyword is tried as a
    // symbol below.
    if (code == ReadMissing)
        return code;
    if (code == ReadOk) {
        PrintDurvListing(which, console);
        return ReadOk;
    }
    Symbol *symbol = ReadNamedSymbol(command);
    if (!symbol)
        return ReadUnrecognized;
    PrintSymbolValue(*symbol, command, console);
    return ReadOk;
}

// No tags are written here between the parts, so this order is the file layout and Restore must
// match it. Options take one byte each.
void DurvProcessor::Save(File &stream) {
    DurvState &state = TheDurvState();
    state.code.Save(stream);
    state.symbols.Save(stream);
    for (DurvcallList &list : state.durvcalls)
        list.Save(stream);
    state.memoryBlocks.Save(stream);
    for (std::uint8_t option : state.options)
        stream.WriteU8(option);
}

void DurvProcessor::Restore(File &stream) {
    DurvState &state = TheDurvState();
    // Must come before the symbols are read, so that they are restored by the revision of the file
    // at hand.
    SetSymbolRestoreRevision(RestoredHeader().revision);
    state.code.Restore(stream);
    state.symbols.Restore(stream);
    for (DurvcallList &list : state.durvcalls)
        list.Restore(stream);
    state.memoryBlocks.Restore(stream);
    for (std::uint8_t &option : state.options)
        option = stream.ReadU8();
}

// Covers the same lists as Restore; the options are plain bytes and need no relinking.
void DurvProcessor::Relink() {
    DurvState &state = TheDurvState();
    state.code.RelinkAll();
    state.symbols.RelinkAll();
    for (DurvcallList &list : state.durvcalls)
        list.RelinkAll();
    state.memoryBlocks.RelinkAll();
}
