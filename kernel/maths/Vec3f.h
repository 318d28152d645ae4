#pragma once

#include <cmath>

// Three single-precision floats: the geometry of cameras, three-dimensional windows and display
// lists (the model keeps its own in doubles).
struct Vec3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3f() = default;
    constexpr Vec3f(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    Vec3f &operator+=(const Vec3f &o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3f &operator-=(const Vec3f &o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3f &operator*=(float f) {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    float Dot(const Vec3f &o) const { return x * o.x + y * o.y + z * o.z; }
    float Length() const { return std::sqrt(Dot(*this)); }
    friend Vec3f operator+(Vec3f a, const Vec3f &b) { return a += b; }
    friend Vec3f operator-(Vec3f a, const Vec3f &b) { return a -= b; }
    friend Vec3f operator-(const Vec3f &a) { return Vec3f(-a.x, -a.y, -a.z); }
    friend Vec3f operator*(Vec3f a, float f) { return a *= f; }
    friend Vec3f operator*(float f, Vec3f a) { return a *= f; }
    friend bool operator==(const Vec3f &a, const Vec3f &b) = default;

    static Vec3f Cross(const Vec3f &a, const Vec3f &b) {
        return Vec3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    // v divided by its length; a zero vector is answered unchanged.
    static Vec3f Unit(const Vec3f &v) {
        const float length = v.Length();
        return length == 0.0f ? v : v * (1.0f / length);
    }
};

// Two floats: a projected point, or a point of a plane.
struct Point2f {
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const Point2f &a, const Point2f &b) = default;
};

// A 3 x 3 float matrix stored by rows.
struct Matrix3f {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    Vec3f Row(int i) const { return Vec3f(m[i][0], m[i][1], m[i][2]); }
    void SetRow(int i, const Vec3f &v) {
        m[i][0] = v.x;
        m[i][1] = v.y;
        m[i][2] = v.z;
    }
    // The matrix times a column vector: row i dotted with v gives component i.
    Vec3f Transform(const Vec3f &v) const { return Vec3f(Row(0).Dot(v), Row(1).Dot(v), Row(2).Dot(v)); }
    // The adjugate divided by the determinant; the zero matrix when the determinant is exactly 0.
    Matrix3f Inverse() const;
    // b x this.
    Matrix3f PreMultiply(const Matrix3f &b) const;
    static Matrix3f Product(const Matrix3f &a, const Matrix3f &b);
    static Matrix3f Zero();
};

// An axis-aligned box: minimum x, y, z, then maximum x, y, z.
struct Box3f {
    float v[6] = {0, 0, 0, 0, 0, 0};

    Vec3f Min() const { return Vec3f(v[0], v[1], v[2]); }
    Vec3f Max() const { return Vec3f(v[3], v[4], v[5]); }
    Vec3f Centre() const { return (Min() + Max()) * 0.5f; }
    // Corner i (0..7): bit 0 chooses the maximum x, bit 1 y, bit 2 z.
    Vec3f Corner(int i) const {
        return Vec3f(v[(i & 1) * 3], v[1 + (i >> 1 & 1) * 3], v[2 + (i >> 2 & 1) * 3]);
    }
};
