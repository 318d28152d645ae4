/*
 * Draws each measurement region as a circle with an optional id, directly into the plot window.
 * The derived class supplies the regions through ForEachRegion, and Draw handles each in one
 * callback. Circles and ids therefore alternate, and the drawing state has to be put back after
 * each id.
 */
#include "modelplot/measures/MeasurePlotItemBase.h"

#include "graph/area/DeviceGeometry.h"
#include "graph/subwindows/PlotWindow.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/views/ModelView.h"
#include "graph/window3d/Window3D.h"
#include "kernel/core/Message.h"
#include "model/measures/MeasureListOf.h"
#include "modelplot/ModelItemKeyword.h"

#include <algorithm>
#include <string>

namespace {

const Keyword KwMeasure("measure", ModelItemCategory);

constexpr float StartScale = 0.04f;
// The screen device merges the pen into the pixels and writes text on a transparent background.
constexpr std::int32_t MergeMode = 2;
constexpr std::int32_t CopyMode = 0;
constexpr std::int32_t Centred = 1;

} // namespace

MeasurePlotItemBase::MeasurePlotItemBase(ModelView *view, bool prototype)
    : Item3D(view, prototype, StartScale) {
    SetShowId(true);
    SetChanged();
    if (!prototype)
        SubscribeMeasures(ChangeListener(), 0);
}

std::unique_ptr<PlotItem> MeasurePlotItemBase::CreateFromKeyword(Command &command, int *position,
                                                                 ModelView *view) {
    return MatchesKeyword(KwMeasure, command, position) ? CreateDefault(view) : nullptr;
}

FontSpec MeasurePlotItemBase::IdFont(const DeviceSize &area) {
    FontSpec font;
    // The product is clamped at 0 before the unsigned cast, since a negative one would wrap to a
    // huge width. At the starting scale of 0.04, an area of 810 by 610 gives a font 32 wide and 24
    // high.
    font.width = std::uint32_t(std::max(0, std::int32_t(float(area.width) * Scale())));
    font.height = std::int32_t(float(area.height) * Scale());
    return font;
}

std::uint32_t MeasurePlotItemBase::IdColor() { return View()->DeviceForeground(); }

void MeasurePlotItemBase::Draw() {
    ModelPlotItem::Draw();
    Window3D *window = Window();
    ::PlotWindow *plot = window ? View()->Plot() : nullptr;
    if (!plot)
        return;
    plot->SetColor(DrawColor(0), true);
    GraphicsWindow *graphics = window->Graphics();
    // Without a graphics surface there is no size to derive the font from, so only the circles are
    // drawn.
    const bool ids = ShowId() && graphics;
    if (ids) {
        graphics->SetFont(IdFont(graphics->GetSize()));
        window->SetStyleTextAlign(Centred, Centred);
    }
    ForEachRegion([&](const Vec3f &centre, float radius, std::int32_t id) {
        window->Circle3(centre, radius);
        if (!ids)
            return;
        window->SetStyleColor(IdColor());
        window->SetStyleMode(MergeMode);
        window->Text3(centre, String(std::to_string(std::uint32_t(id)).c_str()));
        // Mode and colour go back to what the circles use, because the next call draws its circle
        // without setting either.
        window->SetStyleMode(CopyMode);
        plot->SetColor(DrawColor(0), true);
    });
}
