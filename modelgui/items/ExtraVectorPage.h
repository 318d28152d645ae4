#pragma once

#include "gui/common/VectorDialog.h"
#include "modelgui/items/EntryPage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <tuple>

// The extra-vector kind of either program: the user names one of the balls' extra values for each
// of the Axes components, counted from 1. With fewer extra values than asked for (none at all, say)
// the dialog cannot name them all, and an item of those numbers would read past the balls' values:
// no item is made.
template <class VectorItem, class Balls, std::size_t Axes> class ExtraVectorPageOf : public ScaledEntryPage {
public:
    ExtraVectorPageOf() : ScaledEntryPage(VectorItem::Type, false) {}

    std::unique_ptr<PlotItem> CreateItem(ModelView *view, std::int32_t) override {
        const std::int32_t count = Balls::Instance().extraCount;
        std::array<std::int32_t, Axes> numbers;
        std::array<std::int32_t, Axes> minimum;
        std::array<std::int32_t, Axes> maximum;
        for (std::size_t i = 0; i < Axes; ++i) {
            numbers[i] = std::int32_t(i) + 1;
            minimum[i] = 1;
            maximum[i] = count;
        }
        if (!RunVectorDialog(nullptr, numbers, minimum, maximum))
            return nullptr;
        if (std::any_of(numbers.begin(), numbers.end(),
                        [count](std::int32_t n) { return n < 1 || n > count; }))
            return nullptr;
        return std::apply([view](auto... n) { return std::make_unique<VectorItem>(view, false, n...); },
                          numbers);
    }
};
