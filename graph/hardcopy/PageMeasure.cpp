/*
 * Reads page measures from a command and checks them against open ranges.
 */
#include "graph/hardcopy/PageMeasure.h"

#include "kernel/commands/Command.h"

namespace {

constexpr double Limit = 1e6;

float ReadInRange(Command &command, int *position, double minimum) {
    // Noted before reading, so the error points at the number itself. The negated test below also
    // refuses NaN.
    const int at = position ? *position : command.Position();
    const double value = command.Real(position);
    if (!(value > minimum && value < Limit)) {
        int failed = at;
        command.CheckParameters(ReadBadConversion, &failed);
    }
    return float(value);
}

} // namespace

float ReadPageSide(Command &command, int *position) { return ReadInRange(command, position, 0); }

float ReadPagePosition(Command &command, int *position) { return ReadInRange(command, position, -Limit); }
