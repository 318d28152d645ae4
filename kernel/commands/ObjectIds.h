#pragma once

#include <cstdint>

class Command;
class Message;

// The ids of the objects a user numbers (balls, walls, clumps, measurement regions, general balls,
// histories): 1 to 2147483647. An id given on a command line that is not above 0 is refused, and a new
// object never takes an id past the largest: one more would wrap, and a highest id kept unsigned
// would then hand out 0 or a negative id.
constexpr std::int32_t LargestObjectId = INT32_MAX;

inline bool IsObjectId(std::int64_t id) { return id >= 1 && id <= LargestObjectId; }

// The id at the position (Command::Int); an id not above 0 raises `refusal`, the command's text for an
// id of 0.
std::int32_t ReadObjectId(Command &command, const Message &refusal, int *position = nullptr);

// The id at the position where 0 stands for "none": 0 or the id; an id below 0 is a bad conversion
// of that parameter.
std::int32_t ReadOptionalObjectId(Command &command, int *position = nullptr);

// The first of `count` new ids after the highest one handed out; raises "ID number past 2147483647
// not allowed" when the last of them would pass the largest id.
std::int32_t NextObjectId(std::int64_t highest, std::int64_t count = 1);

// The highest id raised to an object's id (ids that are none leave it).
template <class T> void RaiseHighestId(T &highest, std::int64_t id) {
    if (IsObjectId(id) && id > static_cast<std::int64_t>(highest))
        highest = static_cast<T>(id);
}

// A highest id read from a save file: one outside 0 to the largest id is damaged and taken as 0, for
// the restore to raise to the ids its list holds.
template <class T> T RestoredHighestId(T saved) {
    const auto value = static_cast<std::int64_t>(saved);
    return value >= 0 && value <= LargestObjectId ? saved : T(0);
}
