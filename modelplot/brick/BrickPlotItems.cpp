#include "modelplot/brick/BrickPlotItems.h"

#include "graph/display/DisplayList3D.h"
#include "graph/style/NamedColors.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/core/Message.h"
#include "model/brick/BrickDrawList.h"
#include "model/brick/BrickModel.h"
#include "model/cycle/ModelState.h"
#include "modelplot/ModelItemKeyword.h"

namespace {

const Keyword KwDof("dof", ModelItemCategory);
const Keyword KwElem("elem", ModelItemCategory);
const GeneralMessage DofName("DoF");
const GeneralMessage ElemName("Elem");
const GeneralMessage ScanningDofs("<< Scanning matrix dofs >>");
const GeneralMessage ScanningElements("<< Scanning matrix elements >>");

// The item's display list in the item's colour, spheres and lines without labels.
class ItemDrawList : public BrickDrawList {
public:
    ItemDrawList(DisplayList3D &list, const Color &colour) : list_(list), colour_(colour) {}

    void AddNode(const Vec3f &centre, float size) override { list_.AddSphere(centre, size, colour_, 0); }
    void AddLine(const Vec3f &first, const Vec3f &second) override {
        list_.AddLine(first, second, colour_, 0);
    }

private:
    DisplayList3D &list_;
    Color colour_;
};

BrickModel *CurrentBrickModel() { return ModelState::Instance().brickModel; }

} // namespace

BrickPlotItem::BrickPlotItem(ModelView *view, bool prototype)
    : Item3D(view, prototype), serial_(CurrentBrickModel() ? CurrentBrickModel()->Serial() : 0) {
    OwnList().SetOutline(true, OwnList().OutlineColor());
    OwnList().SetFlipNormals(true);
    OwnList().SetTwoSided(true);
    if (prototype)
        return;
    SetColor(0, NamedColors::At(NamedColors::Blue));
    SetChanged();
}

void BrickPlotItem::Draw() { DrawScaled(); }

void BrickPlotItem::BuildDisplayList() {
    OwnList().Clear();
    CaptionNotice notice(Caption(), String(ScanningText().Text()));
    ItemDrawList list(OwnList(), Color(0));
    const BrickModel *model = CurrentBrickModel();
    if (model && serial_ != 0 && model->Serial() == serial_)
        DrawModel(*model, list);
}

String DofPlotItem::Name() { return String(DofName.Text()); }

std::unique_ptr<PlotItem> DofPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesKeyword(KwDof, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> DofPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<DofPlotItem>(view, false);
}

int DofPlotItem::Parse(Command &command, int *position) {
    const float scale = Scale();
    const int code = BrickPlotItem::Parse(command, position);
    if (Scale() != scale)
        Touch();
    return code;
}

const Message &DofPlotItem::ScanningText() const { return ScanningDofs; }

void DofPlotItem::DrawModel(const BrickModel &model, BrickDrawList &list) {
    model.DrawNodes(Objects(), list, Scale());
}

String ElemPlotItem::Name() { return String(ElemName.Text()); }

std::unique_ptr<PlotItem> ElemPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesKeyword(KwElem, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> ElemPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<ElemPlotItem>(view, false);
}

const Message &ElemPlotItem::ScanningText() const { return ScanningElements; }

void ElemPlotItem::DrawModel(const BrickModel &model, BrickDrawList &list) { model.DrawElements(list); }
