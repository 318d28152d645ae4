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

// Raise the stream's read error unless the value is finite: a damaged field that drives motion must
// not reach the cycle.
void RequireFinite(File &stream, double value);
void RequireFinite(File &stream, const Vector3D &v);
