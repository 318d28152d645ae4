#pragma once

#include "durv/histories/History.h"

class Symbol;

// The history of a DURV variable, or of a function's value (run at each sample).
class DurvHistory : public History {
public:
    static constexpr std::int32_t Type = 1;

    explicit DurvHistory(bool prototype = false) : History(prototype) { SetSymbol(nullptr); }
    explicit DurvHistory(Symbol *symbol) { SetSymbol(symbol); }

    std::int32_t TypeId() override { return Type; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    void Relink() override;

    // Raises the value reader's DurvExcept when the symbol holds no number.
    double Value() override;
    // The next token names an existing DURV symbol.
    History *Create(Command &command, Console &console) override;
    History *Clone() override { return new DurvHistory(); }

    Symbol *GetSymbol() const { return symbol_; }

private:
    // Also names the history after the symbol.
    void SetSymbol(Symbol *symbol);

    Symbol *symbol_ = nullptr;
    std::int32_t savedSymbol_ = 0;
};

// Registers the DURV history's prototype once; the program registers it before the model's
// history prototypes, so that a definition is tried as a DURV symbol first.
void RegisterDurvHistoryPrototype();
