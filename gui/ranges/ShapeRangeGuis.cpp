#include "gui/ranges/ShapeRangeGuis.h"

#include "durv/ranges/GenericRangeElements.h"
#include "gui/controls/Control.h"
#include "gui/ranges/RangeDialog.h"
#include "kernel/app/ProgramIdentity.h"

namespace {
constexpr std::int32_t Top = 15;
enum : std::int32_t { CentreX = 121, SphereRadius = 124 };
enum : std::int32_t { EndOneX = 121, EndTwoX = 125, CylinderRadius = 128 };
enum : std::int32_t { MinimumEdit = 125, MaximumEdit = 126 };
} // namespace

void SphereRangeGui::Build() {
    AddNotAny();
    const auto &sphere = static_cast<const RangeSphere &>(*element_);
    Add(KindStaticText, 120, 0, Top + 5, 200, "~Center", 3);
    AddVector(CentreX, 10, Top + 20, 190);
    Add(KindLabelledEdit, SphereRadius, 0, Top + 80, 200, "Radius: ", 1);
    ShowVector(CentreX, sphere.centre);
    Show(SphereRadius, sphere.radius);
}

void SphereRangeGui::Remove() {
    RemoveNotAny();
    dialog_->RemoveControls(120, SphereRadius);
}

bool SphereRangeGui::OnCommand(std::int32_t id, ::Control *, std::int32_t, std::int32_t) {
    auto &sphere = static_cast<RangeSphere &>(*element_);
    if (TakeComponent(id, CentreX, sphere.centre))
        return true;
    if (id != SphereRadius)
        return OnNotAny(id);
    sphere.radius = Read(id);
    Show(id, sphere.radius);
    return true;
}

void CylinderRangeGui::Build() {
    AddNotAny();
    const auto &cylinder = static_cast<const RangeCylinder &>(*element_);
    Add(KindStaticText, 120, 0, Top + 5, 200, "~End One", 3);
    AddVector(EndOneX, 10, Top + 20, 190);
    Add(KindStaticText, 124, 210, Top + 5, 200, "End Two", 3);
    AddVector(EndTwoX, 220, Top + 20, 190);
    Add(KindLabelledEdit, CylinderRadius, 0, Top + 80, 200, "Radius: ", 1);
    ShowVector(EndOneX, cylinder.end1);
    ShowVector(EndTwoX, cylinder.end2);
    Show(CylinderRadius, cylinder.radius);
}

void CylinderRangeGui::Remove() {
    RemoveNotAny();
    dialog_->RemoveControls(120, CylinderRadius);
}

bool CylinderRangeGui::OnCommand(std::int32_t id, ::Control *, std::int32_t, std::int32_t) {
    auto &cylinder = static_cast<RangeCylinder &>(*element_);
    if (TakeComponent(id, EndOneX, cylinder.end1) || TakeComponent(id, EndTwoX, cylinder.end2))
        return true;
    if (id != CylinderRadius)
        return OnNotAny(id);
    cylinder.radius = Read(id);
    Show(id, cylinder.radius);
    return true;
}

void AnnulusRangeGui::Build() {
    AddNotAny();
    const auto &annulus = static_cast<const RangeAnnulus &>(*element_);
    Add(KindStaticText, 120, 0, Top + 5, 200, "~Center", 3);
    AddVector(CentreX, 10, Top + 20, 190, Dimension() > 2 ? 3 : 2);
    Add(KindStaticText, 124, 0, Top + 80, 200, "Radius", 0);
    // The label as the program has always spelt it.
    Add(KindLabelledEdit, MinimumEdit, 0, Top + 100, 200, "Mininum: ", 1);
    Add(KindLabelledEdit, MaximumEdit, 0, Top + 120, 200, "Maximum: ", 1);
    ShowVector(CentreX, annulus.centre);
    Show(MinimumEdit, annulus.inner);
    Show(MaximumEdit, annulus.outer);
}

void AnnulusRangeGui::Remove() {
    RemoveNotAny();
    dialog_->RemoveControls(120, MaximumEdit);
}

bool AnnulusRangeGui::OnCommand(std::int32_t id, ::Control *, std::int32_t, std::int32_t) {
    auto &annulus = static_cast<RangeAnnulus &>(*element_);
    if (TakeComponent(id, CentreX, annulus.centre))
        return true;
    switch (id) {
    case 1:
        // OK goes on to the dialog.
        annulus.twoComponents = Dimension() == 2;
        return false;
    case MinimumEdit:
        annulus.inner = Read(id);
        Show(id, annulus.inner);
        return true;
    case MaximumEdit:
        annulus.outer = Read(id);
        Show(id, annulus.outer);
        return true;
    default:
        return OnNotAny(id);
    }
}
