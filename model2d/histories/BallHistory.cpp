/*
 * Gives the shared ball history template its plane form: the quantities a disk offers, how a point
 * is read and printed, and the number sampled from a disk. A quantity's code ties the parts
 * together, since the name table is laid out by it and Sample switches on it. The specialisation
 * has to stand before the explicit instantiation at the end, which is built from it.
 */
#include "model/histories/BallHistoryOf.h"
#include "model/thermal/ThermalModel.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/histories/PlaneHistories.h"
#include "model2d/partition/BallImage.h"
#include "model2d/partition/PlanePartition.h"

namespace {

// Each value is one more than the index of its entry in Entries: Temperature is 18 and sits at
// index 17. Changing one without the other would sample a different quantity from the one named.
enum Code {
    XPosition = 1,
    YPosition,
    XVelocity = 4,
    YVelocity,
    Angle = 7,
    Spin,
    Stress11 = 12,
    Stress22,
    Stress12,
    Temperature = 18
};

const HistoryQuantity Quantities[] = {{"xposition", "X-Position"}, {"yposition", "Y-Position"},
                                      {"xvelocity", "X-Velocity"}, {"yvelocity", "Y-Velocity"},
                                      {"angle", "Angle"},          {"spin", "Spin"},
                                      {"s11", "11-Stress"},        {"s22", "22-Stress"},
                                      {"s12", "12-Stress"},        {"temperature", "temperature"}};

// Codes 3, 6, 9 to 11 and 15 to 17 (the quantities of space) sample nothing.
const HistoryQuantity *const Entries[] = {
    &Quantities[0], &Quantities[1], nullptr, &Quantities[2], &Quantities[3], nullptr,
    &Quantities[4], &Quantities[5], nullptr, nullptr,        nullptr,        &Quantities[6],
    &Quantities[7], &Quantities[8], nullptr, nullptr,        nullptr,        &Quantities[9]};

const HistoryQuantityTable Table = {Entries, 18};

} // namespace

template <> struct BallHistorySteps<Dim2> {
    using Ball = model2d::Ball;

    static constexpr bool PlaceIsNotice = true;

    // The leading :: is needed because inside the struct the plain name means this function, not
    // the table.
    static const HistoryQuantityTable &Table() { return ::Table; }

    static String CentreText(const Vector2D &centre) { return model2d::Vec2ToText(centre, 1, 3, 11); }

    static bool AnyProcessHas(std::int32_t id) { return model2d::AnyProcessHas(id); }

    static Vector2D ReadPoint(Command &command) {
        double point[2];
        command.Vec2(point);
        return Vector2D(point[0], point[1]);
    }

    // The stresses are the disk's 11, 22 and the mean of 12 and 21.
    static double Sample(const Ball &ball, std::int32_t code) {
        double sigma[4];
        switch (code) {
        case XPosition:
        case YPosition:
            // Subtracting the pair's first code gives the axis: YPosition is 2, so 2 - 1 = 1 picks
            // y.
            return ball.position.Component(code - XPosition);
        case XVelocity:
        case YVelocity:
            return ball.velocity.Component(code - XVelocity);
        case Angle:
            return ball.angle;
        case Spin:
            return ball.spin;
        case Stress11:
        case Stress22:
        case Stress12:
            ball.Stress(sigma);
            return code == Stress11 ? sigma[0] : code == Stress22 ? sigma[3] : 0.5 * (sigma[1] + sigma[2]);
        case Temperature:
            // Both pointers are tested first, so a disk without thermal data samples 0.
            return CurrentThermalModel() != nullptr && ball.thermal != nullptr ? ball.thermal->temperature
                                                                               : 0.0;
        default:
            return 0.0;
        }
    }
};

template class BallHistoryOf<Dim2>;
