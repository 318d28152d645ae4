#include "model/bodies/LiveObjects.h"

#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvValue.h"

#include <array>
#include <bit>
#include <cstddef>
#include <memory>

namespace {

// Model kind codes are bytes; a pointer value of any other kind names no model object.
constexpr int32_t KindCount = 256;

// The live objects of one kind with their generations: an open-addressed table (linear probing,
// at most three quarters full), keys and generations in two arrays: 12 bytes a slot instead of a
// node of a hash map (a 32-byte allocation) and its bucket.
class LiveSet {
public:
    // 0 when the object is not in the set. An empty slot holds null, which is never an object.
    uint32_t Find(const void *object) const {
        if (count_ == 0 || object == nullptr)
            return 0;
        for (std::size_t slot = Home(object);; slot = Next(slot)) {
            if (keys_[slot] == object)
                return generations_[slot];
            if (keys_[slot] == nullptr)
                return 0;
        }
    }
    void Put(const void *object, uint32_t generation) {
        if (object == nullptr)
            return;
        if ((count_ + 1) * 4 > capacity_ * 3)
            Grow();
        std::size_t slot = Home(object);
        while (keys_[slot] != nullptr && keys_[slot] != object)
            slot = Next(slot);
        if (keys_[slot] == nullptr)
            ++count_;
        keys_[slot] = object;
        generations_[slot] = generation;
    }
    // Closes the gap by moving back the entries after it whose home lies at or before the gap, so
    // that no search stops early at an empty slot.
    void Erase(const void *object) {
        if (count_ == 0 || object == nullptr)
            return;
        std::size_t gap = Home(object);
        while (keys_[gap] != object) {
            if (keys_[gap] == nullptr)
                return;
            gap = Next(gap);
        }
        for (std::size_t slot = Next(gap); keys_[slot] != nullptr; slot = Next(slot)) {
            const std::size_t home = Home(keys_[slot]);
            if (((slot - home) & (capacity_ - 1)) >= ((slot - gap) & (capacity_ - 1))) {
                keys_[gap] = keys_[slot];
                generations_[gap] = generations_[slot];
                gap = slot;
            }
        }
        keys_[gap] = nullptr;
        --count_;
    }
    // Frees the arrays: after a model reset the next model may be much smaller.
    void Clear() { *this = LiveSet(); }

private:
    std::size_t Home(const void *object) const {
        const uint64_t bits = reinterpret_cast<uintptr_t>(object) >> 4;
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - shift_));
    }
    std::size_t Next(std::size_t slot) const { return (slot + 1) & (capacity_ - 1); }
    void Grow() {
        LiveSet larger;
        larger.capacity_ = capacity_ == 0 ? 64 : 2 * capacity_;
        larger.shift_ = std::countr_zero(larger.capacity_);
        larger.keys_ = std::make_unique<const void *[]>(larger.capacity_);
        larger.generations_ = std::make_unique<uint32_t[]>(larger.capacity_);
        for (std::size_t slot = 0; slot < capacity_; ++slot)
            if (keys_[slot] != nullptr)
                larger.Put(keys_[slot], generations_[slot]);
        *this = std::move(larger);
    }

    std::unique_ptr<const void *[]> keys_;
    std::unique_ptr<uint32_t[]> generations_;
    std::size_t capacity_ = 0;
    std::size_t count_ = 0;
    int shift_ = 0;
};

// Never destroyed: objects that outlive the program's static objects leave their sets at exit.
std::array<LiveSet, KindCount> &Sets() {
    static auto *const sets = new std::array<LiveSet, KindCount>;
    return *sets;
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
        Sets()[kind].Put(object, NextGeneration());
}

void RemoveLiveObject(int32_t kind, const void *object) {
    if (IsModelKind(kind))
        Sets()[kind].Erase(object);
}

bool IsLiveObject(int32_t kind, const void *object) { return LiveGeneration(kind, object) != 0; }

void ClearLiveObjects() {
    for (auto &set : Sets())
        set.Clear();
}

uint32_t LiveGeneration(int32_t kind, const void *object) {
    if (!IsModelKind(kind))
        return 0;
    return Sets()[kind].Find(object);
}

uint32_t ObjectGeneration(int32_t kind, const void *object) {
    const auto generation = TheDurvHooks().objectGeneration;
    return generation != nullptr && object != nullptr ? generation(kind, object) : 0;
}

bool IsLivePointer(const DurvValue &pointer) {
    return pointer.type == DurvValue::TypePointer && pointer.generation != 0 &&
           ObjectGeneration(pointer.kind, pointer.payload.pointer) == pointer.generation;
}
