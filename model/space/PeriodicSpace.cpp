/*
 * Binds the periodic logic written over the dimension to the Ball of space: its image methods and
 * the wrap forward to PeriodicSpaceOf<Dim3>, whose errors are raised here.
 */
#include "model/space/PeriodicSpace.h"

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickModel.h"
#include "model/contacts/Contact.h"
#include "model/space/PeriodicSpaceOf.h"

namespace {

const ModelErrorMessage OutsidePeriodic("Ball is outside Periodic Space");
const ModelErrorMessage PeriodicError2("Error number 2 in Periodic logic");
const ModelErrorMessage PeriodicError3("Error number 3 in Periodic logic");
const ModelErrorMessage PeriodicError5("Error number 5 in Periodic logic");

using Periodic = PeriodicSpaceOf<Dim3>;

} // namespace

void RefuseOutsidePeriodic() { throw TVRExcept(OutsidePeriodic.Text()); }

void RaisePeriodicLogicError(int number) {
    // A number other than 2 or 3 gets the text of error 5.
    throw TVRExcept((number == 2 ? PeriodicError2 : number == 3 ? PeriodicError3 : PeriodicError5).Text());
}

bool Ball::IsImage() const {
    const ModelState &state = ModelState::Instance();
    // Periodic mode takes precedence and the brick is then not asked. With neither mode on, no
    // ball counts as an image, whatever its flags.
    if (state.periodicOn)
        return Periodic::IsPeriodicImage(*this);
    return state.brickOn && state.brickModel != nullptr && state.brickModel->IsImage(*this);
}

// Flags of 6 (x and y) mark an image; 7 adds the master bit and does not.
bool Ball::IsChainedImage() const {
    // In brick mode the flags hold the ball's cell.
    return Periodic::IsPeriodicImage(*this) && ModelState::Instance().brickOn == 0;
}

void Ball::RemapImages() { Periodic::RemapImages(*this); }

void Ball::MaintainImages(const Vector3D &shift) { Periodic::MaintainImages(*this, shift); }

Contact *Ball::CopyContactForces(const Contact &other) { return Periodic::CopyContactForces(*this, other); }

bool Ball::ImageTouchesBall(const Ball &ball) const { return Periodic::ImageTouchesBall(*this, ball); }

void PeriodicWrap() { Periodic::Wrap(); }
