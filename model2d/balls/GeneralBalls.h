#pragma once

class Command;

namespace model2d {

// The BALL command of the plane after its "type" word. The plane registers no type, so the type word
// is refused with the parameter error until one does.
void CmdBallCreate(Command &command);

} // namespace model2d
