#pragma once

#include "graph/modelitems/Item3D.h"

#include <cstdint>

class BrickDrawList;
class BrickModel;
class Message;

// The base of the brick model's plot items, in one colour. An item draws the brick model that existed
// when it was made, while the model state still holds that one: an item made before any brick model,
// or whose model "new", a restore or a new build replaced, draws nothing. Neither is sent to clients.
class BrickPlotItem : public Item3D {
public:
    explicit BrickPlotItem(ModelView *view, bool prototype = false);

    std::int32_t MaxColors() override { return 1; }
    void Draw() override;
    void BuildDisplayList() override;

protected:
    virtual const Message &ScanningText() const = 0;
    virtual void DrawModel(const BrickModel &model, BrickDrawList &list) = 0;

private:
    // The brick model's serial number; 0 when there was none.
    std::uint64_t serial_;
};

// The plot item "dof": a sphere at every node of this process's matrix and element cells, of 0.3
// times the item's scale.
class DofPlotItem : public BrickPlotItem {
public:
    static constexpr std::int32_t Type = 121;

    using BrickPlotItem::BrickPlotItem;

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    // The scale sizes the spheres, so it is offered, and a new one rebuilds them.
    bool HasScale() override { return true; }
    bool HasShade() override { return true; }
    bool HasOutline() override { return true; }
    int Parse(Command &command, int *position) override;

protected:
    const Message &ScanningText() const override;
    void DrawModel(const BrickModel &model, BrickDrawList &list) override;
};

// The plot item "elem": a line along every contact of this process's matrix cells and the twelve
// edges of every element cell.
class ElemPlotItem : public BrickPlotItem {
public:
    static constexpr std::int32_t Type = 122;

    using BrickPlotItem::BrickPlotItem;

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;

protected:
    const Message &ScanningText() const override;
    void DrawModel(const BrickModel &model, BrickDrawList &list) override;
};
