/*
 * Constructs a row of prototype plot items and does nothing else, so whatever registration takes
 * place happens in their constructors. The objects are function-local statics: the first call
 * builds them in the order written, and later calls leave them as they are. They live until the
 * program ends, so a pointer to one that is kept elsewhere stays good while the program runs.
 */
#include "modelplot2d/PlanePlotItems.h"

#include "modelplot2d/balls/BallPlotItem.h"
#include "modelplot2d/bonds/BondPlotItem.h"
#include "modelplot2d/bonds/ContactBondPlotItem.h"
#include "modelplot2d/brick/BrickPlotItems.h"
#include "modelplot2d/cells/CellPlotItem.h"
#include "modelplot2d/clusters/ClusterPlotItem.h"
#include "modelplot2d/contacts/ContactPlotItem.h"
#include "modelplot2d/fluid/FluidPlotItems2D.h"
#include "modelplot2d/fluid/FluidScalarPlotItem.h"
#include "modelplot2d/forces/BondForcePlotItem.h"
#include "modelplot2d/groups/GroupPlotItem.h"
#include "modelplot2d/measures/MeasurePlotItem.h"
#include "modelplot2d/pipes/PipePlotItem.h"
#include "modelplot2d/vectors/ContactVectorPlotItem.h"
#include "modelplot2d/vectors/VectorKinds.h"
#include "modelplot2d/walls/WallPlotItem.h"

// In the order of the type ids: a keyword that abbreviates two finds the first.
void RegisterPlanePlotItemPrototypes() {
    // A prototype has no view, and its second argument is true. In BallPlotItem that flag ends the
    // constructor before it sets a colour or subscribes to ball changes; the prototype is there to
    // match its keyword and make real items through CreateDefault. Moving a line here changes
    // which item an ambiguous abbreviation picks.
    static plot2d::BallPlotItem ball(nullptr, true);
    static plot2d::WallPlotItem wall(nullptr, true);
    static plot2d::ContactPlotItem contact(nullptr, true);
    static plot2d::BondPlotItem bond(nullptr, true);
    static plot2d::VelocityPlotItem velocity(nullptr, true);
    static plot2d::ContactForcePlotItem force(nullptr, true);
    static plot2d::GroupPlotItem group(nullptr, true);
    static plot2d::MeasurePlotItem measure(nullptr, true);
    static plot2d::ContactBondPlotItem contactBond(nullptr, true);
    static plot2d::ClusterPlotItem cluster(nullptr, true);
    static plot2d::ClumpPlotItem clump(nullptr, true);
    static plot2d::BondForcePlotItem bondForce(nullptr, true);
    static plot2d::DisplacementPlotItem displacement(nullptr, true);
    static plot2d::ExtraVectorPlotItem extra(nullptr, true);
    static plot2d::PipePlotItem pipe(nullptr, true);
    static plot2d::TemperaturePlotItem temperature(nullptr, true);
    static plot2d::PowerPlotItem power(nullptr, true);
    static plot2d::PobPlotItem pob(nullptr, true);
    static plot2d::DofPlotItem dof(nullptr, true);
    static plot2d::ElemPlotItem elem(nullptr, true);
    static plot2d::FluidCellPlotItem fluidCell(nullptr, true);
    static plot2d::FluidVelocityPlotItem fluidVelocity(nullptr, true);
    static plot2d::FluidPorosityPlotItem fluidPorosity(nullptr, true);
    static plot2d::FluidPressurePlotItem fluidPressure(nullptr, true);
    static plot2d::CellPlotItem cell(nullptr, true);
}
