#pragma once

class Command;
class Console;
class Range;

// The commands of the contact-model plug-ins.

// MODEL: "model load <file>" loads a plug-in library (user-defined-model mode only); "model <name>"
// with optional range words installs a loaded model on the contacts of the range.
void ContactModelCommand(Command &command, Console &console);

// PRINT model: name and version of every registered model; answers their number.
int PrintContactModels(Console &console);

// The PROPERTY handler for the properties of loaded contact models: 0 when it applied a keyword
// group, 2 at the end of the line, 3 when the word is no property of a loaded model.
int ContactModelPropertyCommand(Command &command, Console &console, const Range *range);
