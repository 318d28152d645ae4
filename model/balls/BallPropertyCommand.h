#pragma once

class Command;
class Console;
class Range;

// The ball part of PROPERTY: one keyword and its value for every ball the range accepts. Answers
// 0 when it handled a group, else the keyword reader's code.
int BallPropertyCommand(Command &command, Console &console, const Range *range);
