/*
 * Gives the base general ball its do-nothing hooks and default type name, and forwards BALL to the
 * shared command.
 */
#include "model2d/balls/GeneralBalls.h"

#include "model/balls/GeneralBallCommandOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"

namespace model2d {

// Leaving code untouched keeps the keyword unknown to the caller.
void GeneralBall::ParseKeyword(Command &, int &) {}

const char *GeneralBall::TypeName() const { return generalballs::BaseTypeName.Text(); }

void GeneralBall::AfterCommand() {}

void CmdBallCreate(Command &command) { CmdBallCreateOf<Dim2>(command); }

} // namespace model2d
