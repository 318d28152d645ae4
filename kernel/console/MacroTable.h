#pragma once

#include "kernel/core/String.h"

#include <cstdint>
#include <map>

class Console;
class File;

// The macros, name to text, ordered by the String comparison (letter case per CaseSensitive):
// that order is the order of the listing and of the save file. A text is kept as it was given.
class MacroTable {
public:
    // The macro text of a token, or null when the token names no macro. A leading "#" forces the
    // lookup, also under safe conversion, and raises "Macro %1 not found" for an unknown name.
    const String *Lookup(const String &token) const;
    // An empty name does nothing; an empty text deletes the macro. Redefining keeps the first name.
    void Define(const String &name, const String &text);
    // A name that is not defined is no error.
    void Delete(const String &name);
    // Removes every macro and clears the safe-conversion flag.
    void Clear();
    bool SafeConversion() const { return safeConversion_; }
    void SetSafeConversion(bool on) { safeConversion_ = on; }
    int Count() const { return static_cast<int>(macros_.size()); }

    // i32 count, then name and text of each macro as Strings. Restore keeps the flag.
    void Save(File &stream) const;
    void Restore(File &stream);
    void List(Console &console) const;

private:
    struct NameOrder {
        bool operator()(const String &a, const String &b) const { return a.Compare(b) < 0; }
    };
    std::uint8_t safeConversion_ = 0;
    std::map<String, String, NameOrder> macros_;
};
