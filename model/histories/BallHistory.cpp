/*
 * Supplies what BallHistoryOf needs for balls in three dimensions: the table of quantities, the
 * reading of a point, the text of a centre and the sampling itself. A quantity travels as a code,
 * its place in Entries counted from 1, and Sample splits the codes into ranges to pick the ball's
 * property. The table, the enum and those ranges therefore have to change together.
 */
#include "model/histories/BallHistory.h"

#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/partition/BallImage.h"
#include "model/partition/Par.h"
#include "model/thermal/ThermalModel.h"

#include <cstdio>

namespace {

// The values follow Entries: Stress11 = 12 is Entries[11], which is "s11", and counting on from
// there makes Temperature 18, the last entry. Reordering the stresses here without the table would
// sample the wrong component.
enum Code { Spin = 9, Stress11 = 12, Stress22, Stress12, Stress33, Stress23, Stress13, Temperature };

const HistoryQuantity Quantities[] = {
    {"xposition", "X-Position"},   {"yposition", "Y-Position"}, {"zposition", "Z-Position"},
    {"xvelocity", "X-Velocity"},   {"yvelocity", "Y-Velocity"}, {"zvelocity", "Z-Velocity"},
    {"xspin", "X-Spin"},           {"yspin", "Y-Spin"},         {"zspin", "Z-Spin"},
    {"s11", "11-Stress"},          {"s22", "22-Stress"},        {"s12", "12-Stress"},
    {"s33", "33-Stress"},          {"s23", "23-Stress"},        {"s13", "13-Stress"},
    {"temperature", "temperature"}};

// Codes 7 and 8 sample nothing.
const HistoryQuantity *const Entries[] = {
    &Quantities[0],  &Quantities[1],  &Quantities[2],  &Quantities[3],  &Quantities[4],  &Quantities[5],
    nullptr,         nullptr,         &Quantities[6],  &Quantities[7],  &Quantities[8],  &Quantities[9],
    &Quantities[10], &Quantities[11], &Quantities[12], &Quantities[13], &Quantities[14], &Quantities[15]};

// The length counts the two null entries as well, since they hold the places of codes 7 and 8.
const HistoryQuantityTable Table = {Entries, 18};

// The stress component of a code; off-diagonal codes average the pair.
double StressOf(const Ball &ball, std::int32_t code) {
    double s[3][3];
    ball.Stress(s);
    switch (code) {
    case Stress11:
        return s[0][0];
    case Stress22:
        return s[1][1];
    case Stress12:
        // With 2 and 4 as the two off-diagonal terms the sample is 3, whichever index comes first.
        return 0.5 * (s[0][1] + s[1][0]);
    case Stress33:
        return s[2][2];
    case Stress23:
        return 0.5 * (s[1][2] + s[2][1]);
    // Only Stress13 arrives here, because Sample passes on codes 12 to 17 and the other five have
    // their own case.
    default:
        return 0.5 * (s[0][2] + s[2][0]);
    }
}

} // namespace

template <> struct BallHistorySteps<Dim3> {
    static constexpr bool PlaceIsNotice = false;

    static const HistoryQuantityTable &Table() { return ::Table; }

    static String CentreText(const Vector3D &c) {
        // Each number takes 11 characters even with a three-digit exponent, so the text needs 37
        // and its terminator.
        char text[64];
        std::snprintf(text, sizeof text, "(%11.3e,%11.3e,%11.3e)", c.x, c.y, c.z);
        return String(text);
    }

    static bool AnyProcessHas(std::int32_t id) { return Par::AnyProcessHas(id); }

    static Vector3D ReadPoint(Command &command) {
        double point[3];
        command.Vec3(point);
        return Vector3D(point[0], point[1], point[2]);
    }

    static double Sample(const Ball &ball, std::int32_t code) {
        if (code >= 1 && code <= 3)
            return ball.Position().Component(code - 1);
        if (code >= 4 && code <= 6)
            return ball.Velocity().Component(code - 4);
        // Codes 9, 10 and 11 become components 0, 1 and 2.
        if (code >= Spin && code < Stress11)
            return ball.Spin().Component(code - Spin);
        if (code >= Stress11 && code < Temperature)
            return StressOf(ball, code);
        // Both pointers are tested before the temperature is read; without a thermal model or
        // thermal data on the ball the sample is 0.
        if (code == Temperature)
            return CurrentThermalModel() != nullptr && ball.thermal != nullptr ? ball.thermal->temperature
                                                                               : 0.0;
        return 0.0;
    }
};

template class BallHistoryOf<Dim3>;
