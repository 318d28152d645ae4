/*
 * Writes and removes the per-user registry records through which COM finds a local server by class
 * id or ProgID. Both operations build their keys from the same fields, so removal needs the ids
 * used at registration.
 */
#include "kernel/automation/ServerRegistration.h"

#include "platform/registry/RegistryStore.h"

#include <cerrno>

namespace {

const std::string ClassesKey = "Software\\Classes\\";

} // namespace

int ServerRegistration::Register() const {
    RegistryStore &store = RegistryStore::User();
    const std::string classKey = ClassesKey + "CLSID\\" + classId;
    const std::pair<std::string, std::string> keys[] = {
        {classKey, description},
        {classKey + "\\LocalServer32", modulePath},
        {classKey + "\\ProgID", versionedId},
        {classKey + "\\VersionIndependentProgID", progId},
        {ClassesKey + progId, description},
        {ClassesKey + progId + "\\CLSID", classId},
        {ClassesKey + progId + "\\CurVer", versionedId},
        {ClassesKey + versionedId, description},
        {ClassesKey + versionedId + "\\CLSID", classId},
    };
    // One failed write does not stop the others; it only turns the result negative.
    int result = 0;
    for (const auto &[key, value] : keys)
        if (!store.WriteKey(key, value))
            result = -EACCES;
    return result;
}

int ServerRegistration::Unregister() const {
    RegistryStore &store = RegistryStore::User();
    int result = 0;
    // Three trees cover all nine records, since the other six are subkeys of these.
    for (const std::string &key :
         {ClassesKey + "CLSID\\" + classId, ClassesKey + progId, ClassesKey + versionedId})
        if (!store.DeleteTree(key))
            result = -EACCES;
    return result;
}
