/*
 * Gives user classes empty hooks for save, restore and relink, translates function names to
 * 1-based numbers and back, and enters prototypes in one shared registry.
 */
#include "kernel/app/UserClass.h"

#include "kernel/app/UserCode.h"

#include <cstring>

void UserClass::SaveData(File &) {}

void UserClass::RestoreData(File &) {}

void UserClass::Relink() {}

std::int32_t UserClass::FunctionNumber(const char *function) const {
    if (!function)
        return 0;
    const char *const *names = FunctionNames();
    for (std::int32_t i = 0; names && names[i]; ++i)
        if (std::strcmp(names[i], function) == 0)
            return i + 1;
    return 0;
}

const char *UserClass::FunctionAt(std::int32_t number) const {
    const char *const *names = FunctionNames();
    for (std::int32_t i = 1; names && names[i - 1]; ++i)
        if (i == number)
            return names[i - 1];
    return nullptr;
}

void UserClass::AddCallback(const char *function, std::int32_t event) {
    entries.push_back({function, event});
    // Raising the capacity with the list keeps it at or above the entry count, which a restore
    // insists on; it is not lowered here.
    if (entryCapacity < static_cast<std::int32_t>(entries.size()))
        entryCapacity = static_cast<std::int32_t>(entries.size());
}

UserClassRegistry &UserClassRegistry::Instance() {
    static UserClassRegistry registry;
    return registry;
}

void RegisterUserClass(UserClass &prototype) {
    UserClassRegistry::Instance().Add(&prototype);
    // Must follow Add, because the slot table is resized to the registry's new count.
    UserCode::ClassRegistered();
}
