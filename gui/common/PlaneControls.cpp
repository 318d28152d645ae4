/*
 * Moves a plane's origin, angles and normal between the edits of a dialog page and a Plane object.
 * Angles are degrees on the page and radians in the plane. Each accepted value is written to the
 * plane first and the edits are then refilled from the result, while a typed normal is read only
 * when TakeTypedNormal asks for it.
 */
#include "gui/common/PlaneControls.h"

namespace {

void ShowVector(DialogPage &page, std::int32_t first, const Vector3D &v) {
    for (int i = 0; i < 3; ++i)
        page.SetFloat(first + i, v.Component(i));
}

} // namespace

Vector3D PlaneControls::TypedNormal() const {
    return {page_.GetFloat(ids_.normal), page_.GetFloat(ids_.normal + 1), page_.GetFloat(ids_.normal + 2)};
}

void PlaneControls::ShowMode(bool normal) {
    page_.SetInt(ids_.normalRadio, normal);
    page_.SetInt(ids_.dipRadio, !normal);
    page_.EnableRange(ids_.normal, ids_.normal + 2, normal);
    page_.Enable(ids_.dip, !normal);
    page_.Enable(ids_.dipDirection, !normal);
}

void PlaneControls::ShowOrigin(const Plane &plane) { ShowVector(page_, ids_.origin, plane.Origin()); }

void PlaneControls::ShowAngles(const Plane &plane) {
    page_.SetFloat(ids_.dip, plane.Dip() / Radians);
    page_.SetFloat(ids_.dipDirection, plane.DipDirection() / Radians);
    ShowVector(page_, ids_.normal, plane.Normal());
}

bool PlaneControls::TakeValue(std::int32_t id, Plane &plane) {
    // The three origin edits have consecutive ids: with origin 20, id 22 is component 2. The other
    // two coordinates keep the plane's values.
    if (id >= ids_.origin && id <= ids_.origin + 2) {
        Vector3D origin = plane.Origin();
        origin.Component(id - ids_.origin) = page_.GetFloat(id);
        plane.SetOrigin(origin);
        page_.SetFloat(id, origin.Component(id - ids_.origin));
        return true;
    }
    if (id == ids_.dip)
        plane.SetDip(page_.GetFloat(id) * Radians);
    else if (id == ids_.dipDirection)
        plane.SetDipDirection(page_.GetFloat(id) * Radians);
    else
        return false;
    // A new angle can also change the normal, so all five orientation edits are refilled.
    ShowAngles(plane);
    return true;
}

void PlaneControls::TakeTypedNormal(Plane &plane) {
    if (plane.NormalGiven())
        plane.SetNormal(TypedNormal());
}
