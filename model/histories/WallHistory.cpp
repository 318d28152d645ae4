/*
 * Supplies the three-dimensional wall history with its quantity table and sampling function, then
 * instantiates the shared template from them.
 */
#include "model/histories/WallHistory.h"

#include "model/walls/Wall.h"
#include "model/walls/WallList.h"

namespace {

enum Code { FirstForce = 1, FirstMoment = 5, Power = 8 };

const HistoryQuantity Quantities[] = {
    {"xforce", "X-Force"},   {"yforce", "Y-Force"},   {"zforce", "Z-Force"}, {"xmoment", "X-Moment"},
    {"ymoment", "Y-Moment"}, {"zmoment", "Z-Moment"}, {"power", "Power"}};

// Code 4 samples nothing.
const HistoryQuantity *const Entries[] = {&Quantities[0], &Quantities[1], &Quantities[2], nullptr,
                                          &Quantities[3], &Quantities[4], &Quantities[5], &Quantities[6]};

const HistoryQuantityTable Table = {Entries, 8};

} // namespace

template <> struct WallHistorySteps<Dim3> {
    // The global qualifier is needed because this function's own name hides the table.
    static const HistoryQuantityTable &Table() { return ::Table; }

    static double Sample(const Wall &wall, std::int32_t code) {
        // The offset from the first code is the axis: code 6 minus FirstMoment gives 1, the y
        // moment.
        if (code >= FirstForce && code < FirstForce + 3)
            return wall.Force().Component(code - FirstForce);
        if (code >= FirstMoment && code < FirstMoment + 3)
            return wall.Moment().Component(code - FirstMoment);
        if (code == Power)
            return wall.Velocity().Dot(wall.Force()) + wall.Spin().Dot(wall.Moment());
        return 0.0;
    }
};

// Must follow the specialization above, which the instantiated members use.
template class WallHistoryOf<Dim3>;
