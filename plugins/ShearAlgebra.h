#pragma once

#include "lawbase/UMdvect3.h"

#include <cmath>

// The plug-ins write each law once for the two-dimensional (scalar) and the vector shear fields;
// these overloads give both forms the operations the laws need.

inline double Magnitude(double s) { return std::fabs(s); }
inline double Magnitude(const UMdvect3 &s) { return std::sqrt(s | s); }

inline double Dot(double a, double b) { return a * b; }
inline double Dot(const UMdvect3 &a, const UMdvect3 &b) { return a | b; }

// The shear force held at the friction limit L: the scalar form keeps its sign at |L|, the vector
// form is scaled by L / |S|, so a negative limit turns it round. A zero vector has no direction
// and stays zero.
inline double LimitShear(double s, double limit) { return std::copysign(std::fabs(limit), s); }
inline UMdvect3 LimitShear(const UMdvect3 &s, double limit) {
    const double magnitude = Magnitude(s);
    return magnitude > 0.0 ? s * (limit / magnitude) : s;
}
