/*
 * Runs the ball part of PROPERTY through the shared template, adding the two keywords whose values
 * are scalars in the plane. Setting a spin carries the velocities notice; setting a moment carries
 * none.
 */
#include "model2d/balls/BallPropertyCommand.h"

#include "model/balls/BallPropertyCommandOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/contacts/Contact.h"
#include "model2d/space/CellSpace.h"

namespace {

const ModelCommandKeyword KwSpin("spin");
const ModelCommandKeyword KwMoment("moment");

// After the shared entries: the plane's scalar spin and moment.
const BallPropertyEntry Own[] = {
    {&KwSpin, BallField::Spin, 0, false, BallNotice::Velocities},
    {&KwMoment, BallField::Moment, 0, false, BallNotice::None},
};

} // namespace

// The span refers to the static table, so it stays valid after the return.
std::span<const BallPropertyEntry> BallPropertySteps<Dim2>::OwnEntries() { return Own; }

namespace model2d {

int BallPropertyCommand(Command &command, Console &console, const Range *range) {
    return BallPropertyCommandOf<Dim2>(command, console, range);
}

} // namespace model2d
