/*
 * Ties a history to a DURV symbol, by pointer while running and by list index in the save file.
 * Restore merely keeps the index; Relink turns it into the pointer, so it has to run before
 * sampling. Until then a restored history has no symbol and its value is 0.
 */
#include "durv/histories/DurvHistory.h"

#include "durv/runtime/Symbol.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"

namespace {
const DurvGeneralMessage FunctionSuffix(" (DURV Function)");
const DurvGeneralMessage SymbolSuffix(" (DURV Symbol)");
const DurvGeneralMessage NullSymbolName("Null DURV Symbol");
} // namespace

void DurvHistory::SetSymbol(Symbol *symbol) {
    symbol_ = symbol;
    if (symbol == nullptr) {
        name = String(NullSymbolName.Text());
        return;
    }
    name = symbol->name;
    name.Append(String(symbol->code != nullptr ? FunctionSuffix.Text() : SymbolSuffix.Text()));
}

void DurvHistory::Save(File &stream) {
    History::Save(stream);
    stream.WriteI32(symbol_ != nullptr ? symbol_->Index() : 0);
}

void DurvHistory::Restore(File &stream) {
    History::Restore(stream);
    savedSymbol_ = stream.ReadI32();
}

// Goes round SetSymbol, so the restored name, which a rename may have changed, is kept.
void DurvHistory::Relink() { symbol_ = Durv::SymbolAt(savedSymbol_); }

double DurvHistory::Value() {
    if (symbol_ == nullptr)
        return 0.0;
    // Evaluates before reading, so that the value is current.
    DurvSymbol::Evaluate(symbol_);
    return symbol_->value.GetFloat();
}

History *DurvHistory::Create(Command &command, Console &) {
    Symbol *symbol = Durv::ReadSymbolToken(command);
    return symbol != nullptr ? new DurvHistory(symbol) : nullptr;
}

void RegisterDurvHistoryPrototype() { static DurvHistory prototype(true); }
