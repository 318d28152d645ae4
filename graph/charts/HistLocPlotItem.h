#pragma once

#include "graph/modelitems/ModelPlotItem.h"

#include <vector>

class History;
class HistoryHandler;

// The id of each recorded history written at the place where it samples: the plot item
// "location". Its scale sets the label size as a fraction of the plot window.
class HistLocPlotItem : public ModelPlotItem {
public:
    static constexpr std::int32_t Type = 5;

    HistLocPlotItem(HistoryHandler &histories, ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    // 2 when every history shown has a two-dimensional place, 3 when any has another place or
    // none; 0 without histories.
    std::uint8_t Dimension() override;
    std::int32_t MaxColors() override { return 1; }
    bool HasScale() override { return true; }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    void Restore(File &stream) override;
    void Save(File &stream) override;
    void List(Console &console) override;
    void CopyFrom(PlotItem &other) override;
    void Draw() override;
    // The model-space options, then "all" or the id of a history to show.
    int Parse(Command &command, int *position) override;

    // Raises "History %1 does not exist" when no history has the id.
    void Select(std::int32_t id);
    void Deselect(std::int32_t id);
    // An empty selection shows every history.
    void SelectAll();
    const std::vector<std::int32_t> &Selection() const { return selection_; }
    HistoryHandler &Histories() const { return *histories_; }

private:
    // The selected histories that exist, or every history; in the order they are drawn.
    std::vector<History *> Shown() const;

    std::vector<std::int32_t> selection_;
    HistoryHandler *histories_;
};
