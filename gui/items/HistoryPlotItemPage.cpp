/*
 * Joins the chart's axes block and the shared history plot editor in one page, both acting on the
 * edited copy of the item.
 */
#include "gui/items/HistoryPlotItemPage.h"

#include "graph/charts/HistoryPlotItem.h"
#include "gui/history/HistoryPlotEditor.h"

std::int32_t HistoryPlotItemPage::TypeId() { return HistoryPlotItem::Type; }

DialogBody &HistoryPlotItemPage::Build() {
    BuildAxes();
    TheHistoryPlotEditor().Build(*this);
    return Body();
}

void HistoryPlotItemPage::SetValues() {
    TheHistoryPlotEditor().SetValues(static_cast<HistoryPlotItem &>(Item()).Set());
    SetAxesValues();
}

bool HistoryPlotItemPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                    std::int32_t value4) {
    // The editor is asked first, and an id it declines goes to the axes block and from there to
    // the base page.
    return TheHistoryPlotEditor().OnCommand(id, control) || OnAxesCommand(id, control, value2, value4);
}
