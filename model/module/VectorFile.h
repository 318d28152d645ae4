#pragma once

#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"

class File;

// A vector in a save stream: x, y, z as three f64.
void WriteVector(File &stream, const Vector3D &v);
Vector3D ReadVector(File &stream);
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
