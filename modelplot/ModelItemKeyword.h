#pragma once

#include <cstdint>

class Command;
class Message;

// The keywords of the model's plot items belong to this category.
inline constexpr const char *ModelItemCategory = "Library Plot Item Command";

// True when the token at the position (the command's own when null) abbreviates the keyword; the
// position then moves past it.
bool MatchesKeyword(const Message &keyword, Command &command, int *position);
// The same, offered only while the model runs in thermal mode.
bool MatchesThermalKeyword(const Message &keyword, Command &command, int *position);
// The extra item's numbers of extra values after its keyword, each from 1: a number below 1 is refused
// as a bad conversion of that number.
void ReadExtraNumbers(Command &command, int *position, std::int32_t *numbers, int count);
