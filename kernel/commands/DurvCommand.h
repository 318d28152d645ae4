#pragma once

#include "kernel/commands/Command.h"

// What the DURV language offers the command readers. The kernel does not link the language: the
// language installs its lookup when it comes up; until then no token names a symbol.
class CommandSymbolLookup {
public:
    virtual ~CommandSymbolLookup() = default;
    // Finds the symbol a token names (a name with "@" must exist) and makes its value current (a
    // function runs first); false when the token names none.
    virtual bool Find(const String &name) = 0;
    // The value found last, converted; a value of the wrong type raises the DURV conversion error.
    virtual std::int32_t Int() = 0;
    virtual double Real() = 0;
    virtual String Text() = 0;
};

// The program's command line: its readers also accept a DURV symbol where a number, a flag or a
// text is expected.
class DurvCommand : public Command {
public:
    using Command::Command;

    // Installs the lookup (null: none) and answers the one it replaces.
    static CommandSymbolLookup *SetSymbolLookup(CommandSymbolLookup *lookup);

    int GetInt(std::int32_t *value, int *position = nullptr) override;
    int GetReal(double *value, int *position = nullptr) override;
    int GetBool(bool *value, int *position = nullptr) override;
    int GetString(String *value, int *quoted = nullptr, bool help = true, int *position = nullptr) override;

private:
    // A plain reader's code. After its bad conversion the token is read as a text (a help request
    // adds the text help) and looked up as a DURV symbol, whose value converts into the reader's;
    // without one the position steps back and the bad conversion stands.
    template <class T, class Convert>
    int FallBackToSymbol(int code, T *value, int *position, Convert convert);
};
