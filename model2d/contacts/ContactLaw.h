#pragma once

#include "kernel/maths/Vector2D.h"

class ContactModel;

namespace model2d {

class Ball;
class Contact;

// The forces of one step of a contact of the plane, before they reach the bodies, and the
// stiffnesses for the time step.
struct PairForces {
    double normal = 0.0;
    // The shear force applied: the elastic one with its damping part.
    double applied = 0.0;
    // A user model's moment on the pair.
    double moment = 0.0;
    double kn = 0.0;
    double ks = 0.0;
    bool sliding = false;
};

// What the disk-disk law and the disk-wall law do apart: the Hertz law's overlap (the pair's overlap,
// or twice a wall's), the mass the damping is critical for (the reduced one, or the disk's own), and
// whether a bond can hold the contact (never against a wall, whose law always applies friction).
struct LawSetting {
    double hertzOverlap = 0.0;
    double mass = 0.0;
    bool bondable = true;
};

// The built-in linear or Hertz law with viscous damping, friction and, where bondable, the bond's
// strength. A bond that breaks in tension leaves the contact's forces cleared.
void BuiltInLaw(Contact &c, double overlap, double vn, double vs, const LawSetting &setting, PairForces &out);
// The contact's user model computes the step; false when it says the contact carries no force. Bond
// failures are acted on only where bondable.
bool UserLaw(Contact &c, ContactModel &model, double overlap, double vn, double vs, double relativeSpin,
             bool bondable, PairForces &out);
// Damping mode 0 after either law.
void DampModeZero(Contact &c, double vn, double vs, bool bondable, PairForces &out);
// The slip work of a contact with shear stiffness, while energy is tracked; none for a bonded one
// unless the law counts it.
void AddSlipWork(Contact &c, double oldShear, double vs, double ks, bool skipBonded);
// The force's magnitudes on the disk's free axes, its reference force for the solve ratio.
void AddForceScale(Ball &ball, const Vector2D &force);

} // namespace model2d
