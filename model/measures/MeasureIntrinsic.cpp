/*
 * Supplies the table of measurement names and builds the Dim3 group from it. MakeGroup reads the
 * rows and the category back through the two accessors here, and each call is then told apart by
 * the row's id.
 */
#include "model/measures/MeasureIntrinsic.h"

#include "model/measures/MeasureIntrinsicOf.h"
#include "model/measures/MeasureList.h"

namespace {

using namespace measureintrinsic;

const char *const Category = "GRN Measure DURV Intrinsic";

// Rows follow the order of MeasureId, and Get turns an id into a tensor index by subtraction:
// m_s13 is 4008, less 4004 gives 4, which is row 0, column 2. Rows ending in 3 are the ones that
// need a third axis.
const ModelIntrinsicRow Rows[] = {
    {"measure", Measure, 2, 1, 0}, {"m_coord", MCoord, 1, 1, 0}, {"m_poros", MPoros, 1, 1, 0},
    {"m_sfrac", MSfrac, 1, 1, 0},  {"m_s11", MS11, 1, 1, 0},     {"m_s12", MS12, 1, 1, 0},
    {"m_s21", MS21, 1, 1, 0},      {"m_s22", MS22, 1, 1, 0},     {"m_s13", MS13, 1, 1, 3},
    {"m_s31", MS31, 1, 1, 3},      {"m_s23", MS23, 1, 1, 3},     {"m_s32", MS32, 1, 1, 3},
    {"m_s33", MS33, 1, 1, 3},      {"m_ed11", MEd11, 1, 1, 0},   {"m_ed12", MEd12, 1, 1, 0},
    {"m_ed21", MEd21, 1, 1, 0},    {"m_ed22", MEd22, 1, 1, 0},   {"m_ed13", MEd13, 1, 1, 3},
    {"m_ed31", MEd31, 1, 1, 3},    {"m_ed23", MEd23, 1, 1, 3},   {"m_ed32", MEd32, 1, 1, 3},
    {"m_ed33", MEd33, 1, 1, 3},    {"m_x", MX, 1, 0, 0},         {"m_y", MY, 1, 0, 0},
    {"m_z", MZ, 1, 0, 3},          {"m_vpos", MVpos, 2, 0, 0},   {"m_rad", MRad, 1, 0, 0},
    {"m_id", MId, 1, 1, 0},        {"m_next", MNext, 1, 1, 0},
};

} // namespace

template class MeasureIntrinsicOf<Dim3>;

std::span<const ModelIntrinsicRow> MeasureIntrinsicRows() { return Rows; }

const char *MeasureIntrinsicCategory() { return Category; }

IntrinsicGroup MakeMeasureIntrinsics() { return MeasureIntrinsicOf<Dim3>::MakeGroup(); }
