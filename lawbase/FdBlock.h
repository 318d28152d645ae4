#pragma once

#include "lawbase/UMdvect3.h"

// The record a contact model's force-displacement law works on for one contact and one step.
// The two-dimensional host fills the scalar fields, the three-dimensional host the vector ones;
// the vectors belong to the host for the length of the call.
struct FdBlock {
    double overlap = 0.0;        // positive while the bodies overlap
    double normalVelocity = 0.0; // positive while the bodies move apart
    double shearVelocity2D = 0.0;
    double spin2D = 0.0;
    UMdvect3 *shearVelocity = nullptr;
    UMdvect3 *spin = nullptr;
    double timestep = 0.0;
    double normalForce = 0.0; // positive in compression
    double shearForce2D = 0.0;
    double totalShearForce2D = 0.0; // shear force including the model's damping
    double moment2D = 0.0;
    UMdvect3 *shearForce = nullptr;
    UMdvect3 *totalShearForce = nullptr;
    UMdvect3 *moment = nullptr;
    double kn = 0.0; // stiffnesses the host uses for this contact in this step
    double ks = 0.0;
    bool noForce = false;
    bool normalBreak = false;
    bool shearBreak = false;
    bool bonded = false;
    bool bondBroken = false;
    bool slipped = false;
};
