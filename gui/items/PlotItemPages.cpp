/*
 * Creates one page for each kind offered here, gives each its menu entry and appends them all to
 * the shared list.
 */
#include "gui/items/PlotItemPages.h"

#include "gui/items/AxesPlotItemPage.h"
#include "gui/items/DurvFunctionPlotItemPage.h"
#include "gui/items/HistLocPlotItemPage.h"
#include "gui/items/HistoryPlotItemPage.h"
#include "gui/items/TablePlotItemPage.h"

#include <algorithm>

void RegisterPlotItemPages() {
    // The list stores plain pointers, so the pages are static and stay valid after this function
    // returns.
    static AxesPlotItemPage axes;
    static HistoryPlotItemPage history;
    static TablePlotItemPage table;
    static HistLocPlotItemPage locations;
    static DurvFunctionPlotItemPage durvFunction;
    std::vector<PlotItemPage *> &list = PlotItemPageList();
    // Looking for the first page is enough, because all five are inserted together.
    if (std::find(list.begin(), list.end(), &axes) != list.end())
        return;
    axes.SetMenuEntry(nullptr, "Axes...");
    history.SetMenuEntry("Chart", "History...");
    table.SetMenuEntry("Chart", "Table...");
    locations.SetMenuEntry(nullptr, "History Locations...");
    durvFunction.SetMenuEntry(nullptr, "DURV Function...");
    list.insert(list.end(), {&axes, &history, &table, &locations, &durvFunction});
}
