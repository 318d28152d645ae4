#pragma once

#include <cstdint>

class DurvValue;

// DURV values and histories keep object pointers that can outlive their objects, and a later object
// can be made at the same address: a pointer is followed only when its object is live and of the
// generation the pointer was taken in. Balls and contacts, which a model holds by the hundred
// thousand, have their generations kept by their slab pools (ModelSlabPool::Generation); the other
// kinds (walls, old walls, clumps, measurement regions) are kept here, by address and kind code,
// each with the generation it was made in. Objects enter in their constructors and leave in their
// destructors; the model's reset empties every kind, since the model heap is then freed as a whole.
void AddLiveObject(int32_t kind, const void *object);
void RemoveLiveObject(int32_t kind, const void *object);
bool IsLiveObject(int32_t kind, const void *object);
void ClearLiveObjects();
// The live object's generation, never 0; 0 for an object that is not live.
uint32_t LiveGeneration(int32_t kind, const void *object);
// The generation of a live object of any kind, as the program's DURV hooks answer it; 0 for an object
// that is not live.
uint32_t ObjectGeneration(int32_t kind, const void *object);
// Whether a DURV pointer value names a live object of its kind, of the generation it carries.
bool IsLivePointer(const DurvValue &pointer);
