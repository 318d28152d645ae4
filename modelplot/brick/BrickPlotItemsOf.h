#pragma once

#include "graph/display/DrawList2D.h"
#include "graph/modelitems/Item3D.h"
#include "graph/style/NamedColors.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/core/Message.h"
#include "model/brick/cells/BrickDrawList.h"
#include "modelplot/ModelItemKeyword.h"

#include <cstdint>
#include <memory>

// The texts of the brick model's items, one set for both programs.
namespace brickplot {
extern const Keyword KwDof;
extern const Keyword KwElem;
extern const GeneralMessage DofName;
extern const GeneralMessage ElemName;
extern const GeneralMessage ScanningDofs;
extern const GeneralMessage ScanningElements;
} // namespace brickplot

// The base of the brick model's plot items of either program, in one colour: spheres and lines in
// space, disks and lines in the plane. An item draws the brick model that existed when it was made,
// while the dimension's slot still holds that one: an item made before any brick model, or whose
// model "new", a restore or a new build replaced, draws nothing; a copy of an item keeps to the
// same model. Neither is sent to clients.
template <class D> class BrickPlotItemOf : public Item3D {
public:
    using Model = typename D::BrickModel;

    explicit BrickPlotItemOf(ModelView *view, bool prototype = false)
        : Item3D(view, prototype), serial_(Current() ? Current()->Serial() : 0) {
        OwnList().SetOutline(true, OwnList().OutlineColor());
        OwnList().SetFlipNormals(true);
        OwnList().SetTwoSided(true);
        if (prototype)
            return;
        SetColor(0, NamedColors::At(NamedColors::Blue));
        SetChanged();
    }

    std::uint8_t Dimension() override { return D::Axes; }
    std::int32_t MaxColors() override { return 1; }
    // A copy, as a hardcopy's, draws the brick model of its source.
    void CopyFrom(PlotItem &other) override {
        Item3D::CopyFrom(other);
        if (auto *source = dynamic_cast<BrickPlotItemOf *>(&other))
            serial_ = source->serial_;
    }
    void Draw() override { DrawScaled(); }
    void BuildDisplayList() override {
        OwnList().Clear();
        CaptionNotice notice(Caption(), String(ScanningText().Text()));
        ItemDrawList list(PlaneList(), Color(0));
        const Model *model = Current();
        if (model && serial_ != 0 && model->Serial() == serial_)
            DrawModel(*model, list);
    }

protected:
    virtual const Message &ScanningText() const = 0;
    virtual void DrawModel(const Model &model, BrickDrawList &list) = 0;

private:
    // The item's list in the item's colour, without labels; the plane's shapes from x and y.
    class ItemDrawList : public BrickDrawList {
    public:
        ItemDrawList(DrawList2D &list, const ::Color &colour) : list_(list), colour_(colour) {}

        void AddNode(const Vec3f &centre, float size) override {
            if constexpr (D::Axes == 3)
                list_.AddSphere(centre, size, colour_, 0);
            else
                list_.AddDisk(Point2f{centre.x, centre.y}, size, colour_, 0);
        }
        void AddLine(const Vec3f &first, const Vec3f &second) override {
            if constexpr (D::Axes == 3)
                static_cast<DisplayList3D &>(list_).AddLine(first, second, colour_, 0);
            else
                list_.AddLine(Point2f{first.x, first.y}, Point2f{second.x, second.y}, colour_, 0);
        }

    private:
        DrawList2D &list_;
        ::Color colour_;
    };

    static const Model *Current() { return D::BrickModelSlot(); }

    // The brick model's serial number; 0 when there was none.
    std::uint64_t serial_;
};

// The plot item "dof": a node shape at every node of this process's matrix and element cells, of 0.3
// times the item's scale. Space shades and outlines its spheres as the user sets; the plane's disks
// keep the list's settings.
template <class D> class DofPlotItemOf : public BrickPlotItemOf<D> {
public:
    static constexpr std::int32_t Type = 121;

    using BrickPlotItemOf<D>::BrickPlotItemOf;

    std::int32_t TypeId() override { return Type; }
    String Name() override { return String(brickplot::DofName.Text()); }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override {
        return MatchesKeyword(brickplot::KwDof, command, position) ? CreateDefault(view) : nullptr;
    }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override {
        return std::make_unique<DofPlotItemOf>(view, false);
    }
    // The scale sizes the nodes, so it is offered, and a new one rebuilds them.
    bool HasScale() override { return true; }
    bool HasShade() override { return D::Axes == 3; }
    bool HasOutline() override { return D::Axes == 3; }
    int Parse(Command &command, int *position) override {
        const float scale = this->Scale();
        const int code = BrickPlotItemOf<D>::Parse(command, position);
        if (this->Scale() != scale)
            this->Touch();
        return code;
    }

protected:
    const Message &ScanningText() const override { return brickplot::ScanningDofs; }
    void DrawModel(const typename D::BrickModel &model, BrickDrawList &list) override {
        model.DrawNodes(this->Objects(), list, this->Scale());
    }
};

// The plot item "elem": a line along every contact of this process's matrix cells and the edges of
// every element cell (space's twelve, the plane's four and both diagonals).
template <class D> class ElemPlotItemOf : public BrickPlotItemOf<D> {
public:
    static constexpr std::int32_t Type = 122;

    using BrickPlotItemOf<D>::BrickPlotItemOf;

    std::int32_t TypeId() override { return Type; }
    String Name() override { return String(brickplot::ElemName.Text()); }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override {
        return MatchesKeyword(brickplot::KwElem, command, position) ? CreateDefault(view) : nullptr;
    }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override {
        return std::make_unique<ElemPlotItemOf>(view, false);
    }

protected:
    const Message &ScanningText() const override { return brickplot::ScanningElements; }
    void DrawModel(const typename D::BrickModel &model, BrickDrawList &list) override {
        model.DrawElements(list);
    }
};
