/*
 * Edits the camera of a model view's 3D plot window on a working copy, camera_, which goes back to
 * the window only after OK. The common controls stay, while one of three pages, for model, first
 * person or plane mode, is added and removed as the mode changes. Single values are taken over at
 * once, but the eye direction and vertical wait in their edits until the page is left. SwitchPage
 * does that storing, so it has to run before the page's controls go and before OK closes the
 * dialog. Angles are radians in camera_ and degrees in the edits.
 */
#include "gui/views/camera/CameraDialog.h"

#include "graph/views/ModelView.h"
#include "graph/window3d/Window3D.h"
#include "gui/controls/Control.h"

namespace {

// The ids carry the layout: each page has its own hundred, X, Y and Z of a vector follow one
// another, and an automatic box comes directly before the edits it governs. Code adds 1 or 2 to an
// id or takes whole ranges, and the page tables below repeat these ids as plain numbers, so both
// must change together.
enum : std::int32_t {
    ModelRadio = 10,
    EyeRadio = 11,
    PlaneRadio = 12,
    PerspectiveBox = 13,
    MagnificationEdit = 14,
    ViewAngleEdit = 15,
    MoveEdit = 16,
    RotateEdit = 17,
    SizeAutoBox = 18,
    SizeEdit = 19,
    ResetButton = 20,
    CentreAutoBox = 100,
    CentreX = 101,
    RotationX = 105,
    DistanceAutoBox = 108,
    DistanceEdit = 109,
    EyeAutoBox = 200,
    EyeX = 201,
    DirectionX = 205,
    VerticalX = 209,
    LastEyeControl = 211,
    OriginAutoBox = 300,
    OriginX = 301,
    NormalRadio = 304,
    NormalX = 305,
    NormalZ = 307,
    DipRadio = 308,
    DipEdit = 309,
    DipDirectionEdit = 310,
    ZenithEdit = 311,
    PlaneDistanceAutoBox = 312,
    PlaneDistanceEdit = 313
};
// Degrees times this give radians, 90 becoming about 1.5708; dividing goes back for display.
constexpr float Radians = 0.017453292519943295f;

struct PageControl {
    std::uint8_t kind;
    std::int32_t id;
    std::int32_t left;
    std::int32_t top;
    std::int32_t width;
    const char *text;
    std::uint32_t flags;
};

// Page controls lie right of the separator at x = 153 and above the one at y = 104, in the space
// Build leaves free.
constexpr PageControl ModelPage[] = {
    {KindCheckBox, 100, 160, 0, 200, "Center A~uto", 3},
    {KindLabelledEdit, 101, 170, 20, 190, "X: ", 1},
    {KindLabelledEdit, 102, 170, 40, 190, "Y: ", 1},
    {KindLabelledEdit, 103, 170, 60, 190, "Z: ", 1},
    {KindStaticText, 104, 370, 0, 190, "Rotatio~n:", 0},
    {KindLabelledEdit, 105, 380, 20, 190, "X: ", 1},
    {KindLabelledEdit, 106, 380, 40, 190, "Y: ", 1},
    {KindLabelledEdit, 107, 380, 60, 190, "Z: ", 1},
    {KindCheckBox, 108, 580, 0, 200, "~Distance Auto", 1},
    {KindLabelledEdit, 109, 590, 20, 190, "Distance: ", 1},
};

constexpr PageControl EyePage[] = {
    {KindCheckBox, 200, 160, 0, 200, "E~ye Position Auto", 3},
    {KindLabelledEdit, 201, 170, 20, 190, "X: ", 1},
    {KindLabelledEdit, 202, 170, 40, 190, "Y: ", 1},
    {KindLabelledEdit, 203, 170, 60, 190, "Z: ", 1},
    {KindStaticText, 204, 370, 0, 200, "Eye ~Direction", 0},
    {KindLabelledEdit, 205, 380, 20, 190, "X: ", 1},
    {KindLabelledEdit, 206, 380, 40, 190, "Y: ", 1},
    {KindLabelledEdit, 207, 380, 60, 190, "Z: ", 1},
    {KindStaticText, 208, 580, 0, 200, "Eye Vertica~l", 1},
    {KindLabelledEdit, 209, 590, 20, 190, "X: ", 1},
    {KindLabelledEdit, 210, 590, 40, 190, "Y: ", 1},
    {KindLabelledEdit, 211, 590, 60, 190, "Z: ", 1},
};

constexpr PageControl PlanePage[] = {
    {KindCheckBox, 300, 160, 0, 200, "Ori~gin Auto", 3},
    {KindLabelledEdit, 301, 170, 20, 190, "X: ", 1},
    {KindLabelledEdit, 302, 170, 40, 190, "Y: ", 1},
    {KindLabelledEdit, 303, 170, 60, 190, "Z: ", 1},
    {KindRadioButton, 304, 370, 0, 200, "~Normal", 1},
    {KindLabelledEdit, 305, 380, 20, 190, "X: ", 1},
    {KindLabelledEdit, 306, 380, 40, 190, "Y: ", 1},
    {KindLabelledEdit, 307, 380, 60, 190, "Z: ", 1},
    {KindRadioButton, 308, 580, 0, 200, "~Dip/DD", 1},
    {KindLabelledEdit, 309, 590, 20, 190, "Dip: ", 1},
    {KindLabelledEdit, 310, 590, 40, 190, "DD: ", 1},
    {KindLabelledEdit, 311, 590, 60, 200, "~Zenith Angle: ", 1},
    {KindCheckBox, 312, 160, 80, 200, "Di~stance Auto", 1},
    {KindLabelledEdit, 313, 370, 80, 200, "Distance: ", 1},
};

// The camera's mode shown by its radio: 0 first person, 1 model, 2 plane.
std::int32_t RadioOfMode(std::int32_t mode) {
    return mode == Camera::FirstPerson ? EyeRadio : mode == Camera::PlaneMode ? PlaneRadio : ModelRadio;
}

std::int32_t ModeOfRadio(std::int32_t radio) {
    return radio == EyeRadio     ? Camera::FirstPerson
           : radio == PlaneRadio ? Camera::PlaneMode
                                 : Camera::ModelMode;
}

// The first control of a page, which tells the page is shown.
std::int32_t FirstOfPage(std::int32_t page) { return (page - ModelRadio + 1) * 100; }

float &Component(Vec3f &v, std::int32_t index) { return index == 0 ? v.x : index == 1 ? v.y : v.z; }

template <std::size_t N> void AddPage(DialogPage &page, const PageControl (&controls)[N]) {
    for (const PageControl &c : controls)
        page.AddControl(c.kind, c.id, c.left, c.top, c.width, 15, String(c.text), c.flags);
}

} // namespace

CameraDialog::CameraDialog() : DialogPage(String()) {}

// Adds just the controls common to the modes; those of the page come when SetValues chooses the
// mode.
DialogBody &CameraDialog::Build() {
    AddControl(KindStaticText, 0, 0, 0, 150, 15, String("Camera Mode:"), 0);
    AddControl(KindRadioButton, ModelRadio, 10, 20, 140, 15, String("~Model"), 3);
    AddControl(KindRadioButton, EyeRadio, 10, 40, 140, 15, String("~First Person"), 0);
    AddControl(KindRadioButton, PlaneRadio, 10, 60, 140, 15, String("~Plane"), 0);
    AddControl(KindCheckBox, PerspectiveBox, 0, 80, 150, 15, String("P~erspective"), 3);
    AddControl(KindSeparator, 0, 153, 0, 4, 104, String(), 0);
    AddControl(KindSeparator, 0, 0, 104, 790, 2, String(), 0);
    AddControl(KindLabelledEdit, MagnificationEdit, 0, 110, 200, 15, String("M~agnification: "), 3);
    AddControl(KindLabelledEdit, ViewAngleEdit, 0, 130, 200, 15, String("~View Angle: "), 1);
    AddControl(KindLabelledEdit, MoveEdit, 210, 110, 250, 15, String("Move ~Increment"), 1);
    AddControl(KindLabelledEdit, RotateEdit, 210, 130, 250, 15, String("Ro~tate Increment"), 1);
    AddControl(KindCheckBox, SizeAutoBox, 470, 110, 200, 15, String("~Size Auto"), 1);
    AddControl(KindLabelledEdit, SizeEdit, 480, 130, 190, 15, String("Size: "), 1);
    AddControl(KindSeparator, 0, 0, 154, 790, 2, String(), 0);
    AddControl(KindPushButton, 1, 165, 160, 80, 20, String("~OK"), 131);
    AddControl(KindPushButton, ResetButton, 345, 160, 80, 20, String("~Reset"), 0);
    AddControl(KindPushButton, 2, 545, 160, 80, 20, String("~Cancel"), 0);
    return DialogPage::Build();
}

void CameraDialog::AddModelPage() { AddPage(*this, ModelPage); }
void CameraDialog::AddEyePage() { AddPage(*this, EyePage); }
void CameraDialog::AddPlanePage() { AddPage(*this, PlanePage); }

Vec3f CameraDialog::ReadVector(std::int32_t first) const {
    return Vec3f(float(GetFloat(first)), float(GetFloat(first + 1)), float(GetFloat(first + 2)));
}

void CameraDialog::ShowVector(std::int32_t first, const Vec3f &v, float scale) {
    SetFloat(first, v.x * scale);
    SetFloat(first + 1, v.y * scale);
    SetFloat(first + 2, v.z * scale);
}

// The box must be directly before its edits: box + 1 to last are open for typing only while the
// flag is off. For the centre that is 101 to 103.
void CameraDialog::ShowAutomatic(std::int32_t box, std::uint8_t flag, std::int32_t last) {
    SetInt(box, flag);
    EnableRange(box + 1, last, !flag);
}

// The page is recognised by its first control: for EyeRadio, 11, the id looked for is (11 - 10 +
// 1) * 100 = 200. The result 0 means that no page is present.
std::int32_t CameraDialog::ShownPage() const {
    for (std::int32_t page : {ModelRadio, EyeRadio, PlaneRadio})
        if (HasDescriptor(FirstOfPage(page)))
            return page;
    return 0;
}

// Saves what the page handlers leave in the edits. The model page has nothing to store, as its
// edits go into camera_ when they change. The normal is taken only while the plane is given by it;
// otherwise the dip commands have already set the plane.
void CameraDialog::StorePage(std::int32_t page) {
    if (page == EyeRadio) {
        camera_.SetDirection(ReadVector(DirectionX));
        camera_.SetUp(ReadVector(VerticalX));
    } else if (page == PlaneRadio && camera_.normalGiven) {
        camera_.SetNormal(ReadVector(NormalX));
    }
}

// Stores the old page, removes its controls, adds the new ones and fills them, in that order,
// since the edits cannot be read after the removal. For the page already shown only the filling is
// done, as after a reset. Page 0 stores and removes without adding, which is what OK needs.
void CameraDialog::SwitchPage(std::int32_t page) {
    const std::int32_t shown = ShownPage();
    if (shown != page) {
        // Run clears pageFilled_, so that controls still there from an earlier run are not read
        // into the newly copied camera.
        if (pageFilled_)
            StorePage(shown);
        if (shown == ModelRadio)
            RemoveControls(CentreAutoBox, DistanceEdit);
        else if (shown == EyeRadio)
            RemoveControls(EyeAutoBox, LastEyeControl);
        else if (shown == PlaneRadio)
            RemoveControls(OriginAutoBox, PlaneDistanceEdit);
        if (page == ModelRadio)
            AddModelPage();
        else if (page == EyeRadio)
            AddEyePage();
        else if (page == PlaneRadio)
            AddPlanePage();
    }
    if (page == ModelRadio)
        FillModelPage();
    else if (page == EyeRadio)
        FillEyePage();
    else if (page == PlaneRadio)
        FillPlanePage();
    pageFilled_ = page != 0;
}

// Distance controls only with perspective, size controls only without; the edit of each only when
// its automatic flag is off.
void CameraDialog::EnablePerspectiveControls() {
    const bool perspective = camera_.perspective;
    Enable(SizeAutoBox, !perspective);
    Enable(SizeEdit, !perspective && !camera_.autoViewSize);
    for (std::int32_t box : {DistanceAutoBox, PlaneDistanceAutoBox}) {
        Enable(box, perspective);
        Enable(box + 1, perspective && !camera_.autoDistance);
    }
}

void CameraDialog::FillModelPage() {
    ShowAutomatic(CentreAutoBox, camera_.autoCentre, CentreX + 2);
    ShowVector(CentreX, camera_.centre);
    ShowVector(RotationX, camera_.rotation, 1.0f / Radians);
    ShowAutomatic(DistanceAutoBox, camera_.autoDistance, DistanceEdit);
    SetFloat(DistanceEdit, camera_.distance);
    // Has to come last: ShowAutomatic opens the distance edit by the automatic flag alone and
    // would leave it open without perspective.
    EnablePerspectiveControls();
}

void CameraDialog::FillEyePage() {
    ShowAutomatic(EyeAutoBox, camera_.autoEyePosition, EyeX + 2);
    ShowVector(EyeX, camera_.eyePosition);
    ShowVector(DirectionX, camera_.eyeDirection);
    ShowVector(VerticalX, camera_.eyeVertical);
}

// Changes controls only; the caller has to bring camera_ into line.
void CameraDialog::ChoosePlaneByNormal(bool normal) {
    SetInt(NormalRadio, normal);
    SetInt(DipRadio, !normal);
    EnableRange(NormalX, NormalZ, normal);
    EnableRange(DipEdit, DipDirectionEdit, !normal);
}

// Angles and normal describe one plane, so both are shown again after a change, also those the
// user cannot type into at the moment.
void CameraDialog::ShowPlaneAngles() {
    SetFloat(DipEdit, camera_.dip / Radians);
    SetFloat(DipDirectionEdit, camera_.dipDirection / Radians);
    ShowVector(NormalX, camera_.planeNormal);
}

// Origin and distance are the same camera_ fields as the centre and distance of the model page, so
// both pages edit the same values.
void CameraDialog::FillPlanePage() {
    ShowAutomatic(OriginAutoBox, camera_.autoCentre, OriginX + 2);
    ShowVector(OriginX, camera_.centre);
    ChoosePlaneByNormal(camera_.normalGiven);
    ShowPlaneAngles();
    SetFloat(ZenithEdit, camera_.zAngle / Radians);
    ShowAutomatic(PlaneDistanceAutoBox, camera_.autoDistance, PlaneDistanceEdit);
    SetFloat(PlaneDistanceEdit, camera_.distance);
    EnablePerspectiveControls();
}

void CameraDialog::ChooseMode(std::int32_t radio) {
    SetIntRange(ModelRadio, PlaneRadio, 0);
    SetInt(radio, 1);
    SwitchPage(radio);
}

// The mode comes first, because it brings in the page with the distance controls that
// EnablePerspectiveControls sets later.
void CameraDialog::SetValues() {
    ChooseMode(RadioOfMode(camera_.mode));
    SetFloat(MagnificationEdit, camera_.magnification);
    SetFloat(ViewAngleEdit, camera_.viewingAngle / Radians);
    SetFloat(MoveEdit, moveIncrement_);
    SetFloat(RotateEdit, rotateIncrement_ / Radians);
    SetInt(PerspectiveBox, camera_.perspective);
    SetInt(SizeAutoBox, camera_.autoViewSize);
    SetFloat(SizeEdit, camera_.viewSize);
    EnablePerspectiveControls();
    DialogPage::SetValues();
}

bool CameraDialog::OnModelPage(std::int32_t id) {
    switch (id) {
    case CentreAutoBox:
        camera_.autoCentre = !camera_.autoCentre;
        ShowAutomatic(CentreAutoBox, camera_.autoCentre, CentreX + 2);
        return true;
    case CentreX:
    case CentreX + 1:
    case CentreX + 2: {
        // A copy with one component changed goes through SetPoint, and the box is then shown from
        // the flag as SetPoint leaves it.
        Vec3f centre = camera_.centre;
        Component(centre, id - CentreX) = float(GetFloat(id));
        camera_.SetPoint(centre);
        ShowAutomatic(CentreAutoBox, camera_.autoCentre, CentreX + 2);
        return true;
    }
    case RotationX:
    case RotationX + 1:
    case RotationX + 2: {
        // Typing 90 passes about 1.5708 for the one component; the other two come from camera_,
        // not from their edits.
        Vec3f rotation = camera_.rotation;
        Component(rotation, id - RotationX) = float(GetFloat(id)) * Radians;
        camera_.SetRotation(rotation);
        return true;
    }
    case DistanceAutoBox:
        camera_.autoDistance = !camera_.autoDistance;
        ShowAutomatic(DistanceAutoBox, camera_.autoDistance, DistanceEdit);
        return true;
    case DistanceEdit:
        // A typed distance switches automatic off; the value is written back so that the edit
        // shows what was stored.
        camera_.distance = float(GetFloat(id));
        camera_.autoDistance = 0;
        ShowAutomatic(DistanceAutoBox, 0, DistanceEdit);
        SetFloat(id, camera_.distance);
        return true;
    default:
        return false;
    }
}

bool CameraDialog::OnEyePage(std::int32_t id) {
    if (id == EyeAutoBox) {
        camera_.autoEyePosition = !camera_.autoEyePosition;
        ShowAutomatic(EyeAutoBox, camera_.autoEyePosition, EyeX + 2);
        return true;
    }
    if (id >= EyeX && id <= EyeX + 2) {
        // A reference into camera_, so the assignment below already changes the position: id 202
        // gives index 1, the Y component.
        float &component = Component(camera_.eyePosition, id - EyeX);
        component = float(GetFloat(id));
        camera_.autoEyePosition = 0;
        ShowAutomatic(EyeAutoBox, 0, EyeX + 2);
        SetFloat(id, component);
        return true;
    }
    // Direction and vertical are read when the page is stored.
    return id > EyeX + 2 && id <= LastEyeControl;
}

bool CameraDialog::OnPlanePage(std::int32_t id) {
    switch (id) {
    case OriginAutoBox:
        camera_.autoCentre = !camera_.autoCentre;
        ShowAutomatic(OriginAutoBox, camera_.autoCentre, OriginX + 2);
        return true;
    case OriginX:
    case OriginX + 1:
    case OriginX + 2: {
        Vec3f centre = camera_.centre;
        Component(centre, id - OriginX) = float(GetFloat(id));
        camera_.SetPoint(centre);
        ShowAutomatic(OriginAutoBox, camera_.autoCentre, OriginX + 2);
        return true;
    }
    case NormalRadio:
        ChoosePlaneByNormal(true);
        camera_.SetNormal(ReadVector(NormalX));
        return true;
    case DipRadio:
        ChoosePlaneByNormal(false);
        // The order counts: the typed normal goes into camera_, ShowPlaneAngles fills the dip edit
        // from camera_, and only then is that edit read for SetDip. Without the first
        // ShowPlaneAngles, SetDip would get the dip that was shown before. The last call shows the
        // plane that results.
        camera_.SetNormal(ReadVector(NormalX));
        ShowPlaneAngles();
        camera_.SetDip(float(GetFloat(DipEdit)) * Radians);
        ShowPlaneAngles();
        return true;
    case DipEdit:
        camera_.SetDip(float(GetFloat(id)) * Radians);
        ShowPlaneAngles();
        return true;
    case DipDirectionEdit:
        camera_.SetDipDirection(float(GetFloat(id)) * Radians);
        ShowPlaneAngles();
        return true;
    case ZenithEdit:
        camera_.zAngle = float(GetFloat(id)) * Radians;
        SetFloat(id, camera_.zAngle / Radians);
        return true;
    case PlaneDistanceAutoBox:
        camera_.autoDistance = !camera_.autoDistance;
        ShowAutomatic(PlaneDistanceAutoBox, camera_.autoDistance, PlaneDistanceEdit);
        return true;
    case PlaneDistanceEdit:
        camera_.distance = float(GetFloat(id));
        camera_.autoDistance = 0;
        ShowAutomatic(PlaneDistanceAutoBox, 0, PlaneDistanceEdit);
        SetFloat(id, camera_.distance);
        return true;
    default:
        // The normal is read when it is chosen, on a switch to dip and when the page is stored.
        return id >= NormalX && id <= NormalZ;
    }
}

bool CameraDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) {
    switch (id) {
    case ModelRadio:
    case EyeRadio:
    case PlaneRadio:
        camera_.SetMode(ModeOfRadio(id));
        ChooseMode(id);
        return true;
    case PerspectiveBox:
        camera_.perspective = !camera_.perspective;
        SetInt(PerspectiveBox, camera_.perspective);
        EnablePerspectiveControls();
        return true;
    case MagnificationEdit:
        camera_.magnification = float(GetFloat(id));
        SetFloat(id, camera_.magnification);
        return true;
    case ViewAngleEdit:
        camera_.viewingAngle = float(GetFloat(id)) * Radians;
        SetFloat(id, camera_.viewingAngle / Radians);
        return true;
    case MoveEdit:
        moveIncrement_ = float(GetFloat(id));
        return true;
    case RotateEdit:
        rotateIncrement_ = float(GetFloat(id)) * Radians;
        return true;
    case SizeAutoBox:
        camera_.autoViewSize = !camera_.autoViewSize;
        SetInt(SizeAutoBox, camera_.autoViewSize);
        EnablePerspectiveControls();
        return true;
    case SizeEdit:
        camera_.viewSize = float(GetFloat(id));
        camera_.autoViewSize = 0;
        SetInt(SizeAutoBox, 0);
        SetFloat(id, camera_.viewSize);
        return true;
    case ResetButton:
        // SetValues shows the page again from the reset camera; when the page stays the same
        // nothing is stored from the edits, so old vectors do not come back.
        camera_.ResetForMode();
        SetValues();
        return true;
    case 1:
        // OK stores the page first, while its edits still exist; a direction, vertical or normal
        // just typed would otherwise not reach camera_. Only then does the base class get the
        // command.
        SwitchPage(0);
        return DialogPage::OnCommand(id, control, value2, value4);
    default:
        // Page ids are told apart by range, so a new control needs an id between its page's first
        // and last one, or the page handler never sees it.
        if (id >= CentreAutoBox && id <= DistanceEdit)
            return OnModelPage(id);
        if (id >= EyeAutoBox && id <= LastEyeControl)
            return OnEyePage(id);
        if (id >= OriginAutoBox && id <= PlaneDistanceEdit)
            return OnPlanePage(id);
        return DialogPage::OnCommand(id, control, value2, value4);
    }
}

// Nothing in the window changes until RunModal returns 1, so Cancel needs no undo.
bool CameraDialog::Run(::Window *owner, ModelView &view) {
    Window3D *window = view.PlotWindow3D();
    if (!window)
        return false;
    SetTitle(String("Camera Settings for View ") + view.Key().Text());
    camera_.Copy(*window);
    // The copy leaves this flag, but the plane page shows and edits it.
    camera_.normalGiven = window->normalGiven;
    moveIncrement_ = window->MoveIncrement();
    rotateIncrement_ = camera_.rotationIncrement;
    pageFilled_ = false;
    if (RunModal(owner) != 1)
        return false;
    // The copy comes first, so that it cannot replace the edited increments and normalGiven with
    // the values camera_ carries. A move increment confirmed with OK is fixed from then on, no
    // longer automatic, even if the user did not edit it.
    window->Copy(camera_);
    window->normalGiven = camera_.normalGiven;
    window->moveIncrement = moveIncrement_;
    window->autoMoveIncrement = 0;
    window->rotationIncrement = rotateIncrement_;
    view.MarkChanged();
    return true;
}

// Made at the first call and reused, so Run has to reload camera_, both increments and pageFilled_
// each time.
CameraDialog &TheCameraDialog() {
    static CameraDialog dialog;
    return dialog;
}
