/*
 * A plain value type with component-wise arithmetic. The binary operators leave their operands
 * alone and return a new vector, while the compound ones change the vector in place and return it,
 * so calls can be chained. The dot product is written with |, which binds more loosely than +, -
 * and the comparisons: write (a | b) + c, since a | b + c means a | (b + c).
 */
#pragma once

// A 3-vector of doubles handed between the host and contact models.
class UMdvect3 {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    UMdvect3() = default;
    UMdvect3(double x0, double y0, double z0) : x(x0), y(y0), z(z0) {}
    UMdvect3(const UMdvect3 &) = default;
    UMdvect3 &operator=(const UMdvect3 &) = default;

    UMdvect3 operator+(const UMdvect3 &v) const { return {x + v.x, y + v.y, z + v.z}; }
    UMdvect3 operator-(const UMdvect3 &v) const { return {x - v.x, y - v.y, z - v.z}; }
    UMdvect3 operator*(double s) const { return {x * s, y * s, z * s}; }
    // The divisor is not tested here or in /=, so dividing by zero yields infinities or NaN.
    UMdvect3 operator/(double s) const { return {x / s, y / s, z / s}; }

    UMdvect3 &operator-=(const UMdvect3 &v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    UMdvect3 &operator*=(double s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    UMdvect3 &operator/=(double s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    // Dot product.
    double operator|(const UMdvect3 &v) const { return x * v.x + y * v.y + z * v.z; }

    void Fill(double value) { x = y = z = value; }
};
