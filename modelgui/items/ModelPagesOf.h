/*
 * Creates one page object per plot-item kind and passes them, with their menu texts, to
 * RegisterEntryPages as two ordered lists. A struct of type names selects the classes at compile
 * time, and the optional kinds are detected by whether the struct has the name. The pages are
 * function-local statics, while the lists that point at them are temporary.
 */
#pragma once

#include "modelgui/items/ModelEntryPages.h"

#include <vector>

// The model kinds' pages and "~Add" entries of either program, in one order, around the graphics'
// pages; a second call adds nothing. `Kinds` names the program's items and the pages that differ:
// BallPage, WallPage, GroupPage, ClusterPage (also the clumps'), BondPage, ExtraPage, and the items
// Ball, Cluster, ContactBond, ContactForce, Velocity, Displacement, Cell, Temperature, Pipe, Power,
// Pob, FluidCell, FluidVelocity. The entries only one program has come where `Kinds` names them:
// Clump, Measure, BondForcePage, Dof and Elem, FluidPorosity and FluidPressure.
template <class Kinds> void RegisterModelPagesOf() {
    // Static because the lists below carry the pages' addresses, which must stay valid after this
    // function returns. The pages are built on the first call, and a later call passes the same
    // addresses again. Each Kinds type gets its own set.
    static typename Kinds::BallPage ball(Kinds::Ball::Type);
    static typename Kinds::WallPage wall;
    static typename Kinds::GroupPage group;
    static typename Kinds::ClusterPage cluster(Kinds::Cluster::Type);
    static ContactPlotItemPage contact;
    static OutlinedEntryPage contactBond(Kinds::ContactBond::Type, false);
    static typename Kinds::BondPage bond;
    static ContactForcePlotItemPage force(Kinds::ContactForce::Type);
    static ScaledEntryPage velocity(Kinds::Velocity::Type, false);
    static ScaledEntryPage displacement(Kinds::Displacement::Type, false);
    static typename Kinds::ExtraPage extra;
    static OutlinedEntryPage cell(Kinds::Cell::Type, true);
    // The four thermal pages wrap a graphics page family, and their CreateItem gives null while
    // there is no current thermal model.
    static ThermalEntryPage<ScaledPlotItemPage> temperature(Kinds::Temperature::Type);
    static ThermalEntryPage<OutlinedPlotItemPage> pipe(Kinds::Pipe::Type);
    static ThermalEntryPage<ScaledPlotItemPage> power(Kinds::Power::Type);
    static ThermalEntryPage<ScaledPlotItemPage> pob(Kinds::Pob::Type);
    static OutlinedEntryPage fluidCell(Kinds::FluidCell::Type, true);
    static ScaledEntryPage fluidVelocity(Kinds::FluidVelocity::Type, false);

    std::vector<PageEntry> before = {
        {&ball, "Geometry", "Balls..."},
        {&wall, "Geometry", "Walls..."},
        {&group, "Geometry", "Groups..."},
        {&cluster, "Geometry", "Clusters..."},
    };
    // The test depends on the template parameter, so a false branch is never instantiated and may
    // name types that Kinds lacks. Clumps reuse the cluster page class with their own type id.
    if constexpr (requires { typename Kinds::Clump; }) {
        static typename Kinds::ClusterPage clump(Kinds::Clump::Type);
        before.push_back({&clump, "Geometry", "Clumps..."});
    }
    // Appended in a second step so that the optional clumps land between "Clusters..." and
    // "Contacts...".
    before.insert(before.end(), {
                                    {&contact, nullptr, "Contacts..."},
                                    {&contactBond, "Bonds", "Contact Bonds..."},
                                    {&bond, "Bonds", "Parallel Bonds..."},
                                    {&force, "Forces", "Contact Forces..."},
                                });
    // This page is made without arguments, so a BondForcePage has to supply its type id itself.
    if constexpr (requires { typename Kinds::BondForcePage; }) {
        static typename Kinds::BondForcePage bondForce;
        before.push_back({&bondForce, "Forces", "Bond Forces..."});
    }
    if constexpr (requires { typename Kinds::Measure; }) {
        static ScaledEntryPage measure(Kinds::Measure::Type, true);
        before.push_back({&measure, nullptr, "Measurement Circles..."});
    }
    before.insert(before.end(), {
                                    {&velocity, "Vectors", "Velocity..."},
                                    {&displacement, "Vectors", "Displacement..."},
                                    {&extra, "Vectors", "Extra Variable..."},
                                });

    std::vector<PageEntry> after = {
        {&cell, "Geometry", "Cell..."}, {&temperature, "Thermal", "Temperature..."},
        {&pipe, "Thermal", "Pipe..."},  {&power, "Thermal", "Power..."},
        {&pob, "Thermal", "POB..."},
    };
    // Dof alone is tested, yet Elem is used as well: a Kinds that names one must name both, or the
    // code does not compile.
    if constexpr (requires { typename Kinds::Dof; }) {
        static OutlinedEntryPage dof(Kinds::Dof::Type, false);
        static OutlinedEntryPage elem(Kinds::Elem::Type, false);
        after.insert(after.end(),
                     {{&dof, "Geometry", "Matrix DoFs..."}, {&elem, "Geometry", "Matrix elements..."}});
    }
    after.insert(after.end(),
                 {{&fluidCell, "Fluid", "Cells..."}, {&fluidVelocity, "Fluid", "Velocity Vectores..."}});
    // FluidPressure likewise has to accompany FluidPorosity.
    if constexpr (requires { typename Kinds::FluidPorosity; }) {
        static OutlinedEntryPage fluidPorosity(Kinds::FluidPorosity::Type, false);
        static OutlinedEntryPage fluidPressure(Kinds::FluidPressure::Type, false);
        after.insert(after.end(),
                     {{&fluidPorosity, "Fluid", "Porosity..."}, {&fluidPressure, "Fluid", "Pressure..."}});
    }
    RegisterEntryPages(before, after);
}
