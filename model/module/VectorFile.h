#pragma once

#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"

class FieldBuffer;
class FieldReader;
class File;

// A vector in a save stream or a record: x, y, z as three f64.
void WriteVector(File &stream, const Vector3D &v);
Vector3D ReadVector(File &stream);
void PutVector(FieldBuffer &out, const Vector3D &v);
Vector3D GetVector(FieldReader &in);
// A model-wide vector (held as three components in both programs): the program's dimension's
// components, x, y (and z), as f64.
void WriteModelVector(File &stream, const Vector3D &v);
Vector3D ReadModelVector(File &stream);
// A vector of the plane: x, y as two f64.
void WriteVector(File &stream, const Vector2D &v);
Vector2D ReadVector2D(File &stream);

// A field of the records written for either dimension: a vector of the dimension, or a rotation (a
// vector in three dimensions, one f64 in two).
void WriteValue(File &stream, const Vector3D &v);
void WriteValue(File &stream, const Vector2D &v);
void WriteValue(File &stream, double v);
void ReadValue(File &stream, Vector3D &v);
void ReadValue(File &stream, Vector2D &v);
void ReadValue(File &stream, double &v);
// The same fields in a record.
void PutValue(FieldBuffer &out, const Vector3D &v);
void PutValue(FieldBuffer &out, const Vector2D &v);
void PutValue(FieldBuffer &out, double v);
void GetValue(FieldReader &in, Vector3D &v);
void GetValue(FieldReader &in, Vector2D &v);
void GetValue(FieldReader &in, double &v);

// Raise the stream's read error unless the value is finite: a damaged field that drives motion must
// not reach the cycle.
void RequireFinite(File &stream, double value);
void RequireFinite(File &stream, const Vector3D &v);
