/*
 * Constructs one prototype of each model plot item. Each gets a null view and the prototype flag,
 * which in the ball and bond items makes the constructor return before it subscribes to model
 * changes. The variables are not used again by name: constructing them is the whole effect.
 */
#include "modelplot/ModelPlotItems.h"

#include "modelplot/balls/BallPlotItem.h"
#include "modelplot/bonds/BondPlotItem.h"
#include "modelplot/bonds/ContactBondPlotItem.h"
#include "modelplot/brick/BrickPlotItems.h"
#include "modelplot/cells/CellPlotItem.h"
#include "modelplot/contacts/ContactPlotItem.h"
#include "modelplot/fluid/FluidPlotItems.h"
#include "modelplot/forces/ContactForcePlotItem.h"
#include "modelplot/groups/ClusterPlotItem.h"
#include "modelplot/groups/GroupPlotItem.h"
#include "modelplot/measures/MeasurePlotItem.h"
#include "modelplot/pipes/PipePlotItem.h"
#include "modelplot/vectors/ContactVectorPlotItem.h"
#include "modelplot/vectors/VectorKinds.h"
#include "modelplot/walls/WallPlotItem.h"

void RegisterModelPlotItemPrototypes() {
    // A function's static objects are built when control first reaches them, in the order written,
    // so moving a line changes the order of the prototypes. A second call builds nothing, and the
    // objects last until the program ends.
    static BallPlotItem ball(nullptr, true);
    static WallPlotItem wall(nullptr, true);
    static ContactPlotItem contact(nullptr, true);
    static BondPlotItem bond(nullptr, true);
    static VelocityPlotItem velocity(nullptr, true);
    static ContactForcePlotItem force(nullptr, true);
    static DisplacementPlotItem displacement(nullptr, true);
    static ExtraVectorPlotItem extra(nullptr, true);
    static TemperaturePlotItem temperature(nullptr, true);
    static PowerPlotItem power(nullptr, true);
    static PobPlotItem pob(nullptr, true);
    static GroupPlotItem group(nullptr, true);
    static MeasurePlotItem measure(nullptr, true);
    static ContactBondPlotItem cbond(nullptr, true);
    static ClusterPlotItem cluster(nullptr, true);
    static ClumpPlotItem clump(nullptr, true);
    static PipePlotItem pipe(nullptr, true);
    static CellPlotItem cell(nullptr, true);
    static FluidCellPlotItem fluidCell(nullptr, true);
    static FluidVelocityPlotItem fluidVelocity(nullptr, true);
    static DofPlotItem dof(nullptr, true);
    static ElemPlotItem elem(nullptr, true);
}
