/*
 * Fills the shared page list in menu order, with the graphics' own pages between two groups of
 * model pages, and uses the first model page as the sign that this was done.
 */
#include "modelgui/items/EntryPage.h"

#include "gui/items/PlotItemPages.h"

#include <algorithm>

void RegisterEntryPages(std::span<const PageEntry> before, std::span<const PageEntry> after) {
    std::vector<PlotItemPage *> &list = PlotItemPageList();
    // The test for an empty list comes first because front() needs an element; in that case
    // nothing is registered, the later group included.
    if (before.empty() || std::find(list.begin(), list.end(), before.front().page) != list.end())
        return;
    const auto add = [&list](const PageEntry &entry) {
        entry.page->SetMenuEntry(entry.group, entry.label);
        list.push_back(entry.page);
    };
    std::for_each(before.begin(), before.end(), add);
    RegisterPlotItemPages();
    std::for_each(after.begin(), after.end(), add);
}
