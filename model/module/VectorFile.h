#pragma once

#include "kernel/maths/Vector3D.h"

class File;

// A vector in a save stream: x, y, z as three f64.
void WriteVector(File &stream, const Vector3D &v);
Vector3D ReadVector(File &stream);
