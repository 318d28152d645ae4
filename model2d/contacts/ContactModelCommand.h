#pragma once

class Command;
class Console;
class Range;

namespace model2d {

// MODEL in the plane: "model load <file>", else "model <name>" with optional range words installing a
// loaded model on the disks' contacts of the range.
void ContactModelCommand(Command &command, Console &console);

// The PROPERTY handler for the properties of loaded contact models in the plane: 0 when it applied a
// keyword group, 2 at the end of the line, 3 when the word is no property of a loaded model.
int ContactModelPropertyCommand(Command &command, Console &console, const Range *range);

} // namespace model2d
