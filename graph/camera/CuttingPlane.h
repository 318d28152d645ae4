#pragma once

#include "kernel/core/Notifier.h"
#include "kernel/maths/Plane.h"

// The cutting plane of a view's camera: a plane record that model plot items listen to. A change is
// first offered to every listener; one refusal leaves the plane as it was.
class CuttingPlane : public Notifier {
public:
    explicit CuttingPlane(const Plane &plane) : plane_(plane) {}

    // False, with nothing changed, when a listener refuses; else copies the record and tells
    // every listener.
    bool Set(const Plane &plane);
    const Plane &Get() const { return plane_; }

private:
    Plane plane_;
};
