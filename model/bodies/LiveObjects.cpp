#include "model/bodies/LiveObjects.h"

#include <array>
#include <unordered_set>

namespace {

// Model kind codes are bytes; a pointer value of any other kind names no model object.
constexpr int32_t KindCount = 256;

std::array<std::unordered_set<const void *>, KindCount> &Sets() {
    static std::array<std::unordered_set<const void *>, KindCount> sets;
    return sets;
}

bool IsModelKind(int32_t kind) { return kind >= 0 && kind < KindCount; }

} // namespace

void AddLiveObject(int32_t kind, const void *object) {
    if (IsModelKind(kind))
        Sets()[kind].insert(object);
}

void RemoveLiveObject(int32_t kind, const void *object) {
    if (IsModelKind(kind))
        Sets()[kind].erase(object);
}

bool IsLiveObject(int32_t kind, const void *object) {
    return IsModelKind(kind) && Sets()[kind].count(object) != 0;
}

void ClearLiveObjects() {
    for (auto &set : Sets())
        set.clear();
}
