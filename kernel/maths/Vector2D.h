#pragma once

#include <cmath>
#include <ostream>

// Two doubles: every position, velocity, force and displacement of the two-dimensional model.
struct Vector2D {
    double x = 0.0;
    double y = 0.0;

    constexpr Vector2D() = default;
    constexpr Vector2D(double ax, double ay) : x(ax), y(ay) {}

    // 0 is x, any other index y.
    double &Component(int index) { return index == 0 ? x : y; }
    double Component(int index) const { return index == 0 ? x : y; }

    Vector2D &operator+=(const Vector2D &o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2D &operator-=(const Vector2D &o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2D &operator*=(double f) {
        x *= f;
        y *= f;
        return *this;
    }
    double Dot(const Vector2D &o) const { return x * o.x + y * o.y; }
    double Length() const { return std::sqrt(Dot(*this)); }
    friend Vector2D operator+(Vector2D a, const Vector2D &b) { return a += b; }
    friend Vector2D operator-(Vector2D a, const Vector2D &b) { return a -= b; }
    friend Vector2D operator*(Vector2D a, double f) { return a *= f; }
    friend Vector2D operator*(double f, Vector2D a) { return a *= f; }
    friend bool operator==(const Vector2D &a, const Vector2D &b) = default;

    static Vector2D Min(const Vector2D &a, const Vector2D &b) {
        return Vector2D(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y);
    }
    static Vector2D Max(const Vector2D &a, const Vector2D &b) {
        return Vector2D(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y);
    }
};

// v divided by its length; a vector of length 0 stays zero.
inline Vector2D UnitVector2D(const Vector2D &v) {
    const double length = v.Length();
    return length == 0.0 ? v : v * (1.0 / length);
}

// "(x,y)": each component in the stream's current width and precision; the width applies to the
// components only, never to the parentheses or the comma.
std::ostream &WriteVec2(std::ostream &out, const Vector2D &v);
