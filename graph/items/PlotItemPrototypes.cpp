/*
 * Keeps the one shared registry, built at the first call, and searches it in order by type id.
 */
#include "graph/items/PlotItemPrototypes.h"

#include "graph/items/PlotItem.h"

PlotItemPrototypes &PlotItemPrototypes::Instance() {
    static PlotItemPrototypes registry;
    return registry;
}

PlotItem *PlotItemPrototypes::Find(std::int32_t typeId) const {
    for (std::uint32_t i = 0; i < Count(); ++i)
        if (At(i)->TypeId() == typeId)
            return At(i);
    return nullptr;
}
