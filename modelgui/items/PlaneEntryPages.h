#pragma once

#include "modelgui/items/BallPages.h"

namespace plot2d {
class BallPlotItem;
class BondPlotItem;
class ClusterPlotItem;
class GroupPlotItem;
} // namespace plot2d

// grn2d's ball page: the ball page with the angle mark and its colour, offered while the item has
// the angle option and only while the disks are not shaded.
class PlaneBallPlotItemPage : public BallPageOf<plot2d::BallPlotItem> {
public:
    explicit PlaneBallPlotItemPage(std::int32_t typeId) : BallPageOf(typeId) {}

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

private:
    void ApplyShadeRule();
};

using PlaneGroupPlotItemPage = GroupPageOf<PlaneBallPlotItemPage, plot2d::GroupPlotItem>;

// The cluster and clump pages: the ball page with the skin and its angle, shown in degrees.
class PlaneClusterPlotItemPage : public PlaneBallPlotItemPage {
public:
    explicit PlaneClusterPlotItemPage(std::int32_t typeId) : PlaneBallPlotItemPage(typeId) {}

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

private:
    plot2d::ClusterPlotItem &Clusters() const;
};

// The parallel bonds of the plane: the outlined page and "Short Length"; the plane has no segments.
class PlaneBondPlotItemPage : public OutlinedEntryPage {
public:
    PlaneBondPlotItemPage();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

private:
    plot2d::BondPlotItem &Bonds() const;
};

// grn2d's model kinds' pages, around the graphics' pages, in the order of the "~Add" menu; a second
// call adds nothing.
void RegisterPlaneModelPlotItemPages();
