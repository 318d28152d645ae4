#pragma once

#include <cstdint>

// A pointer field that holds a saved list index between a restore and the relink.
template <class T> T *IndexAsPointer(int32_t index) {
    return reinterpret_cast<T *>(static_cast<uintptr_t>(static_cast<uint32_t>(index)));
}

template <class T> uint32_t PointerAsIndex(T *field) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(field));
}
