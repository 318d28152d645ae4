#pragma once

#include "kernel/maths/Vector3D.h"

class FieldBuffer;
class FieldReader;
class File;

// A vector in a save stream or a record: x, y, z as three f64.
void WriteVector(File &stream, const Vector3D &v);
Vector3D ReadVector(File &stream);
void PutVector(FieldBuffer &out, const Vector3D &v);
Vector3D GetVector(FieldReader &in);
