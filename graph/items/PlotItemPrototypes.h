#pragma once

#include "kernel/core/Registry.h"

#include <cstdint>

class PlotItem;

// The plot-item prototypes in registration order, which is the order a new item's keyword is
// offered in: the graphics' own items first (table, history, DURV function, axes, location), then
// the model's (type ids 100 and above). The program's assembly registers them in that order.
class PlotItemPrototypes : public Registry {
public:
    static PlotItemPrototypes &Instance();

    PlotItem *At(std::uint32_t index) const { return static_cast<PlotItem *>(Registry::At(index)); }
    // The first prototype of that type id; null when none has it.
    PlotItem *Find(std::int32_t typeId) const;

private:
    PlotItemPrototypes() = default;
};
