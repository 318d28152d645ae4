#pragma once

#include "durv/runtime/DurvValue.h"
#include "kernel/core/List.h"

#include <cstdint>

// DURV pointers to the model's objects in save files and listings: the saved list index of the
// object, the object back from a restored index, and the name of each kind. Installs them into the
// DURV value hooks.
void InstallModelObjectHooks();
// Installs a program's saved index, restore and generation of its object pointers, with the kinds'
// names.
void InstallObjectHooks(int32_t (*index)(const DurvValue &), bool (*resolve)(DurvValue &),
                        uint32_t (*generation)(int32_t kind, const void *object));

// The type name of a DURV pointer's kind, as listings and save files name it; empty for other kinds.
const char *ModelObjectTypeName(int32_t kind);

// The saved list index of the live object a pointer of type T names.
template <class T> int32_t PointerIndexOf(const DurvValue &pointer) {
    return static_cast<T *>(pointer.payload.pointer)->Index();
}

// A restored pointer, holding its object's list index, made to point at that object of the list.
template <class T, class L> bool ResolvePointer(DurvValue &pointer, L &list) {
    auto *item = list.At(static_cast<uint32_t>(pointer.payload.i));
    pointer.SetPointer(static_cast<void *>(static_cast<T *>(item)), pointer.kind);
    return true;
}
