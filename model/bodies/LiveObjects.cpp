#include "model/bodies/LiveObjects.h"

#include "durv/runtime/DurvValue.h"

#include <array>
#include <unordered_map>

namespace {

// Model kind codes are bytes; a pointer value of any other kind names no model object.
constexpr int32_t KindCount = 256;

using LiveSet = std::unordered_map<const void *, uint32_t>;

std::array<LiveSet, KindCount> &Sets() {
    static std::array<LiveSet, KindCount> sets;
    return sets;
}

bool IsModelKind(int32_t kind) { return kind >= 0 && kind < KindCount; }

// Counts on over resets, so that no pointer kept from before a reset matches a later object.
uint32_t NextGeneration() {
    static uint32_t last = 0;
    if (++last == 0)
        ++last;
    return last;
}

} // namespace

void AddLiveObject(int32_t kind, const void *object) {
    if (IsModelKind(kind))
        Sets()[kind][object] = NextGeneration();
}

void RemoveLiveObject(int32_t kind, const void *object) {
    if (IsModelKind(kind))
        Sets()[kind].erase(object);
}

bool IsLiveObject(int32_t kind, const void *object) { return LiveGeneration(kind, object) != 0; }

void ClearLiveObjects() {
    for (auto &set : Sets())
        set.clear();
}

uint32_t LiveGeneration(int32_t kind, const void *object) {
    if (!IsModelKind(kind))
        return 0;
    const LiveSet &set = Sets()[kind];
    const auto found = set.find(object);
    return found != set.end() ? found->second : 0;
}

bool IsLivePointer(const DurvValue &pointer) {
    return pointer.type == DurvValue::TypePointer && pointer.generation != 0 &&
           LiveGeneration(pointer.kind, pointer.payload.pointer) == pointer.generation;
}
