/*
 * Builds the editors as function-local statics and enters their addresses in the shared editor
 * list. Both public functions go through RegisterWithShapes and differ only in the three shape
 * editors they pass.
 */
#include "gui/ranges/IntervalRangeGuis.h"
#include "gui/ranges/LineRangeGui.h"
#include "gui/ranges/ListRangeGuis.h"
#include "gui/ranges/PlaneRangeGui.h"
#include "gui/ranges/RangeElementGui.h"
#include "gui/ranges/ShapeRangeGuis.h"

namespace {

// The table with the given editors of the three shapes; only the first call fills it.
void RegisterWithShapes(RangeElementGui &sphere, RangeElementGui &cylinder, RangeElementGui &plane) {
    static NamedRangeGui named;
    static ValueRangeGui x(2), y(3), z(4);
    static AnnulusRangeGui annulus;
    static DurvRangeGui durv;
    static ValueRangeGui radius(100);
    static GroupRangeGui group;
    static IdRangeGui id(102), jset(103), color(104);
    std::vector<RangeElementGui *> &list = RangeElementGuiList();
    // Whichever public function runs first decides the shapes: a later call for the plane leaves
    // the sphere, cylinder and plane editors in place.
    if (!list.empty())
        return;
    // The list keeps bare addresses, so each editor has to be static. A lookup takes the first
    // editor with a matching type id, which makes the order significant if two share one.
    list = {&named,   &x,    &y,      &z,     &sphere, &cylinder, &plane,
            &annulus, &durv, &radius, &group, &id,     &jset,     &color};
}

} // namespace

void RegisterRangeElementGuis() {
    static SphereRangeGui sphere;
    static CylinderRangeGui cylinder;
    static PlaneRangeGui plane;
    RegisterWithShapes(sphere, cylinder, plane);
}

void RegisterRangeElementGuis2D() {
    static CircleRangeGui circle;
    static SegmentRangeGui segment;
    static LineRangeGui line;
    RegisterWithShapes(circle, segment, line);
}
