#pragma once

class Command;
class Console;
class Range;

// The contact part of PROPERTY: contact-bond strengths and parallel-bond values with their value
// modifiers, at the contacts the range accepts. 0 when handled, else the keyword reader's code.
int ContactPropertyCommand(Command &command, Console &console, const Range *range);
// Clones the named loaded model onto every contact the range accepts.
void InstallUserModel(Command &command, Console &console, const Range *range);
