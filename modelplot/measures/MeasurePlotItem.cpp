#include "modelplot/measures/MeasurePlotItem.h"

#include "graph/modelitems/ClientGeometry.h"
#include "graph/modelitems/VectorDrawing.h"
#include "graph/subwindows/PlotWindow.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/views/ModelView.h"
#include "graph/window3d/Window3D.h"
#include "kernel/core/Message.h"
#include "model/measures/MeasureList.h"
#include "model/measures/MeasureSphere.h"
#include "modelplot/ModelItemKeyword.h"

#include <string>

namespace {

const Keyword KwMeasure("measure", ModelItemCategory);
const GeneralMessage MeasureName("Measurement Spheres");

constexpr float StartScale = 0.04f;
// The screen device merges the pen into the pixels and writes text on a transparent background.
constexpr std::int32_t MergeMode = 2;
constexpr std::int32_t CopyMode = 0;
constexpr std::int32_t Centred = 1;

} // namespace

MeasurePlotItem::MeasurePlotItem(ModelView *view, bool prototype) : Item3D(view, prototype, StartScale) {
    SetShowId(true);
    SetChanged();
    if (!prototype)
        SubscribeMeasures(ChangeListener(), 0);
}

String MeasurePlotItem::Name() { return String(MeasureName.Text()); }

std::unique_ptr<PlotItem> MeasurePlotItem::CreateFromKeyword(Command &command, int *position,
                                                             ModelView *view) {
    return MatchesKeyword(KwMeasure, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> MeasurePlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<MeasurePlotItem>(view);
}

void MeasurePlotItem::Restore(File &stream) {
    if (RecordIsRecent())
        Item3D::Restore(stream);
    else
        ModelPlotItem::Restore(stream);
}

void MeasurePlotItem::Draw() {
    ModelPlotItem::Draw();
    Window3D *window = Window();
    ::PlotWindow *plot = window ? View()->Plot() : nullptr;
    if (!plot)
        return;
    plot->SetColor(DrawColor(0), true);
    GraphicsWindow *graphics = window->Graphics();
    const bool ids = ShowId() && graphics;
    if (ids) {
        const DeviceSize size = graphics->GetSize();
        FontSpec font;
        font.width = std::uint32_t(std::max(0, std::int32_t(float(size.width) * Scale())));
        font.height = std::int32_t(float(size.height) * Scale());
        graphics->SetFont(font);
        window->SetStyleTextAlign(Centred, Centred);
    }
    for (MeasureSphere *sphere = MeasureList::Instance().First(); sphere;
         sphere = MeasureList::Next(sphere)) {
        const Vec3f centre = VectorDrawing::ToWindow(sphere->position);
        window->Circle3(centre, float(sphere->radius));
        if (!ids)
            continue;
        window->SetStyleColor(View()->DeviceForeground());
        window->SetStyleMode(MergeMode);
        window->Text3(centre, String(std::to_string(std::uint32_t(sphere->id)).c_str()));
        window->SetStyleMode(CopyMode);
        plot->SetColor(DrawColor(0), true);
    }
}

std::int32_t MeasurePlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                           std::int32_t itemNumber) {
    ClientPicture picture = StartPicture(viewNumber, itemNumber, ClientFlags(Shade()));
    std::vector<GeometryCircle> spheres;
    for (MeasureSphere *sphere = MeasureList::Instance().First(); sphere;
         sphere = MeasureList::Next(sphere)) {
        picture.ids.push_back(sphere->id);
        spheres.push_back(ClientGeometry::Sphere(sphere->position, sphere->radius));
    }
    return SendPicture(client, &PlotClient::SendBalls, 0, picture, spheres);
}
