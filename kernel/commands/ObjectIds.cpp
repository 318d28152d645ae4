/*
 * Reads object ids from a command line and hands out new ones, raising an exception instead of
 * returning an id out of range.
 */
#include "kernel/commands/ObjectIds.h"

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"

#include <algorithm>

namespace {

const ModelErrorMessage PastLargestId("ID number past 2147483647 not allowed");

} // namespace

std::int32_t ReadObjectId(Command &command, const Message &refusal, int *position) {
    const std::int32_t id = command.Int(position);
    if (id <= 0)
        throw TVRExcept(refusal.Text());
    return id;
}

std::int32_t ReadOptionalObjectId(Command &command, int *position) {
    const std::int32_t id = command.Int(position);
    if (id >= 0)
        return id;
    // Int has already moved past the number, so the position steps back for the error to name the
    // negative token.
    command.Back(position);
    command.CheckParameters(ReadBadConversion, position);
    return 0;
}

std::int32_t NextObjectId(std::int64_t highest, std::int64_t count) {
    const std::int64_t first = std::max<std::int64_t>(highest, 0) + 1;
    // The 64-bit sum can pass the limit without wrapping: after 2147483646, a count of 1 gives
    // 2147483647 and is accepted, while a count of 2 raises.
    if (first + count - 1 > LargestObjectId)
        throw TVRExcept(PastLargestId.Text());
    return static_cast<std::int32_t>(first);
}
