/*
 * Makes a new item from a DURV function the user picks, where the base page would start from the
 * prototype of the kind.
 */
#include "gui/items/DurvFunctionPlotItemPage.h"

#include "durv/language/DurvStatement.h"
#include "graph/durvplot/DurvFunctionPlotItem.h"
#include "gui/common/DurvFunctionPicker.h"

std::int32_t DurvFunctionPlotItemPage::TypeId() { return DurvFunctionPlotItem::Type; }

std::unique_ptr<PlotItem> DurvFunctionPlotItemPage::CreateItem(ModelView *view, std::int32_t) {
    Symbol *symbol = nullptr;
    DurvFunctionPicker picker;
    // A picker that returns true but leaves no symbol also counts as no choice.
    if (!picker.Run(nullptr, symbol, DurvStatement::PlotItem) || !symbol)
        return nullptr;
    return DurvFunctionPlotItem::ForFunction(view, symbol);
}
