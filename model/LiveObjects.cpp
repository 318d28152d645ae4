/*
 * Keeps a set of object addresses for each kind code, so a stored pointer can be checked without
 * following it. An object must be removed when it is destroyed, or a new object at the same
 * address would pass for the old one.
 */
#include "model/LiveObjects.h"

#include <unordered_map>
#include <unordered_set>

namespace {

std::unordered_map<int32_t, std::unordered_set<const void *>> &Sets() {
    // Built on first use, so it also works when called while other static objects are being
    // constructed.
    static std::unordered_map<int32_t, std::unordered_set<const void *>> sets;
    return sets;
}

} // namespace

void AddLiveObject(int32_t kind, const void *object) { Sets()[kind].insert(object); }

void RemoveLiveObject(int32_t kind, const void *object) {
    // find is used because operator[] would create an empty set for a kind that was never added.
    auto found = Sets().find(kind);
    if (found != Sets().end())
        found->second.erase(object);
}

bool IsLiveObject(int32_t kind, const void *object) {
    auto found = Sets().find(kind);
    return found != Sets().end() && found->second.count(object) != 0;
}

void ClearLiveObjects() {
    for (auto &entry : Sets())
        entry.second.clear();
}
