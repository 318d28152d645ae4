#pragma once

#include <cstdint>

// The addresses of the model objects that exist, by kind code. DURV values keep object pointers that
// can outlive their objects; an intrinsic dereferences a pointer only when it names a live object.
// Objects enter in their constructors and leave in their destructors; the model's reset empties
// every kind, since the model heap is then freed as a whole.
void AddLiveObject(int32_t kind, const void *object);
void RemoveLiveObject(int32_t kind, const void *object);
bool IsLiveObject(int32_t kind, const void *object);
void ClearLiveObjects();
