#pragma once

class Command;
class Message;

// The keywords of the model's plot items belong to this category.
inline constexpr const char *ModelItemCategory = "Library Plot Item Command";

// True when the token at the position (the command's own when null) abbreviates the keyword; the
// position then moves past it.
bool MatchesKeyword(const Message &keyword, Command &command, int *position);
