/*
 * Supplies the option pages of the plane model's plot items and registers them through the shared
 * template. The pages extend the common ones: each adds controls in Build, loads them from the
 * item in SetValues, and handles its own ids in OnCommand before falling back to its base. The
 * cluster page stacks on the ball page, and the bond-force page on the contact-force page, so a
 * command may pass through several levels. Some controls are enabled or disabled by the state of
 * others, and those rules are applied again after each relevant change.
 */
#include "modelgui/items/PlaneEntryPages.h"

#include "model2d/balls/BallList.h"
#include "modelgui/items/ModelPagesOf.h"
#include "modelplot2d/balls/BallPlotItem.h"
#include "modelplot2d/bonds/BondPlotItem.h"
#include "modelplot2d/bonds/ContactBondPlotItem.h"
#include "modelplot2d/brick/BrickPlotItems.h"
#include "modelplot2d/cells/CellPlotItem.h"
#include "modelplot2d/clusters/ClusterPlotItem.h"
#include "modelplot2d/contacts/ContactPlotItem.h"
#include "modelplot2d/fluid/FluidPlotItems2D.h"
#include "modelplot2d/fluid/FluidScalarPlotItem.h"
#include "modelplot2d/forces/BondForcePlotItem.h"
#include "modelplot2d/forces/ContactForcePlotItem.h"
#include "modelplot2d/groups/GroupPlotItem.h"
#include "modelplot2d/measures/MeasurePlotItem.h"
#include "modelplot2d/pipes/PipePlotItem.h"
#include "modelplot2d/vectors/ContactVectorPlotItem.h"
#include "modelplot2d/vectors/VectorKinds.h"
#include "modelplot2d/walls/WallPlotItem.h"

namespace {
// Equal numbers belong to pages that never share controls: AngleBox, ShortBox and MomentBox are
// all 200. The skin controls start at 300 because the cluster page inherits the ball page's 200
// and 201. ShadeBox is not added by these pages; its id is handled by the base ball page and
// watched here.
enum : std::int32_t {
    ShadeBox = 103,
    AngleBox = 200,
    AngleSwatch = 201,
    ShortBox = 200,
    MomentBox = 200,
    ShortBarsBox = 201,
    SkinBox = 300,
    SkinAngleEdit = 301
};

// Pi divided by 180. Multiplying turns degrees into radians, dividing turns radians into degrees.
constexpr double RadiansPerDegree = 0.017453292519943295;
} // namespace

DialogBody &PlaneBallPlotItemPage::Build() {
    DialogBody &body = BallPageOf::Build();
    // The option is consulted when the page is built. The other methods ask HasDescriptor instead,
    // so they follow the controls that were really created.
    if (Balls().HasAngleOption()) {
        // Both controls sit on one row that ends at OutlinedBottom(). The box covers 560 to 639
        // and the swatch starts at 640, so they do not overlap.
        const std::int32_t y = OutlinedBottom() - 15;
        AddControl(KindCheckBox, AngleBox, 560, y, 79, 15, String("Angle"), 3);
        AddControl(KindColorSwatch, AngleSwatch, 640, y, 40, 15, String(), 1);
    }
    return body;
}

// Touches the angle box alone; whether the swatch is enabled follows from the angle mark. Callers
// must first make sure that the box exists.
void PlaneBallPlotItemPage::ApplyShadeRule() { Enable(AngleBox, !Balls().Shade()); }

void PlaneBallPlotItemPage::SetValues() {
    // An item without the angle option has neither control, so the whole block is skipped and just
    // the base is filled.
    if (HasDescriptor(AngleBox)) {
        SetInt(AngleBox, Balls().AngleMark());
        SetColor(AngleSwatch, Balls().AngleColor());
        Enable(AngleSwatch, Balls().AngleMark());
        ApplyShadeRule();
    }
    BallPageOf::SetValues();
}

bool PlaneBallPlotItemPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                      std::int32_t value4) {
    plot2d::BallPlotItem &balls = Balls();
    if (id == AngleBox && HasDescriptor(AngleBox)) {
        balls.SetAngle(!balls.AngleMark());
        SetInt(id, balls.AngleMark());
        Enable(AngleSwatch, balls.AngleMark());
        return true;
    }
    if (id == AngleSwatch && HasDescriptor(AngleSwatch)) {
        // An empty result leaves the item's colour as it was, and the command still counts as
        // handled.
        if (const std::optional<::Color> color = GetColor(id))
            balls.SetAngleColor(*color);
        return true;
    }
    // The base must run first, since it handles the shade box. ApplyShadeRule then reads the new
    // shading state; called earlier, it would set the angle box by the old one.
    const bool handled = BallPageOf::OnCommand(id, control, value2, value4);
    if (id == ShadeBox && HasDescriptor(AngleBox))
        ApplyShadeRule();
    return handled;
}

// This page serves clusters and clumps alike, and the cast is unchecked, so both items must be
// kinds of plot2d::ClusterPlotItem.
plot2d::ClusterPlotItem &PlaneClusterPlotItemPage::Clusters() const {
    return static_cast<plot2d::ClusterPlotItem &>(Item());
}

DialogBody &PlaneClusterPlotItemPage::Build() {
    DialogBody &body = PlaneBallPlotItemPage::Build();
    const std::int32_t y = Bottom() + 5;
    AddControl(KindCheckBox, SkinBox, 240, y, 80, 15, String("Skin"), 3);
    AddControl(KindLabelledEdit, SkinAngleEdit, 340, y, 150, 15, String("Angle: "), 1);
    return body;
}

void PlaneClusterPlotItemPage::SetValues() {
    SetInt(SkinBox, Clusters().Skin());
    // The item keeps the angle in radians and the edit shows degrees: a stored 1.5708 appears as
    // about 90.
    SetFloat(SkinAngleEdit, Clusters().SkinAngle() / RadiansPerDegree);
    Enable(SkinAngleEdit, Clusters().Skin());
    PlaneBallPlotItemPage::SetValues();
}

bool PlaneClusterPlotItemPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                         std::int32_t value4) {
    plot2d::ClusterPlotItem &clusters = Clusters();
    switch (id) {
    case SkinBox:
        clusters.SetSkin(!clusters.Skin());
        SetInt(id, clusters.Skin());
        // The angle edit is usable only while the skin is on, so it has to follow the toggle at
        // once.
        Enable(SkinAngleEdit, clusters.Skin());
        return true;
    case SkinAngleEdit:
        // Typing 30 hands about 0.5236 to the item as a float. The value is then read back and
        // converted again, so the edit shows the item's angle, including any float rounding.
        clusters.SetSkinAngle(float(GetFloat(id) * RadiansPerDegree));
        SetFloat(id, clusters.SkinAngle() / RadiansPerDegree);
        return true;
    default:
        return PlaneBallPlotItemPage::OnCommand(id, control, value2, value4);
    }
}

PlaneBondPlotItemPage::PlaneBondPlotItemPage() : OutlinedEntryPage(plot2d::BondPlotItem::Type, false) {}

plot2d::BondPlotItem &PlaneBondPlotItemPage::Bonds() const {
    return static_cast<plot2d::BondPlotItem &>(Item());
}

DialogBody &PlaneBondPlotItemPage::Build() {
    DialogBody &body = OutlinedEntryPage::Build();
    AddControl(KindCheckBox, ShortBox, 0, Bottom() + 5, 150, 15, String("Short Length"), 3);
    return body;
}

void PlaneBondPlotItemPage::SetValues() {
    SetInt(ShortBox, Bonds().Short());
    OutlinedEntryPage::SetValues();
}

bool PlaneBondPlotItemPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                      std::int32_t value4) {
    // The page has a single control of its own; other ids belong to the outlined page.
    if (id != ShortBox)
        return OutlinedEntryPage::OnCommand(id, control, value2, value4);
    Bonds().SetShort(!Bonds().Short());
    SetInt(id, Bonds().Short());
    return true;
}

BondForcePlotItemPage::BondForcePlotItemPage() : ContactForcePlotItemPage(plot2d::BondForcePlotItem::Type) {}

// Hides the base's accessor of the same name, which is private and not virtual. The base's methods
// keep using their own Forces(), and the ones here get the plane's type.
plot2d::BondForcePlotItem &BondForcePlotItemPage::Forces() const {
    return static_cast<plot2d::BondForcePlotItem &>(Item());
}

DialogBody &BondForcePlotItemPage::Build() {
    DialogBody &body = ContactForcePlotItemPage::Build();
    // Goes back to the row the base has just added. If that row began at 105, Bottom() is now 120
    // and y is 105 again. Shear ends at x 180, so 190 is free.
    const std::int32_t y = Bottom() - 15;
    AddControl(KindCheckBox, MomentBox, 190, y, 90, 15, String("Moment"), 3);
    AddControl(KindCheckBox, ShortBarsBox, 290, y, 80, 15, String("Short"), 3);
    return body;
}

void BondForcePlotItemPage::SetValues() {
    SetInt(MomentBox, Forces().UseMoment());
    SetInt(ShortBarsBox, Forces().ShortBars());
    ContactForcePlotItemPage::SetValues();
}

bool BondForcePlotItemPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                      std::int32_t value4) {
    plot2d::BondForcePlotItem &forces = Forces();
    switch (id) {
    case MomentBox:
        forces.SetUseMoment(!forces.UseMoment());
        SetInt(id, forces.UseMoment());
        return true;
    case ShortBarsBox:
        forces.SetShortBars(!forces.ShortBars());
        SetInt(id, forces.ShortBars());
        return true;
    default:
        // The ids of "Normal" and "Shear" arrive here and are handled by the contact-force page.
        return ContactForcePlotItemPage::OnCommand(id, control, value2, value4);
    }
}

namespace {

// The plane's kinds.
struct PlaneKinds {
    using BallPage = PlaneBallPlotItemPage;
    using WallPage = PlaneWallPlotItemPage;
    using GroupPage = PlaneGroupPlotItemPage;
    using ClusterPage = PlaneClusterPlotItemPage;
    using BondPage = PlaneBondPlotItemPage;
    using BondForcePage = BondForcePlotItemPage;
    using ExtraPage = ExtraVectorPageOf<plot2d::ExtraVectorPlotItem, model2d::BallList, 2>;
    using Ball = plot2d::BallPlotItem;
    using Cluster = plot2d::ClusterPlotItem;
    using Clump = plot2d::ClumpPlotItem;
    using ContactBond = plot2d::ContactBondPlotItem;
    using ContactForce = plot2d::ContactForcePlotItem;
    using Measure = plot2d::MeasurePlotItem;
    using Velocity = plot2d::VelocityPlotItem;
    using Displacement = plot2d::DisplacementPlotItem;
    using Cell = plot2d::CellPlotItem;
    using Temperature = plot2d::TemperaturePlotItem;
    using Pipe = plot2d::PipePlotItem;
    using Power = plot2d::PowerPlotItem;
    using Pob = plot2d::PobPlotItem;
    using Dof = plot2d::DofPlotItem;
    using Elem = plot2d::ElemPlotItem;
    using FluidCell = plot2d::FluidCellPlotItem;
    using FluidVelocity = plot2d::FluidVelocityPlotItem;
    using FluidPorosity = plot2d::FluidPorosityPlotItem;
    using FluidPressure = plot2d::FluidPressurePlotItem;
};

} // namespace

// Adds no controls of its own; unlike the space model's wall page, it has no "Wireframe" box.
PlaneWallPlotItemPage::PlaneWallPlotItemPage() : OutlinedEntryPage(plot2d::WallPlotItem::Type, true) {}

// PlaneKinds names all the optional kinds, so each conditional branch of the template is compiled
// in.
void RegisterPlaneModelPlotItemPages() { RegisterModelPagesOf<PlaneKinds>(); }
