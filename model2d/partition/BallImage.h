#pragma once

#include "model/partition/BallImageOf.h"
#include "model2d/Dim2.h"

namespace model2d {

// grn2d's image record: two-component force sum, velocity, position and displacement, scalar moment
// sum and spin (88 bytes in packet 12, 36 in a save file).
class BallImage final : public BallImageOf<Dim2> {
public:
    using BallImageOf::BallImageOf;
};

using BallIndexCall = BallIndexCallOf<Dim2>;

} // namespace model2d

extern template class BallImageOf<Dim2>;
extern template class BallIndexCallOf<Dim2>;
