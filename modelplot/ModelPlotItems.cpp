#include "modelplot/ModelPlotItems.h"

#include "modelplot/balls/BallPlotItem.h"
#include "modelplot/bonds/BondPlotItem.h"
#include "modelplot/contacts/ContactPlotItem.h"
#include "modelplot/forces/ContactForcePlotItem.h"
#include "modelplot/walls/WallPlotItem.h"

void RegisterModelPlotItemPrototypes() {
    static BallPlotItem ball(nullptr, true);
    static WallPlotItem wall(nullptr, true);
    static ContactPlotItem contact(nullptr, true);
    static BondPlotItem bond(nullptr, true);
    static ContactForcePlotItem force(nullptr, true);
}
