#pragma once

#include "graph/modelitems/ModelPlotItem.h"
#include "gui/items/OutlinedPlotItemPage.h"
#include "gui/items/ScaledPlotItemPage.h"

#include <span>

// The page of one model plot kind in the family it is drawn with. Kinds that label their objects by
// id offer the scale, which sizes those labels, only while the ids are shown.
template <class Family> class EntryPage : public Family {
public:
    EntryPage(std::int32_t typeId, bool scaleFollowsId) : typeId_(typeId), scaleFollowsId_(scaleFollowsId) {}

    std::int32_t TypeId() override { return typeId_; }
    void SetValues() override {
        Family::SetValues();
        ApplyScaleRule();
    }
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override {
        const bool handled = Family::OnCommand(id, control, value2, value4);
        if (id == ScaledPlotItemPage::IdControl)
            ApplyScaleRule();
        return handled;
    }

protected:
    virtual void ApplyScaleRule() {
        if (scaleFollowsId_)
            this->Enable(ScaledPlotItemPage::ScaleControl, this->Scaled().ShowId());
    }
    // The bottom of the controls added so far.
    std::int32_t Bottom() const { return this->ControlBounds().bottom; }

private:
    std::int32_t typeId_;
    bool scaleFollowsId_;
};

using ScaledEntryPage = EntryPage<ScaledPlotItemPage>;
using OutlinedEntryPage = EntryPage<OutlinedPlotItemPage>;

// A kind of the thermal model: without one there is nothing for its items to read, so the menu
// makes none.
template <class Family> class ThermalEntryPage : public EntryPage<Family> {
public:
    explicit ThermalEntryPage(std::int32_t typeId) : EntryPage<Family>(typeId, false) {}

    std::unique_ptr<PlotItem> CreateItem(ModelView *view, std::int32_t flag) override;
};

// A model kind's page with its "~Add" entry, in its group when it names one.
struct PageEntry {
    PlotItemPage *page;
    const char *group;
    const char *label;
};

// The model kinds' pages before the graphics' own, then the rest after them; a second call (the
// first page registered already) adds nothing.
void RegisterEntryPages(std::span<const PageEntry> before, std::span<const PageEntry> after);
