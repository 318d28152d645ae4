/*
 * Reads and sets environment variables, expands references to them and finds the home directory.
 * The registry lookup tries two stores and reports failure as an empty string, which HomeDirectory
 * takes as the signal to ask the environment instead.
 */
#include "kernel/system/Environment.h"

#include "kernel/app/ProgramIdentity.h"
#include "platform/registry/RegistryStore.h"
#include "platform/sys/SysEnvironment.h"

#include <string>

namespace {
constexpr int RegistryBufferSize = 80;
constexpr int MaxAssignmentLength = 255;

bool ReadStoreValue(const RegistryStore &store, const String &key, const String &valueName, String &value) {
    std::string text;
    // 79 characters still pass and 80 do not, which leaves one place for a terminating zero.
    if (!store.ReadValue(key.Text(), valueName.Text(), text) || text.size() >= RegistryBufferSize)
        return false;
    value = text.c_str();
    return true;
}
} // namespace

String GetEnvironment(const String &name) { return String(SysGetEnv(name.Text()).c_str()); }

void SetEnvironment(const String &name, const String &value) {
    // The 1 counts the equals sign between name and value.
    if (name.Length() + 1 + value.Length() > MaxAssignmentLength)
        return;
    SysSetEnv(name.Text(), value.Text());
}

String ExpandEnvironment(const String &text) {
    String out;
    int length = text.Length();
    for (int i = 0; i < length; ++i) {
        int close = -1;
        if (text[i] == '%') {
            for (int j = i + 1; j < length && close < 0; ++j)
                if (text[j] == '%')
                    close = j;
        }
        if (close < 0) {
            out.Append(text[i]);
            continue;
        }
        out.Append(GetEnvironment(text.Substr(i + 1, close - i - 1)));
        // The loop's own step then moves past the closing percent sign. In "a%X%b", i goes from 1
        // to 3 and on to "b"; the inserted value is not expanded again.
        i = close;
    }
    return out;
}

String ReadRegistryValue(const String &valueName) {
    String value;
    if (ReadStoreValue(RegistryStore::Machine(), String("Software\\Tavrin\\") + ProgramKey(), valueName,
                       value))
        return value;
    if (ReadStoreValue(RegistryStore::User(), String("Software\\Tavrin\\") + ProgramName(), valueName, value))
        return value;
    return String();
}

String HomeDirectory() {
    String home = ReadRegistryValue("TAVRIN");
    if (home.IsEmpty())
        home = GetEnvironment("TAVRIN");
    // The emptiness test comes first so that the last index exists; an empty home stays empty
    // instead of turning into "/".
    if (!home.IsEmpty() && home[home.Length() - 1] != '/' && home[home.Length() - 1] != '\\')
        home.Append('/');
    return home;
}
