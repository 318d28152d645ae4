/*
 * Gives the shared wall history template its plane form, with the quantities a wall offers and the
 * number sampled for each code.
 */
#include "model/histories/WallHistoryOf.h"
#include "model2d/histories/PlaneHistories.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallList.h"

namespace {

enum Code { XForce = 1, YForce, Moment = 4, Power = 8 };

const HistoryQuantity Quantities[] = {
    {"xforce", "X-Force"}, {"yforce", "Y-Force"}, {"moment", "Moment"}, {"power", "Power"}};

// The codes of space sample nothing.
const HistoryQuantity *const Entries[] = {&Quantities[0], &Quantities[1], nullptr, &Quantities[2],
                                          nullptr,        nullptr,        nullptr, &Quantities[3]};

// Eight places for four quantities: a code is its index in Entries plus one, so Power, code 8, is
// last.
const HistoryQuantityTable Table = {Entries, 8};

} // namespace

template <> struct WallHistorySteps<Dim2> {
    static const HistoryQuantityTable &Table() { return ::Table; }

    static double Sample(const model2d::Wall &wall, std::int32_t code) {
        switch (code) {
        case XForce:
        case YForce:
            return wall.force.Component(code - XForce);
        case Moment:
            return wall.moment;
        case Power:
            // The rate of work of force and moment, the same sum that WallsMove multiplies by the
            // time step and subtracts from the boundary work.
            return wall.force.x * wall.velocity.x + wall.force.y * wall.velocity.y + wall.moment * wall.spin;
        default:
            return 0.0;
        }
    }
};

template class WallHistoryOf<Dim2>;
