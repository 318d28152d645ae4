#pragma once

#include <cmath>
#include <ostream>

// Three doubles: every position, velocity, force and moment of the model.
struct Vector3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Vector3D() = default;
    constexpr Vector3D(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

    // 0 is x, 1 is y, any other index z.
    double &Component(int index) { return index == 0 ? x : index == 1 ? y : z; }
    double Component(int index) const { return index == 0 ? x : index == 1 ? y : z; }

    Vector3D &operator+=(const Vector3D &o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3D &operator-=(const Vector3D &o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3D &operator*=(double f) {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    double Dot(const Vector3D &o) const { return x * o.x + y * o.y + z * o.z; }
    double Length() const { return std::sqrt(Dot(*this)); }
    friend Vector3D operator+(Vector3D a, const Vector3D &b) { return a += b; }
    friend Vector3D operator-(Vector3D a, const Vector3D &b) { return a -= b; }
    friend Vector3D operator*(Vector3D a, double f) { return a *= f; }
    friend Vector3D operator*(double f, Vector3D a) { return a *= f; }
    friend bool operator==(const Vector3D &a, const Vector3D &b) = default;

    static Vector3D Cross(const Vector3D &a, const Vector3D &b) {
        return Vector3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    // v divided by its length; a vector of length 0 is answered unchanged.
    static Vector3D Unit(const Vector3D &v) {
        const double length = v.Length();
        return length == 0.0 ? v : v * (1.0 / length);
    }
    static Vector3D Min(const Vector3D &a, const Vector3D &b) {
        return Vector3D(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
    }
    static Vector3D Max(const Vector3D &a, const Vector3D &b) {
        return Vector3D(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
    }
};

// "(x,y,z)": each component in the stream's current width and precision; the width applies to the
// components only, never to the parentheses or commas.
std::ostream &WriteVec3(std::ostream &out, const Vector3D &v);
