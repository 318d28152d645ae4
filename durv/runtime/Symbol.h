#pragma once

#include <cstdint>

#include "durv/runtime/DurvValue.h"
#include "kernel/core/List.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"

class Command;
class DurvStatement;
class File;

// A DURV global variable and, once defined, the function of that name.
class Symbol : public ListNode {
public:
    // "DURV symbol '%1' not found".
    class NotFoundExcept : public TVRExcept {
    public:
        explicit NotFoundExcept(const String &name);
    };
    // "DURV symbol '%1' is not a function".
    class NotFunctionExcept : public TVRExcept {
    public:
        explicit NotFunctionExcept(const Symbol &symbol);
    };

    Symbol() = default;
    explicit Symbol(const String &name) : name(name) {}
    ~Symbol() override;

    void Restore(File &stream) override;
    void Save(File &stream) override;
    void Relink() override;

    // The next symbol of the table, null after the last.
    Symbol *Next() const;
    bool HoldsArray() const { return value.type == DurvValue::TypeArray && value.kind == 0; }
    // The compiled function's kind, 0 for a plain variable.
    int32_t FunctionKind() const;

    DurvValue value;
    String name;
    DurvStatement *code = nullptr;
    uint8_t shared = 0;

private:
    int32_t savedCode = 0;
};

// The format revision of the save file being read; the shared flag is in files from revision 43.
int32_t SymbolRestoreRevision();
void SetSymbolRestoreRevision(int32_t revision);

// The hooks that save symbol references as list indices and read a symbol's value.
void InstallSymbolHooks();

namespace Durv {

// Finds a name in the sorted table; when missing and `create` is set, inserts a new symbol in order.
Symbol *LookupSymbol(const char *name, int length, bool create);
// A leading "@" makes the symbol required (DurvExcept when missing); never creates.
Symbol *FindSymbol(const String &name);
// As FindSymbol, but a plain name is not looked up while safe conversion is on.
Symbol *FindCommandSymbol(const String &name);
// The next token as a symbol; a quoted token or a name that is no symbol is given back (null).
Symbol *ReadSymbolToken(Command &command, int *position = nullptr);
// As ReadSymbolToken, but only a missing "@" name raises; plain names are given back while safe
// conversion is on.
Symbol *ReadCommandSymbol(Command &command, int *position = nullptr);
Symbol *SymbolAt(int32_t index);

} // namespace Durv

namespace DurvSymbol {

// Runs the symbol's function, if it has one, so that its value is current.
void Evaluate(Symbol *symbol);
// The runner of compiled functions, set by the run time.
void SetFunctionRunner(void (*run)(Symbol *symbol));

} // namespace DurvSymbol
