#pragma once

#include "modelplot/balls/BallPlotItem.h"

#include <cstdint>
#include <vector>

class Ball;
class PlotFilter;

// The plot item "cluster": balls joined by bonds (an unbroken contact bond or a parallel bond between
// two balls, on no joint set) form clusters; each cluster of two or more balls is drawn in its own
// colour and labelled with its number, counted from 1 in the order met walking the ball list
// backwards; a single ball is drawn in colour 0 with label 0. A ball the filter leaves out still joins
// its neighbours. Only this process's balls are drawn.
class ClusterPlotItem : public BallPlotItem {
public:
    static constexpr std::int32_t Type = 109;

    explicit ClusterPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool OffersProcessor() override { return false; }
    void BuildDisplayList() override;
    // The clusters' spheres with the balls' ids and the cluster numbers (0 for a single ball).
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

    // The seed, marked visited, and the balls it reaches that the filter passes.
    virtual void Gather(Ball &seed, std::vector<Ball *> &list);
    // Adds the list's spheres; true when they made a numbered cluster.
    virtual bool AddCluster(const std::vector<Ball *> &list, std::uint32_t number);
    // Appends the list's ids, colour indices and spheres; true when they made a numbered cluster.
    virtual bool ExportCluster(std::vector<std::int32_t> &ids, std::vector<std::int32_t> &colours,
                               std::vector<GeometryCircle> &spheres, const std::vector<Ball *> &list,
                               std::uint32_t number);

protected:
    // The filter of the scan under way.
    const PlotFilter &Filter() const { return *filter_; }

private:
    // Every ball's visited mark cleared, then each unvisited ball the filter passes, from the last,
    // gathered and handed to add(list, number), which answers whether the number was used.
    template <class Add> void Scan(Add &&add);

    const PlotFilter *filter_ = nullptr;
};

// The plot item "clump": as the cluster item, with the balls of one clump as the cluster; a clump's
// ball is shown when it passes the filter with the clump as the range's object.
class ClumpPlotItem : public ClusterPlotItem {
public:
    static constexpr std::int32_t Type = 110;

    explicit ClumpPlotItem(ModelView *view, bool prototype = false) : ClusterPlotItem(view, prototype) {}

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    void Gather(Ball &seed, std::vector<Ball *> &list) override;
};
