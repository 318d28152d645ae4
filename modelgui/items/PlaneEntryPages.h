#pragma once

#include "modelgui/items/BallPages.h"
#include "modelgui/items/ModelEntryPages.h"

namespace plot2d {
class BallPlotItem;
class BondForcePlotItem;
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

// The plane's walls: the outlined page, whose scale sizes the walls' id labels.
class PlaneWallPlotItemPage : public OutlinedEntryPage {
public:
    PlaneWallPlotItemPage();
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

// The bond forces of the plane: the contact-force page, then "Moment" and "Short" on the row of its
// "Normal" and "Shear".
class BondForcePlotItemPage : public ContactForcePlotItemPage {
public:
    BondForcePlotItemPage();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

private:
    plot2d::BondForcePlotItem &Forces() const;
};

// grn2d's model kinds' pages, around the graphics' pages, in the order of the "~Add" menu; a second
// call adds nothing.
void RegisterPlaneModelPlotItemPages();
