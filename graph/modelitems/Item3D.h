#pragma once

#include "graph/display/DrawList2D.h"
#include "graph/modelitems/ModelPlotItem.h"
#include "kernel/core/Scoped.h"

#include <cstdint>

// A model-space item drawn through a display list. The derived item fills its own list when it has
// changed; linked items of a view are drawn together by the first of them, from one merged list, so
// that their primitives share one depth order.
class Item3D : public ModelPlotItem {
public:
    explicit Item3D(ModelView *view, bool prototype = false, float scale = DefaultScale);

    void Restore(File &stream) override;
    void Save(File &stream) override;
    void List(Console &console) override;
    // Drawn in model space of three dimensions.
    std::uint8_t Dimension() override { return 3; }
    bool IsDisplayListItem() override;
    void SetColor(std::int32_t index, const ::Color &color) override;
    void CopyFrom(PlotItem &other) override;
    void Draw() override;
    // Id labels of the scale's size across and up, then the draw.
    void DrawScaled();
    void Invalidate() override;
    int Parse(Command &command, int *position) override;
    // Linked items are rebuilt with this one; an item made inactive drops its primitives.
    void Changed(int kind) override;
    void SetShowId(bool on) override;
    // The primitives change with them: the item rebuilds.
    void SetWireframe(bool on) override;
    void SetTransparency(std::int32_t value) override;

    virtual bool HasShade();
    virtual bool HasNumShade();
    virtual bool HasOutline();
    // Clears and fills the own list.
    virtual void BuildDisplayList() = 0;

    void SetShade(bool on);
    void SetNumShade(int n);
    bool Shade() const { return own_.Shade(); }
    int NumShade() const { return own_.NumShade(); }
    void SetLink(bool on);
    bool Linked() const { return link_ != 0; }
    // The flag alone, the colour kept; and the colour alone.
    void SetOutline(bool on);
    void SetOutlineColor(const ::Color &color);
    void SetSort(bool on);

    DisplayList3D &OwnList() { return own_; }
    // The same list, for the items of the plane, which fill it with disks, lines and polygons.
    DrawList2D &PlaneList() { return own_; }
    DisplayList3D &MergedList() { return merged_; }

protected:
    // A colour in a save file: red, green, blue and grey, one byte each.
    static ::Color ReadColorRecord(File &stream);
    static void WriteColorRecord(File &stream, const ::Color &color);

    // Builds the display list with sending pointing to gathered, where the item's adding keeps what
    // it would draw for a client; the list is built again at the next draw.
    template <class Gathered> void GatherFromBuild(Gathered *&sending, Gathered &gathered) {
        {
            Scoped<Gathered *> scope(sending, &gathered);
            BuildDisplayList();
        }
        SetChanged();
    }

private:
    // The next item of the view's list after this one that draws with it: a display-list item, active
    // and linked; null when none is left.
    Item3D *NextLinked(Item3D *after);
    // The own list alone, or with the later linked items through the merged list.
    void DrawOwn(Window3D &window);
    void DrawMerged(Window3D &window, bool changed);
    void RebuildMerged(Window3D &window, bool built);
    bool DepthStale();
    // Every other linked display-list item of the view rebuilds at its next draw.
    void TouchLinkedPartners();
    void ParseOutline(Command &command, int *position);
    void ListOptions(Console &console);

    DrawList2D own_;
    DisplayList3D merged_;
    std::uint8_t link_ = 0;
    // 0 while a linked item drawn before this one in the pass drew its primitives.
    std::uint8_t drawnByPartner_ = 1;
};
