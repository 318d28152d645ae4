/*
 * Reads a thermal property value with its optional words and gradient, then works it into a stored
 * number at an object's position.
 */
#include "model/thermal/ThermalValueModifier.h"

#include "kernel/commands/Command.h"

namespace {

// Consumes the token when it abbreviates the word.
bool TakeWord(Command &command, const char *word) {
    int which = 0;
    return command.MatchKeywords(word, &which) == ReadOk;
}

} // namespace

void ThermalValueModifier::Parse(Command &command, int axes) {
    add = TakeWord(command, "add") ? 1 : 0;
    multiply = TakeWord(command, "multiply") ? 1 : 0;
    value = command.Real();
    if (TakeWord(command, "gradient")) {
        // Starts at zero, so with two axes the third component adds nothing in Apply.
        double g[3] = {};
        if (axes == 3)
            command.Vec3(g);
        else
            command.Vec2(g);
        gradient = Vector3D(g[0], g[1], g[2]);
    }
}

void ThermalValueModifier::Apply(double &target, const Vector3D &position) const {
    const double v = value + gradient.x * position.x + gradient.y * position.y + gradient.z * position.z;
    // With v = 2 and an old value of 3, "add" gives 5, "multiply" gives 6 and both give 3 * 5 =
    // 15.
    const double c = add ? v + target : v;
    target = multiply ? target * c : c;
}
