#include "gui/items/PlotItemPages.h"

#include "gui/items/AxesPlotItemPage.h"
#include "gui/items/DurvFunctionPlotItemPage.h"
#include "gui/items/HistLocPlotItemPage.h"
#include "gui/items/HistoryPlotItemPage.h"
#include "gui/items/TablePlotItemPage.h"

void RegisterPlotItemPages() {
    static AxesPlotItemPage axes;
    static HistoryPlotItemPage history;
    static TablePlotItemPage table;
    static HistLocPlotItemPage locations;
    static DurvFunctionPlotItemPage durvFunction;
    std::vector<PlotItemPage *> &list = PlotItemPageList();
    if (list.empty())
        list = {&axes, &history, &table, &locations, &durvFunction};
}
