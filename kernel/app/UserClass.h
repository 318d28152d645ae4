#pragma once

#include "kernel/core/Registry.h"

#include <cstdint>
#include <vector>

class File;

// A callback entry of a user-code object: the function (one of the object's function names; null
// for none) and the event number at which it runs.
struct UserCallbackEntry {
    const char *function = nullptr;
    std::int32_t event = -1;
};

// User-written compiled code: a class derived from UserClass registers one prototype through the
// program's assembly function; "ucode" installs an object of it, whose functions then run at the
// numbered callback events beside the DURV callbacks, and whose data goes with the model.
class UserClass {
public:
    explicit UserClass(std::int32_t id) : classId(id) {}
    virtual ~UserClass() = default;
    UserClass(const UserClass &) = delete;
    UserClass &operator=(const UserClass &) = delete;

    virtual const char *Name() const = 0;
    virtual std::int32_t Version() const = 0;
    // Null-terminated.
    virtual const char *const *FunctionNames() const = 0;
    // A new installed object of the same class.
    virtual UserClass *Create() const = 0;
    // Runs the function at that index of the function names.
    virtual void CallFunction(int index) = 0;
    virtual void SaveData(File &stream);
    virtual void RestoreData(File &stream);
    virtual void Relink();

    // The 1-based position of the function name equal to the text; 0 for null or none.
    std::int32_t FunctionNumber(const char *function) const;
    // The name at a 1-based position; null for 0 or beyond the names.
    const char *FunctionAt(std::int32_t number) const;

    const std::int32_t classId;
    // Entries in use: entries.size(), never more than the capacity (0: no entries are saved).
    std::int32_t entryCapacity = 0;
    std::vector<UserCallbackEntry> entries;

protected:
    // Attaches the named function to the event.
    void AddCallback(const char *function, std::int32_t event);
};

// The registered user classes, one prototype each, in registration order.
class UserClassRegistry : public Registry {
public:
    static UserClassRegistry &Instance();
    UserClass *At(std::uint32_t index) const { return static_cast<UserClass *>(Registry::At(index)); }

private:
    UserClassRegistry() = default;
};

// Registers a prototype; the assembly function of a program calls it for each user class.
void RegisterUserClass(UserClass &prototype);
