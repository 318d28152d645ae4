#include "gui/ranges/IntervalRangeGuis.h"
#include "gui/ranges/ListRangeGuis.h"
#include "gui/ranges/PlaneRangeGui.h"
#include "gui/ranges/RangeElementGui.h"
#include "gui/ranges/ShapeRangeGuis.h"

void RegisterRangeElementGuis() {
    static NamedRangeGui named;
    static ValueRangeGui x(2), y(3), z(4);
    static SphereRangeGui sphere;
    static CylinderRangeGui cylinder;
    static PlaneRangeGui plane;
    static AnnulusRangeGui annulus;
    static DurvRangeGui durv;
    static ValueRangeGui radius(100);
    static GroupRangeGui group;
    static IdRangeGui id(102), jset(103), color(104);
    std::vector<RangeElementGui *> &list = RangeElementGuiList();
    if (!list.empty())
        return;
    list = {&named,   &x,    &y,      &z,     &sphere, &cylinder, &plane,
            &annulus, &durv, &radius, &group, &id,     &jset,     &color};
}
