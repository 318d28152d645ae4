#pragma once

#include "gui/items/ScaledPlotItemPage.h"

class History;
class HistLocPlotItem;
class MultiListBox;

// The page of the plot item "location": besides the scaled page's controls, which of the histories
// that sample at a place are shown, all of them or a selection.
class HistLocPlotItemPage : public ScaledPlotItemPage {
public:
    std::int32_t TypeId() override;
    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    // "id- name".
    static String LineText(const History &history);
    // The history whose id begins the line; null when there is none.
    History *HistoryOfLine(const String &line) const;

private:
    HistLocPlotItem &Locations() const;
    MultiListBox *Lines() const;
    // The selection is explicit: its lines and "~None" can be used.
    void ShowExplicit(bool on);
};
