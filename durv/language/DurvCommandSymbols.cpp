/*
 * Gives the command readers a symbol's value by name: Find looks the symbol up and evaluates it,
 * and must have answered true before Int, Real or Text read the value.
 */
#include "durv/language/DurvCommandSymbols.h"

#include "durv/runtime/Symbol.h"
#include "kernel/commands/DurvCommand.h"

namespace {

constexpr int32_t GeneralRange = 2000000000;

class CommandSymbols : public CommandSymbolLookup {
public:
    bool Find(const String &name) override {
        found_ = Durv::FindCommandSymbol(name);
        if (!found_)
            return false;
        DurvSymbol::Evaluate(found_);
        return true;
    }
    int32_t Int() override { return found_->value.GetIntInRange(-GeneralRange, GeneralRange); }
    double Real() override { return found_->value.GetFloat(); }
    String Text() override { return found_->value.ToString(); }

private:
    // Set by the latest Find; the one installed object serves all lookups.
    Symbol *found_ = nullptr;
};

} // namespace

void InstallCommandSymbols() {
    static CommandSymbols symbols;
    DurvCommand::SetSymbolLookup(&symbols);
}
