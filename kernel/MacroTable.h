#pragma once

#include "kernel/String.h"

#include <cstdint>
#include <map>

// The macros, name to text, ordered by the String comparison (letter case per CaseSensitive).
class MacroTable {
public:
    // The macro text of a token, or null when the token names no macro.
    const String *Lookup(const String &token) const;
    // Removes every macro and clears the safe-conversion flag.
    void Clear();
    bool SafeConversion() const { return safeConversion_; }
    void SetSafeConversion(bool on) { safeConversion_ = on; }

private:
    struct NameOrder {
        bool operator()(const String &a, const String &b) const { return a.Compare(b) < 0; }
    };
    std::uint8_t safeConversion_ = 0;
    std::map<String, String, NameOrder> macros_;
};
