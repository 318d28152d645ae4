/*
 * Lets the user show all histories that have a position, or an explicit selection of them. An
 * empty selection in the item stands for all, and both the "~All" box and the state of the list
 * follow from that. The list holds text, so a line is turned back into its history by reading the
 * id at its start. SetValues fills the list from the handler, and OnCommand carries changes of the
 * lines over to the edited item.
 */
#include "gui/items/HistLocPlotItemPage.h"

#include "durv/histories/History.h"
#include "durv/histories/HistoryHandler.h"
#include "graph/charts/HistLocPlotItem.h"
#include "gui/controls/ListBox.h"

namespace {
enum : std::int32_t { AllBox = 100, NoneButton = 101, HistoryLines = 102 };
// Values of value4 with which the list reports a change of one line.
enum : std::int32_t { LineSelected = 1, LineDeselected = 3 };
} // namespace

std::int32_t HistLocPlotItemPage::TypeId() { return HistLocPlotItem::Type; }

HistLocPlotItem &HistLocPlotItemPage::Locations() const { return static_cast<HistLocPlotItem &>(Item()); }

MultiListBox *HistLocPlotItemPage::Lines() const {
    // Null when the control is absent or of another type, which is why the callers test the
    // result.
    return dynamic_cast<MultiListBox *>(Control(HistoryLines));
}

String HistLocPlotItemPage::LineText(const History &history) {
    // History 12 named "Force" becomes "12- Force". HistoryOfLine and the exact search in
    // SetValues both depend on this form.
    return IntToString(history.id) + "- " + history.name;
}

History *HistLocPlotItemPage::HistoryOfLine(const String &line) const {
    const int dash = line.Find('-');
    // "12- Force" is cut to "12" before the lookup. A line without a dash is read as a number
    // whole.
    const String number = dash < 0 ? line : line.Substr(0, dash);
    return Locations().Histories().FindById(std::int32_t(number.ToUnsigned()));
}

DialogBody &HistLocPlotItemPage::Build() {
    ScaledPlotItemPage::Build();
    const std::int32_t b = ControlBounds().bottom;
    AddControl(KindCheckBox, AllBox, 0, b + 5, 80, 15, String("~All"), 3);
    AddControl(KindPushButton, NoneButton, 0, b + 25, 80, 20, String("~None"), 0);
    AddControl(KindMultiListBox, HistoryLines, 100, b + 5, 230, 90, String("~L"), 3);
    return Body();
}

void HistLocPlotItemPage::ShowExplicit(bool on) {
    Enable(NoneButton, on);
    Enable(HistoryLines, on);
}

void HistLocPlotItemPage::SetValues() {
    const std::vector<std::int32_t> &selection = Locations().Selection();
    SetInt(AllBox, selection.empty());
    ShowExplicit(!selection.empty());
    HistoryHandler &histories = Locations().Histories();
    if (MultiListBox *list = Lines()) {
        double place[3];
        for (std::int32_t n = 0; n < histories.Count(); ++n) {
            History &history = *histories.HistoryByPosition(n);
            // A history without a position gets no line. The coordinates themselves are not used
            // here.
            if (!history.Position(place))
                continue;
            list->AddItem(LineText(history), 0);
            // With all histories shown, the lines are marked too, although the list is disabled.
            if (selection.empty())
                list->Select(list->Count() - 1, true);
        }
        // An explicit selection is marked after all lines exist. An id without a history or
        // without a line is skipped.
        for (std::int32_t id : selection)
            if (const History *history = histories.FindById(id))
                if (const std::int32_t line = list->FindExact(LineText(*history)); line >= 0)
                    list->Select(line, true);
    }
    ScaledPlotItemPage::SetValues();
}

bool HistLocPlotItemPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                    std::int32_t value4) {
    HistLocPlotItem &item = Locations();
    MultiListBox *list = Lines();
    switch (id) {
    case AllBox: {
        // The box still holds the state from before this command, and the opposite is set at the
        // end of the case.
        const bool all = GetInt(AllBox) != 0;
        // Leaving "all" selects every listed history by id, so the explicit selection starts with
        // what was shown before. The other way, the selection goes back to standing for all.
        if (all)
            for (std::int32_t line = 0; list && line < list->Count(); ++line) {
                if (const History *history = HistoryOfLine(list->ItemText(line)))
                    item.Select(history->id);
            }
        else
            item.SelectAll();
        for (std::int32_t line = 0; list && line < list->Count(); ++line)
            list->Select(line, true);
        // The old state of the box is the new state of the explicit controls: the list and "~None"
        // become usable when "all" was on.
        ShowExplicit(all);
        SetInt(AllBox, !all);
        return true;
    }
    case NoneButton:
        item.SelectAll();
        for (std::int32_t line = 0; list && line < list->Count(); ++line)
            list->Select(line, false);
        return true;
    case HistoryLines:
        // For these two codes value2 is the index of the line. Other values of value4 change
        // nothing but still count as handled.
        if (value4 == LineSelected || value4 == LineDeselected)
            if (const History *history = list ? HistoryOfLine(list->ItemText(value2)) : nullptr) {
                if (value4 == LineSelected)
                    item.Select(history->id);
                else
                    item.Deselect(history->id);
            }
        return true;
    default:
        return ScaledPlotItemPage::OnCommand(id, control, value2, value4);
    }
}
