#include "gui/views/CuttingPlaneDialog.h"

#include "gui/controls/Control.h"

namespace {
enum : std::int32_t {
    OriginX = 10,
    NormalRadio = 13,
    NormalX = 14,
    NormalZ = 16,
    DipRadio = 17,
    DipEdit = 18,
    DipDirectionEdit = 19
};
constexpr double Radians = 0.017453292519943295;
} // namespace

CuttingPlaneDialog::CuttingPlaneDialog() : DialogPage(String()) {}

DialogBody &CuttingPlaneDialog::Build() {
    AddControl(KindStaticText, 0, 0, 0, 200, 15, String("O~rigin:"), 0);
    AddControl(KindLabelledEdit, OriginX, 10, 20, 190, 15, String("X: "), 3);
    AddControl(KindLabelledEdit, OriginX + 1, 10, 40, 190, 15, String("Y: "), 1);
    AddControl(KindLabelledEdit, OriginX + 2, 10, 60, 190, 15, String("Z: "), 1);
    AddControl(KindRadioButton, NormalRadio, 210, 0, 200, 15, String("~Normal"), 3);
    AddControl(KindLabelledEdit, NormalX, 220, 20, 190, 15, String("X: "), 1);
    AddControl(KindLabelledEdit, NormalX + 1, 220, 40, 190, 15, String("Y: "), 1);
    AddControl(KindLabelledEdit, NormalX + 2, 220, 60, 190, 15, String("Z: "), 1);
    AddControl(KindRadioButton, DipRadio, 420, 0, 200, 15, String("~Dip/Dip Direction"), 3);
    AddControl(KindLabelledEdit, DipEdit, 430, 20, 190, 15, String("Dip: "), 1);
    AddControl(KindLabelledEdit, DipDirectionEdit, 430, 40, 190, 15, String("DD: "), 1);
    AddControl(KindPushButton, 1, 115, 80, 80, 20, String("~OK"), 3);
    AddControl(KindPushButton, 2, 425, 80, 80, 20, String("~Cancel"), 0);
    return DialogPage::Build();
}

Vector3D CuttingPlaneDialog::TypedNormal() const {
    return {GetFloat(NormalX), GetFloat(NormalX + 1), GetFloat(NormalX + 2)};
}

void CuttingPlaneDialog::ShowMode(bool normal) {
    SetInt(NormalRadio, normal);
    SetInt(DipRadio, !normal);
    EnableRange(NormalX, NormalZ, normal);
    EnableRange(DipEdit, DipDirectionEdit, !normal);
}

void CuttingPlaneDialog::ShowAngles() {
    SetFloat(DipEdit, plane_.Dip() / Radians);
    SetFloat(DipDirectionEdit, plane_.DipDirection() / Radians);
    const Vector3D &normal = plane_.Normal();
    SetFloat(NormalX, normal.x);
    SetFloat(NormalX + 1, normal.y);
    SetFloat(NormalX + 2, normal.z);
}

void CuttingPlaneDialog::SetValues() {
    const Vector3D &origin = plane_.Origin();
    SetFloat(OriginX, origin.x);
    SetFloat(OriginX + 1, origin.y);
    SetFloat(OriginX + 2, origin.z);
    ShowAngles();
    ShowMode(plane_.NormalGiven());
    DialogPage::SetValues();
}

bool CuttingPlaneDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                   std::int32_t value4) {
    switch (id) {
    case OriginX:
    case OriginX + 1:
    case OriginX + 2: {
        Vector3D origin = plane_.Origin();
        double &component = id == OriginX ? origin.x : id == OriginX + 1 ? origin.y : origin.z;
        component = GetFloat(id);
        plane_.SetOrigin(origin);
        SetFloat(id, component);
        return true;
    }
    case NormalRadio:
        ShowMode(true);
        if (!plane_.NormalGiven())
            plane_.SetNormal(TypedNormal());
        return true;
    case DipRadio:
        ShowMode(false);
        if (plane_.NormalGiven()) {
            plane_.SetNormal(TypedNormal());
            plane_.SetDip(GetFloat(DipEdit) * Radians);
        }
        ShowAngles();
        return true;
    case DipEdit:
        plane_.SetDip(GetFloat(DipEdit) * Radians);
        ShowAngles();
        return true;
    case DipDirectionEdit:
        plane_.SetDipDirection(GetFloat(DipDirectionEdit) * Radians);
        ShowAngles();
        return true;
    case 1:
        // A normal typed and never left counts.
        if (plane_.NormalGiven())
            plane_.SetNormal(TypedNormal());
        return DialogPage::OnCommand(id, control, value2, value4);
    default:
        return DialogPage::OnCommand(id, control, value2, value4);
    }
}

bool CuttingPlaneDialog::Run(::Window *owner, const String &title, Plane &plane) {
    plane_ = plane;
    SetTitle(title);
    if (RunModal(owner) != 1)
        return false;
    plane = plane_;
    return true;
}

CuttingPlaneDialog &TheCuttingPlaneDialog() {
    static CuttingPlaneDialog dialog;
    return dialog;
}
