/*
 * Draws the cell space's grid in the plane as a plot item. A keyword match on a prototype creates
 * a real item, and that item subscribes to the single shared cell space. BuildDisplayList then
 * reads the cell space afresh and draws it through a ModelDrawing2D into the item's plane list.
 */
#include "modelplot2d/cells/CellPlotItem.h"

#include "graph/display/ModelDrawing2D.h"
#include "graph/style/NamedColors.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/core/Message.h"
#include "model2d/space/CellSpace.h"
#include "model2d/space/CellSpaceDrawing.h"
#include "modelplot/ModelItemKeyword.h"

namespace plot2d {

namespace {

const Keyword KwCell("cell", ModelItemCategory);
const GeneralMessage CellName("Cell");
const GeneralMessage ScanningText("<< Scanning All Cell >>");

constexpr float StartScale = 0.02f;

} // namespace

CellPlotItem::CellPlotItem(ModelView *view, bool prototype) : Item3D(view, prototype, StartScale) {
    // A prototype stops here, so it takes no colour and does not listen to the cell space.
    if (prototype)
        return;
    SetColor(0, NamedColors::At(NamedColors::Black));
    SetChanged();
    model2d::CellSpace::Instance().Subscribe(ChangeListener(), 2);
}

String CellPlotItem::Name() { return String(CellName.Text()); }

std::unique_ptr<PlotItem> CellPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesKeyword(KwCell, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> CellPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<CellPlotItem>(view);
}

void CellPlotItem::BuildDisplayList() {
    // The list is emptied first, because the drawing adds to it and old cells would otherwise
    // stay.
    PlaneList().Clear();
    CaptionNotice notice(Caption(), String(ScanningText.Text()));
    ModelDrawing2D drawing(PlaneList(), Color(0));
    model2d::DrawCellSpace(model2d::CellSpace::Instance(), drawing);
}

} // namespace plot2d
