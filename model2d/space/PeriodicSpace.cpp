/*
 * Binds the disk's image methods and the two periodic passes to the shared periodic template for
 * the plane. Each function forwards to it, so the rules for images live there.
 */
#include "model2d/space/PeriodicSpace.h"

#include "model/space/PeriodicSpaceOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/space/CellSpace.h"

namespace model2d {

namespace {

using Periodic = PeriodicSpaceOf<Dim2>;

} // namespace

// The mode is tested first: outside periodic mode the answer is false at once, whereas
// IsChainedImage asks the template regardless.
bool Ball::IsImage() const { return ModelState::Instance().periodicOn && Periodic::IsPeriodicImage(*this); }

bool Ball::IsChainedImage() const { return Periodic::IsPeriodicImage(*this); }

void Ball::DeleteImages() { Periodic::DeleteImages(*this); }

void Ball::RemapImages() { Periodic::RemapImages(*this); }

void Ball::MaintainImages(const Vector2D &shift) { Periodic::MaintainImages(*this, shift); }

Contact *Ball::CopyContactForces(const Contact &other) { return Periodic::CopyContactForces(*this, other); }

bool Ball::ImageTouchesBall(const Ball &ball) const { return Periodic::ImageTouchesBall(*this, ball); }

void PeriodicUpdate() { Periodic::Wrap(); }

void PeriodicForceGather() { Periodic::AddImageForces(); }

} // namespace model2d
