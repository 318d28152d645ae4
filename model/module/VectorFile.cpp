#include "model/module/VectorFile.h"

#include "kernel/file/File.h"

void WriteVector(File &stream, const Vector3D &v) {
    stream.WriteF64(v.x);
    stream.WriteF64(v.y);
    stream.WriteF64(v.z);
}

Vector3D ReadVector(File &stream) {
    const double x = stream.ReadF64();
    const double y = stream.ReadF64();
    return Vector3D(x, y, stream.ReadF64());
}
