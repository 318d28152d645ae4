#include "model2d/Dim2.h"

int32_t Dim2::ContactIndex(const Contact *) { return 0; }

model2d::Contact *Dim2::ContactAt(uint32_t) { return nullptr; }

int32_t Dim2::ClumpIndex(const Clump *) { return 0; }

model2d::Clump *Dim2::ClumpAt(uint32_t) { return nullptr; }
