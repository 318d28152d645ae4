#pragma once

#include "kernel/Command.h"

// The program's command line: its readers also accept a DURV symbol where a number, a flag or a
// text is expected.
class DurvCommand : public Command {
public:
    using Command::Command;

    int GetInt(std::int32_t *value, int *position = nullptr) override;
    int GetReal(double *value, int *position = nullptr) override;
    int GetBool(bool *value, int *position = nullptr) override;

private:
    // After a plain reader's bad conversion: the token is read as a text (a help request adds the
    // text help) and looked up as a DURV symbol; without one the position stays and the bad
    // conversion stands. The symbol table comes with the DURV language: until then no token names
    // a symbol.
    int FallBackToSymbol(int *position);
};
