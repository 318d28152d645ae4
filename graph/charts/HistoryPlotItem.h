#pragma once

#include "graph/charts/ChartPlotItem.h"
#include "graph/charts/HistoryPlotSet.h"

// A chart of recorded histories against the step or another history: the plot item "history".
class HistoryPlotItem : public ChartPlotItem {
public:
    static constexpr std::int32_t Type = 1;
    static constexpr std::uint16_t ChartKind = 29;
    static constexpr std::uint16_t XLogKind = 128;
    static constexpr std::uint16_t YLogKind = 256;

    // An item, not a prototype, follows every change of the histories.
    HistoryPlotItem(HistoryHandler &histories, ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    void Restore(File &stream) override;
    void Save(File &stream) override;
    void Relink() override;
    void List(Console &console) override;
    void CopyFrom(PlotItem &other) override;
    void Draw() override;
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;
    // The chart's options, then the selection's, then "line", "mark" and "both" for the last entry.
    int Parse(Command &command, int *position) override;

    HistoryPlotSet &Set() { return set_; }

private:
    void DrawInColor();
    // Lines first, then marks, each entry read on its own.
    void DrawMonochrome();
    void DrawPass(std::int32_t n, int flags);

    HistoryPlotSet set_;
};
