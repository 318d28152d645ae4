/*
 * Holds the words of the fluid command as constants private to this unit and hands them out as
 * single references or as null-terminated tables of pointers. Each table is a function-local
 * static array of addresses, so repeated calls return the same array and the caller has nothing to
 * free. No length goes with a table, so a reader has to walk it until the null entry.
 */
#include "fluid/FluidKeywords.h"

#include "kernel/core/Message.h"

namespace {

const ModelCommandKeyword KwSize("size");
const ModelCommandKeyword KwAuto("auto");

const ModelCommandKeyword KwDensity("density");
const ModelCommandKeyword KwViscosity("viscosity");
const ModelCommandKeyword KwConductivity("thermal_conductivity");
const ModelCommandKeyword KwSpecificHeat("specific_heat");

const ModelCommandKeyword KwOffset("m_offset");
const ModelCommandKeyword KwTdel("tdel");
const ModelCommandKeyword KwVisterm("visterm");
const ModelCommandKeyword KwIteration("iteration");
const ModelCommandKeyword KwGrterm("grterm");
const ModelCommandKeyword KwCrit("crit");
const ModelCommandKeyword KwVelocityRelax("v_relax");
const ModelCommandKeyword KwPressureRelax("p_relax");
const ModelCommandKeyword KwThermal("thermal");
const ModelCommandKeyword KwTemperatureRelax("t_relax");
const ModelCommandKeyword KwInterval("interval");
const ModelCommandKeyword KwPorosityRelax("por_relax");
const ModelCommandKeyword KwBuoterm("buoterm");
const ModelCommandKeyword KwSimpler("simpler");

const ModelCommandKeyword KwSlipWall("slipwall");
const ModelCommandKeyword KwNonSlipWall("nonslipwall");
const ModelCommandKeyword KwPressure("pressure");
const ModelCommandKeyword KwVelocity("velocity");
const ModelCommandKeyword KwNonactive("nonactive");

const ModelCommandKeyword KwAt("at");
const ModelCommandKeyword KwXLower("xl");
const ModelCommandKeyword KwXUpper("xu");
const ModelCommandKeyword KwYLower("yl");
const ModelCommandKeyword KwYUpper("yu");
const ModelCommandKeyword KwZLower("zl");
const ModelCommandKeyword KwZUpper("zu");

} // namespace

const Message &FluidKeywords::Size() { return KwSize; }

const Message &FluidKeywords::Auto() { return KwAuto; }

const Message *const *FluidKeywords::PropertyTable() {
    static const Message *const table[] = {&KwDensity, &KwViscosity, &KwConductivity, &KwSpecificHeat,
                                           nullptr};
    return table;
}

const Message *const *FluidKeywords::SetTable() {
    // A word's index follows this array, not the order of the constants above. Inserting one in
    // the middle shifts those behind it, such as simpler at 13; appending just before the null
    // shifts none.
    static const Message *const table[] = {
        &KwOffset,   &KwTdel,          &KwVisterm,       &KwIteration, &KwGrterm,
        &KwCrit,     &KwVelocityRelax, &KwPressureRelax, &KwThermal,   &KwTemperatureRelax,
        &KwInterval, &KwPorosityRelax, &KwBuoterm,       &KwSimpler,   nullptr};
    return table;
}

const Message *const *FluidKeywords::TypeTable() {
    static const Message *const table[] = {&KwSlipWall, &KwNonSlipWall, &KwPressure,
                                           &KwVelocity, &KwNonactive,   nullptr};
    return table;
}

const Message *const *FluidKeywords::LocationTable(int axes) {
    // The planar array repeats the first five entries of this one, so a shared word has the same
    // index in both: yu is 4 either way, and zl and zu follow at 5 and 6.
    static const Message *const space[] = {&KwAt,     &KwXLower, &KwXUpper, &KwYLower,
                                           &KwYUpper, &KwZLower, &KwZUpper, nullptr};
    static const Message *const plane[] = {&KwAt, &KwXLower, &KwXUpper, &KwYLower, &KwYUpper, nullptr};
    // Any count other than 3 gets the planar table, so 2 offers no z faces.
    return axes == 3 ? space : plane;
}
