#include "modelplot/ModelPlotItems.h"

#include "modelplot/balls/BallPlotItem.h"

void RegisterModelPlotItemPrototypes() { static BallPlotItem ball(nullptr, true); }
