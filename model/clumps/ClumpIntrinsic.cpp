/*
 * Supplies the table of clump names and binds the shared implementation to the three-dimensional
 * clumps. MakeClumpIntrinsics builds the group through ClumpIntrinsicOf, which comes back to this
 * file for the rows and the category.
 */
#include "model/clumps/ClumpIntrinsic.h"

#include "model/balls/Ball.h"
#include "model/clumps/Clump.h"
#include "model/clumps/ClumpIntrinsicOf.h"
#include "model/clumps/ClumpList.h"

namespace {

using namespace clumpintrinsic;

const char *const Category = "GRN Clump DURV Intrinsic";

// After the name and its id comes 2 for the names whose handling reads a second argument (a ball,
// an axis or the number of an extra value), else 1. "cl_rvel" and "cl_mom" have their values only
// in the plane; Dim3 answers the spin and moment by component.
const ModelIntrinsicRow Rows[] = {
    {"cl_add", ClAdd, 2, 1, 0},     {"cl_rel", ClRel, 2, 1, 0},     {"cl_id", ClId, 1, 1, 0},
    {"cl_next", ClNext, 1, 1, 0},   {"cl_list", ClList, 1, 1, 0},   {"cl_x", ClX, 1, 1, 0},
    {"cl_y", ClY, 1, 1, 0},         {"cl_z", ClZ, 1, 1, 3},         {"cl_pos", ClPos, 2, 1, 0},
    {"cl_xfob", ClXfob, 1, 1, 0},   {"cl_yfob", ClYfob, 1, 1, 0},   {"cl_zfob", ClZfob, 1, 1, 3},
    {"cl_vfob", ClVfob, 2, 1, 0},   {"cl_extra", ClExtra, 2, 0, 0}, {"cl_vpos", ClVpos, 2, 1, 0},
    {"cl_xvel", ClXvel, 1, 0, 0},   {"cl_yvel", ClYvel, 1, 0, 0},   {"cl_zvel", ClZvel, 1, 0, 3},
    {"cl_vvel", ClVvel, 2, 0, 0},   {"cl_rxvel", ClRxvel, 1, 0, 3}, {"cl_ryvel", ClRyvel, 1, 0, 3},
    {"cl_rzvel", ClRzvel, 1, 0, 3}, {"cl_rvel", ClRvel, 1, 0, 2},   {"cl_vrvel", ClVrvel, 2, 0, 3},
    {"cl_mom", ClMom, 1, 1, 2},     {"cl_xmom", ClXmom, 1, 1, 3},   {"cl_ymom", ClYmom, 1, 1, 3},
    {"cl_zmom", ClZmom, 1, 1, 3},   {"cl_vmom", ClVmom, 2, 1, 3},
};

} // namespace

template class ClumpIntrinsicOf<Dim3>;

std::span<const ModelIntrinsicRow> ClumpIntrinsicRows() { return Rows; }

const char *ClumpIntrinsicCategory() { return Category; }

IntrinsicGroup MakeClumpIntrinsics() { return ClumpIntrinsicOf<Dim3>::MakeGroup(); }
