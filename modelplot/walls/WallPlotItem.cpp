#include "modelplot/walls/WallPlotItem.h"

#include "graph/display/WallDrawing.h"
#include "graph/style/NamedColors.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/app/SaveHeader.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"
#include "modelplot/ModelItemKeyword.h"

namespace {

const Keyword KwWall("wall", ModelItemCategory);
const GeneralMessage WallName("Wall");
const GeneralMessage ScanningText("<< Scanning Walls >>");

constexpr float StartScale = 0.03f;

// Files of version 3.00 after build 159, and of later versions from build 163 to 234.
bool HoldsWireframeByte() {
    const std::int32_t version = RestoredVersion();
    const std::int32_t build = RestoredBuild();
    return (version == 300 && build > 159) || (version > 300 && build >= 163 && build <= 234);
}

} // namespace

WallPlotItem::WallPlotItem(ModelView *view, bool prototype) : Item3D(view, prototype, StartScale) {
    OwnList().SetOutline(true, OwnList().OutlineColor());
    OwnList().SetSort(true);
    OwnList().SetFlipNormals(true);
    OwnList().SetTwoSided(true);
    SetLink(true);
    if (prototype)
        return;
    SetColor(0, NamedColors::At(NamedColors::Blue));
    SetChanged();
    SubscribeWallsChanged(ChangeListener(), 2);
}

String WallPlotItem::Name() { return String(WallName.Text()); }

std::unique_ptr<PlotItem> WallPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesKeyword(KwWall, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> WallPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<WallPlotItem>(view);
}

void WallPlotItem::Restore(File &stream) {
    Item3D::Restore(stream);
    if (HoldsWireframeByte())
        SetWireframe(stream.ReadU8() != 0);
}

void WallPlotItem::CopyFrom(PlotItem &other) {
    Item3D::CopyFrom(other);
    if (auto *source = dynamic_cast<ModelPlotItem *>(&other))
        SetWireframe(source->Wireframe());
}

void WallPlotItem::Draw() { DrawScaled(); }

void WallPlotItem::BuildDisplayList() {
    OwnList().Clear();
    CaptionNotice notice(Caption(), String(ScanningText.Text()));
    const Range &range = Objects();
    for (Wall *wall = WallList::Instance().First(); wall; wall = WallList::Next(wall)) {
        CheckInterrupt();
        Vector3D position;
        wall->Position(position);
        if (!range.Contains(position, wall))
            continue;
        WallDrawing drawing(OwnList(), Color(wall->color), Wireframe());
        wall->Draw(drawing);
    }
}
