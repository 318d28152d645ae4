#pragma once

#include "gui/dialogs/DialogPage.h"
#include "kernel/maths/Plane.h"

// The ids of a plane's controls in a dialog: three origin edits, the "normal" radio with three
// edits, the "dip and dip direction" radio with two.
struct PlaneControlIds {
    std::int32_t origin;
    std::int32_t normalRadio;
    std::int32_t normal;
    std::int32_t dipRadio;
    std::int32_t dip;
    std::int32_t dipDirection;
};

// Shows a plane in such controls, angles in degrees, and takes what is typed into them.
class PlaneControls {
public:
    PlaneControls(DialogPage &page, const PlaneControlIds &ids) : page_(page), ids_(ids) {}

    // The normal as the edits show it.
    Vector3D TypedNormal() const;
    // Normal or dip and dip direction: the radios and which edits take input.
    void ShowMode(bool normal);
    void ShowOrigin(const Plane &plane);
    // Dip, dip direction and normal.
    void ShowAngles(const Plane &plane);
    // An origin coordinate, the dip or the dip direction typed into the plane; false for other ids.
    bool TakeValue(std::int32_t id, Plane &plane);
    // A normal typed into a plane given by its normal, and never left, counts.
    void TakeTypedNormal(Plane &plane);

    static constexpr double Radians = 0.017453292519943295;

private:
    DialogPage &page_;
    PlaneControlIds ids_;
};
