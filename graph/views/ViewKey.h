#pragma once

#include "kernel/core/String.h"

#include <cstdint>

class Command;
class File;

// What names a view: a number, a name, or both; neither is the empty key.
class ViewKey {
public:
    // The longest name the backslash form of Parse takes.
    static constexpr unsigned MaxParsedName = 10000;

    ViewKey() = default;
    explicit ViewKey(std::int32_t number);
    explicit ViewKey(const String &name);
    ViewKey(std::int32_t number, const String &name);
    ViewKey(const ViewKey &other) = default;
    ViewKey &operator=(const ViewKey &other) = default;
    virtual ~ViewKey() = default;

    virtual void SetName(const String &name);
    void SetNumber(std::int32_t number);
    // The part counts or not; its value is kept.
    void SetNumberGiven(bool on) { hasNumber_ = on; }
    void SetNameGiven(bool on) { hasName_ = on; }

    const String &Name() const { return name_; }
    std::int32_t Number() const { return number_; }
    bool HasName() const { return hasName_ != 0; }
    bool HasNumber() const { return hasNumber_ != 0; }
    bool IsEmpty() const { return !HasName() && !HasNumber(); }

    // "3", "stress", "3\stress"; "0" for the empty key.
    String Text() const;
    // Asked of a view's key with the wanted key: an empty wanted key matches only the empty key; a
    // wanted number alone ignores the name, a wanted name alone the number, and both need both.
    bool Matches(const ViewKey &wanted) const;

    // One parameter: a count is a number alone, "n\name" both (n in decimal, 0x hexadecimal or
    // 0 octal), any other text a name alone. A missing parameter raises.
    static ViewKey Parse(Command &command);

    virtual void Save(File &stream);
    virtual void Restore(File &stream);

private:
    String name_;
    std::int32_t number_ = 0;
    std::uint8_t hasName_ = 0;
    std::uint8_t hasNumber_ = 0;
};
