#pragma once

class Command;
class Console;
class Range;

namespace model2d {

// The PROPERTY handler for the properties of loaded contact models in the plane: 0 when it applied a
// keyword group, 2 at the end of the line, 3 when the word is no property of a loaded model.
int ContactModelPropertyCommand(Command &command, Console &console, const Range *range);

} // namespace model2d
