/*
 * Stateless arithmetic on plain arguments: no function calls another of them or keeps a value, so
 * callers may use them in any order. Only SeriesStiffness guards its divisor; the others need a
 * nonzero sum of radii or masses and a Poisson ratio other than 1.
 */
#include "model/contacts/contactmodels/ContactProperties.h"

#include <algorithm>
#include <cmath>
#include <numbers>

ContactLaw ContactLawOf(uint8_t hertz1, uint8_t hertz2, bool end2IsBall) {
    if (hertz1 == 0 && hertz2 == 0)
        return ContactLaw::Linear;
    // The test is not symmetric: flags 1 and 0 give Hertz when end 2 is no ball, while flags 0 and
    // 1 always give Mixed.
    if (hertz1 == 1 && (hertz2 == 1 || (hertz2 == 0 && !end2IsBall)))
        return ContactLaw::Hertz;
    return ContactLaw::Mixed;
}

double ContactFriction(double friction1, double friction2, bool larger) {
    return larger ? std::max(friction1, friction2) : std::min(friction1, friction2);
}

double SeriesStiffness(double k1, double k2) {
    const double sum = k1 + k2;
    // The guard keeps 0/0 from giving NaN. Two springs of 100 give 50.
    return sum == 0.0 ? 0.0 : k1 * k2 / sum;
}

double HertzRadius(double r1, double r2) { return 2.0 * r1 * r2 / (r1 + r2); }

// No factor 2 here, unlike HertzRadius: two masses of 2 give 1, while two radii of 2 give 2.
double ReducedMass(double m1, double m2) { return m1 * m2 / (m1 + m2); }

HertzCoefficients HertzCoefficientsOf(double shearModulus, double poisson, double radius) {
    const double g = shearModulus;
    return {2.0 * g * std::sqrt(2.0 * radius) / (3.0 * (1.0 - poisson)),
            2.0 * std::cbrt(3.0 * g * g * (1.0 - poisson) * radius) / (2.0 - poisson)};
}

double DampingCoefficient(double ratio, double stiffness, double mass) {
    return 2.0 * ratio * std::sqrt(stiffness * mass);
}

double BondArea(double radiusMultiplier, double r1, double r2, double diskThickness) {
    const double radius = radiusMultiplier * std::min(r1, r2);
    return diskThickness > 0.0 ? 2.0 * radius * diskThickness : std::numbers::pi * radius * radius;
}
