#pragma once

#include <cstdint>

// The rules that derive a contact's law and properties from its two bodies, as plain functions so
// that the contact, the intrinsics and the tests share one copy of each formula.

// The law a contact follows, decided from the bodies' hertz flags.
enum class ContactLaw : int32_t { Linear = 0, Hertz = 1, Mixed = -1 };

// Both flags 0: linear. Hertz when the first body's flag is 1 and the second's is 1, or 0 on a
// body that is not a ball (a wall takes the ball's law). Anything else mixes the two laws.
ContactLaw ContactLawOf(uint8_t hertz1, uint8_t hertz2, bool end2IsBall);

// The smaller friction coefficient, or the larger when the wall asks for it.
double ContactFriction(double friction1, double friction2, bool larger);

// Two springs in series; 0 when both are 0.
double SeriesStiffness(double k1, double k2);

// Harmonic mean of two radii (or masses): the effective radius 2 r1 r2 / (r1 + r2) is twice it.
double HertzRadius(double r1, double r2);
double ReducedMass(double m1, double m2);

struct HertzCoefficients {
    double normal = 0.0;
    double shear = 0.0;
};

// normal = 2 G sqrt(2R) / (3 (1 - nu)), shear = 2 (3 G^2 (1 - nu) R)^(1/3) / (2 - nu).
HertzCoefficients HertzCoefficientsOf(double shearModulus, double poisson, double radius);

// 2 beta sqrt(k m): the viscous constant for a critical-damping ratio beta.
double DampingCoefficient(double ratio, double stiffness, double mass);

// Cross-section of a parallel bond of radius multiplier x smaller ball radius: a strip 2 R t in a
// disk model of thickness t > 0, else a circle.
double BondArea(double radiusMultiplier, double r1, double r2, double diskThickness);
