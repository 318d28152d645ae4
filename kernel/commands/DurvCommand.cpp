/*
 * Lets a symbol stand where the command line expects a number, a flag or a text. Numbers and flags
 * try the plain reader first and look the token up only after a bad conversion, so a literal wins
 * over a symbol. Texts are looked up first, so there the symbol wins over the plain word. All the
 * readers share one lookup, whose Find must succeed before its value is taken.
 */
#include "kernel/commands/DurvCommand.h"

#include <cmath>

namespace {

CommandSymbolLookup *symbolLookup = nullptr;

} // namespace

CommandSymbolLookup *DurvCommand::SetSymbolLookup(CommandSymbolLookup *lookup) {
    CommandSymbolLookup *previous = symbolLookup;
    symbolLookup = lookup;
    return previous;
}

template <class T, class Convert>
int DurvCommand::FallBackToSymbol(int code, T *value, int *position, Convert convert) {
    if (code != ReadBadConversion)
        return code;
    int &p = PositionRef(position);
    const int start = p;
    String name;
    // The qualified call yields the token's own text; the override would put a symbol's value in
    // its place, and that value would then be looked up as a name.
    if (Command::GetString(&name, nullptr, true, &p) != ReadOk || !symbolLookup ||
        !symbolLookup->Find(name)) {
        p = start;
        return code;
    }
    *value = convert(*symbolLookup);
    return ReadOk;
}

int DurvCommand::GetInt(std::int32_t *value, int *position) {
    return FallBackToSymbol(Command::GetInt(value, position), value, position,
                            [](CommandSymbolLookup &symbol) { return symbol.Int(); });
}

int DurvCommand::GetReal(double *value, int *position) {
    const int start = PositionRef(position);
    // Read into a local, so that the caller's value stays untouched when the result is rejected as
    // not finite.
    double read = 0.0;
    const int code = FallBackToSymbol(Command::GetReal(&read, position), &read, position,
                                      [](CommandSymbolLookup &symbol) { return symbol.Real(); });
    if (code != ReadOk)
        return code;
    // A symbol's value that overflowed is no more a number than the word "1e400".
    if (!std::isfinite(read)) {
        PositionRef(position) = start;
        return ReadBadConversion;
    }
    *value = read;
    return ReadOk;
}

int DurvCommand::GetBool(bool *value, int *position) {
    return FallBackToSymbol(Command::GetBool(value, position), value, position,
                            [](CommandSymbolLookup &symbol) { return symbol.Real() != 0.0; });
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
