/*
 * Moves vectors and scalars between memory and either a save stream or a record buffer, as plain
 * f64 components without tags or lengths. A reader therefore has to ask for the same types in the
 * same order as the writer put them. The overloaded value functions let templates written for both
 * dimensions name one function and have the field's type choose the layout.
 */
#include "model/module/VectorFile.h"

#include "kernel/app/ProgramIdentity.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/file/File.h"

#include <cmath>

void WriteVector(File &stream, const Vector3D &v) {
    stream.WriteF64(v.x);
    stream.WriteF64(v.y);
    stream.WriteF64(v.z);
}

Vector3D ReadVector(File &stream) {
    // Named locals fix the order x, y, z, since C++ leaves the order in which arguments are
    // evaluated open.
    const double x = stream.ReadF64();
    const double y = stream.ReadF64();
    return Vector3D(x, y, stream.ReadF64());
}

void WriteModelVector(File &stream, const Vector3D &v) {
    // In two dimensions this writes 16 bytes and drops z, otherwise 24; ReadModelVector has to run
    // under the same dimension to stay in step.
    if (Dimension() == 2)
        WriteVector(stream, Vector2D(v.x, v.y));
    else
        WriteVector(stream, v);
}

Vector3D ReadModelVector(File &stream) {
    if (Dimension() != 2)
        return ReadVector(stream);
    const Vector2D v = ReadVector2D(stream);
    return Vector3D(v.x, v.y, 0.0);
}

void WriteVector(File &stream, const Vector2D &v) {
    stream.WriteF64(v.x);
    stream.WriteF64(v.y);
}

Vector2D ReadVector2D(File &stream) {
    const double x = stream.ReadF64();
    return Vector2D(x, stream.ReadF64());
}

void WriteValue(File &stream, const Vector3D &v) { WriteVector(stream, v); }

void WriteValue(File &stream, const Vector2D &v) { WriteVector(stream, v); }

void WriteValue(File &stream, double v) { stream.WriteF64(v); }

void ReadValue(File &stream, Vector3D &v) { v = ReadVector(stream); }

void ReadValue(File &stream, Vector2D &v) { v = ReadVector2D(stream); }

void ReadValue(File &stream, double &v) { v = stream.ReadF64(); }
void RequireFinite(File &stream, double value) {
    // Both infinities and NaN are refused, and the exception leaves the caller's restore at this
    // field.
    if (!std::isfinite(value))
        throw File::ReadExcept(stream);
}

void RequireFinite(File &stream, const Vector3D &v) {
    for (double value : {v.x, v.y, v.z})
        RequireFinite(stream, value);
}

void PutVector(FieldBuffer &out, const Vector3D &v) {
    out.PutF64(v.x);
    out.PutF64(v.y);
    out.PutF64(v.z);
}

Vector3D GetVector(FieldReader &in) {
    const double x = in.GetF64();
    const double y = in.GetF64();
    return Vector3D(x, y, in.GetF64());
}

void PutValue(FieldBuffer &out, const Vector3D &v) { PutVector(out, v); }

void PutValue(FieldBuffer &out, const Vector2D &v) {
    out.PutF64(v.x);
    out.PutF64(v.y);
}

void PutValue(FieldBuffer &out, double v) { out.PutF64(v); }

void GetValue(FieldReader &in, Vector3D &v) { v = GetVector(in); }

void GetValue(FieldReader &in, Vector2D &v) {
    v.x = in.GetF64();
    v.y = in.GetF64();
}

void GetValue(FieldReader &in, double &v) { v = in.GetF64(); }
