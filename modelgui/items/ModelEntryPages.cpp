/*
 * Lays out, fills and answers the option pages of the three-dimensional plot items, and registers
 * them. Each Build lets the base page place its controls first, then adds its own relative to
 * Bottom(). SetValues copies the item's state into those controls and then calls the base.
 * OnCommand changes the item, writes the item's value back to the control and returns true, while
 * ids it does not know go on to the base page. The state lives in the item; the controls show it.
 */
#include "modelgui/items/ModelEntryPages.h"

#include "model/thermal/ThermalModel.h"
#include "modelgui/items/ModelPagesOf.h"
#include "modelplot/balls/BallPlotItem.h"
#include "modelplot/bonds/BondPlotItem.h"
#include "modelplot/bonds/ContactBondPlotItem.h"
#include "modelplot/brick/BrickPlotItems.h"
#include "modelplot/cells/CellPlotItem.h"
#include "modelplot/contacts/ContactPlotItem.h"
#include "modelplot/fluid/FluidPlotItems.h"
#include "modelplot/forces/ContactForcePlotItem.h"
#include "modelplot/groups/ClusterPlotItem.h"
#include "modelplot/groups/GroupPlotItem.h"
#include "modelplot/measures/MeasurePlotItem.h"
#include "modelplot/pipes/PipePlotItem.h"
#include "modelplot/vectors/ContactVectorPlotItem.h"
#include "modelplot/vectors/VectorKinds.h"
#include "modelplot/walls/WallPlotItem.h"

namespace {
// Ids need to be distinct within one page, counting its base pages, so unrelated pages share 200
// and 201. The two force boxes have 100 and 101 because the plane's bond-force page is derived
// from that page and adds its own controls as 200 and 201.
enum : std::int32_t { NormalBox = 100, ShearBox = 101, FirstOwnControl = 200, SecondOwnControl = 201 };
} // namespace

// Without a current thermal model the result is null and no item is made; otherwise the family's
// own CreateItem does the work.
template <class Family>
std::unique_ptr<PlotItem> ThermalEntryPage<Family>::CreateItem(ModelView *view, std::int32_t flag) {
    return CurrentThermalModel() ? Family::CreateItem(view, flag) : nullptr;
}

// CreateItem is defined in this source file, so other files can link only against the families
// instantiated here. Using ThermalEntryPage with another family needs another line like these.
template class ThermalEntryPage<ScaledPlotItemPage>;
template class ThermalEntryPage<OutlinedPlotItemPage>;

WallPlotItemPage::WallPlotItemPage() : OutlinedEntryPage(WallPlotItem::Type, true) {}

DialogBody &WallPlotItemPage::Build() {
    DialogBody &body = OutlinedEntryPage::Build();
    // The box is 15 high, so starting at Bottom() - 15 puts it on the last row already laid out,
    // at its right, rather than on a new row.
    AddControl(KindCheckBox, FirstOwnControl, 560, Bottom() - 15, 150, 15, String("Wireframe"), 3);
    return body;
}

void WallPlotItemPage::SetValues() {
    SetInt(FirstOwnControl, Scaled().Wireframe());
    OutlinedEntryPage::SetValues();
}

bool WallPlotItemPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                 std::int32_t value4) {
    if (id != FirstOwnControl)
        return OutlinedEntryPage::OnCommand(id, control, value2, value4);
    // The new state comes from the item, not from the checkbox, and is then read back, so the box
    // shows what the item really holds.
    Scaled().SetWireframe(!Scaled().Wireframe());
    SetInt(id, Scaled().Wireframe());
    return true;
}

ContactPlotItemPage::ContactPlotItemPage() : OutlinedEntryPage(ContactPlotItem::Type, false) {}

// The cast is not checked at run time. It relies on the page being bound to ContactPlotItem::Type
// in the constructor.
ContactPlotItem &ContactPlotItemPage::Contacts() const { return static_cast<ContactPlotItem &>(Item()); }

DialogBody &ContactPlotItemPage::Build() {
    DialogBody &body = OutlinedEntryPage::Build();
    const std::int32_t y = Bottom() - 15;
    AddControl(KindCheckBox, FirstOwnControl, 240, y, 110, 15, String("Model"), 0);
    AddControl(KindCheckBox, SecondOwnControl, 360, y, 110, 15, String("Virtual"), 0);
    return body;
}

// Reads the item's present state, so it has to run after a change to ColourByModel, as OnCommand
// does.
void ContactPlotItemPage::ApplyScaleRule() { Enable(ScaleControl, Contacts().ColourByModel()); }

void ContactPlotItemPage::SetValues() {
    SetInt(FirstOwnControl, Contacts().ColourByModel());
    SetInt(SecondOwnControl, Contacts().ShowVirtual());
    OutlinedEntryPage::SetValues();
}

bool ContactPlotItemPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                    std::int32_t value4) {
    ContactPlotItem &item = Contacts();
    switch (id) {
    case FirstOwnControl:
        item.SetColourByModel(!item.ColourByModel());
        SetInt(id, item.ColourByModel());
        ApplyScaleRule();
        return true;
    case SecondOwnControl:
        item.SetShowVirtual(!item.ShowVirtual());
        SetInt(id, item.ShowVirtual());
        return true;
    default:
        return OutlinedEntryPage::OnCommand(id, control, value2, value4);
    }
}

BondPlotItemPage::BondPlotItemPage() : OutlinedEntryPage(BondPlotItem::Type, false) {}

BondPlotItem &BondPlotItemPage::Bonds() const { return static_cast<BondPlotItem &>(Item()); }

DialogBody &BondPlotItemPage::Build() {
    DialogBody &body = OutlinedEntryPage::Build();
    // Taken once, before either control is added, to keep both on one new row. With Bottom() at
    // 100 both start at 105; asking again after the first box would give 125, because that box
    // ends at 120.
    const std::int32_t y = Bottom() + 5;
    AddControl(KindCheckBox, FirstOwnControl, 0, y, 150, 15, String("Short Length"), 3);
    AddControl(KindLabelledEdit, SecondOwnControl, 160, y, 150, 15, String("Segments: "), 3);
    return body;
}

void BondPlotItemPage::SetValues() {
    SetInt(FirstOwnControl, Bonds().Short());
    SetInt(SecondOwnControl, Bonds().Segments());
    OutlinedEntryPage::SetValues();
}

bool BondPlotItemPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                 std::int32_t value4) {
    BondPlotItem &item = Bonds();
    switch (id) {
    case FirstOwnControl:
        item.SetShort(!item.Short());
        SetInt(id, item.Short());
        return true;
    case SecondOwnControl:
        // One byte, as the item's "numseg" keeps it.
        item.SetSegments(std::uint8_t(GetInt(id)));
        // The cast above keeps the low eight bits: 300 typed in is passed on as 44. Writing the
        // item's value back replaces the typed text with the number in use.
        SetInt(id, item.Segments());
        return true;
    default:
        return OutlinedEntryPage::OnCommand(id, control, value2, value4);
    }
}

ContactForcePlotItemPage::ContactForcePlotItemPage(std::int32_t typeId) : ScaledEntryPage(typeId, false) {}

// An unchecked cast, so the type id given to the constructor must belong to a kind of
// ContactForcePlotItem.
ContactForcePlotItem &ContactForcePlotItemPage::Forces() const {
    return static_cast<ContactForcePlotItem &>(Item());
}

DialogBody &ContactForcePlotItemPage::Build() {
    DialogBody &body = ScaledEntryPage::Build();
    const std::int32_t y = Bottom() + 5;
    AddControl(KindCheckBox, NormalBox, 0, y, 90, 15, String("Normal"), 3);
    AddControl(KindCheckBox, ShearBox, 100, y, 80, 15, String("Shear"), 3);
    return body;
}

void ContactForcePlotItemPage::SetValues() {
    SetInt(NormalBox, Forces().Normal());
    SetInt(ShearBox, Forces().Shear());
    ScaledEntryPage::SetValues();
}

bool ContactForcePlotItemPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                         std::int32_t value4) {
    ContactForcePlotItem &item = Forces();
    switch (id) {
    case NormalBox:
        item.SetNormal(!item.Normal());
        SetInt(id, item.Normal());
        return true;
    case ShearBox:
        item.SetShear(!item.Shear());
        SetInt(id, item.Shear());
        return true;
    default:
        return ScaledEntryPage::OnCommand(id, control, value2, value4);
    }
}

namespace {

// The three-dimensional model's kinds.
struct ModelKinds {
    using BallPage = BallPlotItemPage;
    using WallPage = WallPlotItemPage;
    using GroupPage = GroupPlotItemPage;
    using ClusterPage = BallPlotItemPage;
    using BondPage = BondPlotItemPage;
    using ExtraPage = ExtraVectorPlotItemPage;
    using Ball = BallPlotItem;
    using Cluster = ClusterPlotItem;
    using Clump = ClumpPlotItem;
    using ContactBond = ContactBondPlotItem;
    using ContactForce = ContactForcePlotItem;
    using Measure = MeasurePlotItem;
    using Velocity = VelocityPlotItem;
    using Displacement = DisplacementPlotItem;
    using Cell = CellPlotItem;
    using Temperature = TemperaturePlotItem;
    using Pipe = PipePlotItem;
    using Power = PowerPlotItem;
    using Pob = PobPlotItem;
    using Dof = DofPlotItem;
    using Elem = ElemPlotItem;
    using FluidCell = FluidCellPlotItem;
    using FluidVelocity = FluidVelocityPlotItem;
};

} // namespace

// ModelKinds names Clump, Measure, Dof and Elem, so their entries are included. It has no
// BondForcePage, FluidPorosity or FluidPressure, and those branches drop out at compile time.
void RegisterModelPlotItemPages() { RegisterModelPagesOf<ModelKinds>(); }
