/*
 * Parses a property value with an optional mode word and gradient, and applies it to a double or a
 * byte. Parse fills the flags, base and gradient; both apply methods then evaluate ValueAt at the
 * position and test multiply before add, with replacement as the fallback.
 */
#include "model/module/ValueModifier.h"

#include "durv/library/RoundToNearest.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"

namespace {

const ModelCommandKeyword KwMultiply("multiply");
const ModelCommandKeyword KwAdd("add");
const ModelCommandKeyword KwGradient("gradient");

// The second argument's value is not used; its type picks the overload for the dimension.
Vector3D ReadGradient(Command &command, const Vector3D &) {
    double g[3];
    command.Vec3(g);
    return Vector3D(g[0], g[1], g[2]);
}

Vector2D ReadGradient(Command &command, const Vector2D &) {
    double g[2];
    command.Vec2(g);
    return Vector2D(g[0], g[1]);
}

} // namespace

template <class V> void ValueModifierOf<V>::Parse(Command &command) {
    static const Message *const modes[] = {&KwMultiply, &KwAdd, nullptr};
    int which = 0;
    // The match is counted from 1 in list order, so 1 means multiply and 2 means add.
    if (command.MatchKeywordList(modes, &which) == ReadOk)
        (which == 1 ? multiply : add) = 1;
    base = command.Real();
    static const Message *const gradientWord[] = {&KwGradient, nullptr};
    if (command.MatchKeywordList(gradientWord, &which) == ReadOk)
        gradient = ReadGradient(command, gradient);
}

template <class V> void ValueModifierOf<V>::Apply(double &target, const V &position) const {
    const double v = ValueAt(position);
    target = multiply ? v * target : add ? v + target : v;
}

template <class V> void ValueModifierOf<V>::ApplyToByte(uint8_t &target, const V &position) const {
    const int8_t m = static_cast<int8_t>(RoundToNearest(ValueAt(position)));
    const int8_t old = static_cast<int8_t>(target);
    // A value of -3 replaces the byte with 253; adding 10 to 250 gives 260, which is stored as 4.
    const int32_t result = multiply ? old * m : add ? target + m : m;
    target = static_cast<uint8_t>(result & 0xff);
}

template struct ValueModifierOf<Vector3D>;
template struct ValueModifierOf<Vector2D>;
