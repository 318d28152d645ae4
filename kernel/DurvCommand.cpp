/*
 * Lets a symbol's name stand where a command expects a number, a flag or a text. The number and
 * flag readers try the plain reading first and turn to the symbol only after a bad conversion; the
 * text reader tries the symbol first. All share one lookup object: Find selects the symbol, and
 * the Int, Real or Text call after it reads that one, so nothing may look up another in between.
 */
#include "kernel/DurvCommand.h"

namespace {

CommandSymbolLookup *symbolLookup = nullptr;

} // namespace

// Answers the lookup it replaces, so that a caller can put it back; null turns symbols off.
// Neither is deleted here.
CommandSymbolLookup *DurvCommand::SetSymbolLookup(CommandSymbolLookup *lookup) {
    CommandSymbolLookup *previous = symbolLookup;
    symbolLookup = lookup;
    return previous;
}

CommandSymbolLookup *DurvCommand::FallBackToSymbol(int *position) {
    int &p = PositionRef(position);
    const int start = p;
    String name;
    // The base reader is named outright: the override would already replace a symbol's name by its
    // text.
    if (Command::GetString(&name, nullptr, true, &p) != ReadOk || !symbolLookup ||
        !symbolLookup->Find(name)) {
        p = start;
        return nullptr;
    }
    return symbolLookup;
}

int DurvCommand::GetInt(std::int32_t *value, int *position) {
    const int code = Command::GetInt(value, position);
    if (code != ReadBadConversion)
        return code;
    CommandSymbolLookup *symbol = FallBackToSymbol(position);
    if (!symbol)
        return code;
    *value = symbol->Int();
    return ReadOk;
}

int DurvCommand::GetReal(double *value, int *position) {
    const int code = Command::GetReal(value, position);
    if (code != ReadBadConversion)
        return code;
    CommandSymbolLookup *symbol = FallBackToSymbol(position);
    if (!symbol)
        return code;
    *value = symbol->Real();
    return ReadOk;
}

// A symbol's value of 0 reads as false and any other, such as 0.5, as true.
int DurvCommand::GetBool(bool *value, int *position) {
    const int code = Command::GetBool(value, position);
    if (code != ReadBadConversion)
        return code;
    CommandSymbolLookup *symbol = FallBackToSymbol(position);
    if (!symbol)
        return code;
    *value = symbol->Real() != 0.0;
    return ReadOk;
}

int DurvCommand::GetString(String *value, int *quoted, bool help, int *position) {
    int &p = PositionRef(position);
    if (symbolLookup && !IsMissing(p) && !IsHelpRequest(Token(p)) && symbolLookup->Find(Token(p))) {
        *value = symbolLookup->Text();
        if (quoted)
            *quoted = 2;
        ++p;
        return ReadOk;
    }
    return Command::GetString(value, quoted, help, position);
}
