/*
 * Supplies the three-dimensional BALL command with its keyword tables, error texts and two
 * notifiers, and gives general balls their default behaviour. The command template picks a
 * registered prototype, finds or creates the ball through it, then fires the notifiers as it reads
 * keywords, which reaches listeners subscribed through the functions at the end.
 */
#include "model/balls/GeneralBalls.h"

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallRecord.h"
#include "model/balls/GeneralBallCommandOf.h"
#include "model/cycle/ModelState.h"

namespace {

const ModelCommandKeyword KwId("id");
const ModelCommandKeyword KwX("x");
const ModelCommandKeyword KwY("y");
const ModelCommandKeyword KwPosition("position");
const ModelCommandKeyword KwDensity("density");
const ModelCommandKeyword KwZ("z");

} // namespace

namespace generalballs {

// Order must follow the Keyword enum, whose values start at 1: ReadKeywords switches on the
// matched position, so "density" has to come fifth.
const Message *const SpaceKeywords[] = {&KwId, &KwX, &KwY, &KwPosition, &KwDensity, &KwZ, nullptr};
const Message *const PlaneKeywords[] = {&KwId, &KwX, &KwY, &KwPosition, &KwDensity, nullptr};
const Message &IdKeyword = KwId;
const ModelErrorMessage ZeroId("ID number of zero not allowed");
const ModelErrorMessage OtherType("This ID number are used by other General Walls");
const ModelGeneralMessage BaseTypeName("GeneralBall");

// Built on first call, so a subscriber running during static initialisation still finds it
// constructed.
Notifier &Moved() {
    static Notifier notifier;
    return notifier;
}

Notifier &Changed() {
    static Notifier notifier;
    return notifier;
}

} // namespace generalballs

GeneralBall::GeneralBall(int32_t ballId, bool registered) {
    GeneralBallRecordOf<Dim3>::Start(*this, ballId, registered);
}

GeneralBall::GeneralBall(RecordFromStore) : Body(RecordFromStore()) {}

// ChooseObject dereferences the result untested, so every registered type must override this.
GeneralBall *GeneralBall::Create(int32_t) { return nullptr; }

// Leaving the code at ReadUnrecognized makes ReadKeywords report the word and stop.
void GeneralBall::ParseKeyword(Command &, int &) {}

const char *GeneralBall::TypeName() const { return generalballs::BaseTypeName.Text(); }

bool GeneralBall::Extent(Vector3D &, Vector3D &) const { return false; }

void GeneralBall::AfterCommand() {}

template class GeneralBallListOf<Dim3>;
template class GeneralBallRegistryOf<Dim3>;

void CmdBallCreate(Command &command) { CmdBallCreateOf<Dim3>(command); }

void SubscribeGeneralBallsMoved(Listener &listener, int32_t datum) {
    generalballs::Moved().Subscribe(listener, datum);
}

void SubscribeGeneralBallsChanged(Listener &listener, int32_t datum) {
    generalballs::Changed().Subscribe(listener, datum);
}
