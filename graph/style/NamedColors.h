#pragma once

#include "graph/style/Color.h"
#include "kernel/core/String.h"

class Command;
class Message;

// The eighteen named colours in keyword order, plus "none" (white with grey 0).
namespace NamedColors {
constexpr int Count = 18;
enum Index {
    Black,
    Blue,
    Green,
    Cyan,
    Red,
    Magenta,
    Orange,
    Brown,
    LightGray,
    DarkGray,
    LightBlue,
    LightGreen,
    LightCyan,
    LightRed,
    LightMagenta,
    LightOrange,
    Yellow,
    White
};

const Color &At(int index);
const Message &KeywordOf(int index);
const Message &NameOf(int index);
Color None();
// The index of the first named colour the colour is close to, in the matching order (brown before
// orange, yellow before light orange); -1 when none.
int Match(const Color &color);
} // namespace NamedColors

// Reads a colour keyword ("red", ..., "none", "rgb r g b", "gray v", "hsb h s l") at the position.
// A reader code other than 0 is returned unchanged and the colour is left alone; a missing or bad
// real after "rgb", "gray" or "hsb" raises the command's parameter exception.
int ParseColor(Color &color, Command &command, int *position = nullptr);
// Starts from "none"; a reader code other than 0 raises the command's parameter exception.
Color ReadColor(Command &command, int *position = nullptr);
// The name of the matching named colour, else "R.. G.. B.. GS..".
String DescribeColor(const Color &color);
// The keyword of the matching named colour, else "rgb r g b"; ParseColor reads it back.
String ColorCommandText(const Color &color);
