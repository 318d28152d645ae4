#pragma once

class Command;
class Console;
class ModelState;
class Range;

// "damp": "local", "viscous" and "default" groups to the end of the line. The first two set the
// balls or contacts of the range and the default that new ones take; "default" sets only the
// defaults. Each group reports on the notice line.
void DampCommand(Command &command, Console &console, const Range *range);
// "local" c: the local damping coefficient of the balls in the range and the default.
void DampLocal(Command &command, Console &console, const Range *range);
// "viscous": "normal", "shear", "notension" and "mode" groups for the contacts in the range and
// the defaults.
void DampViscous(Command &command, Console &console, const Range *range);
// "default": "local" and "viscous" groups that change only the defaults; missing values take the
// reset values.
void DampDefault(Command &command, Console &console);

// A PRINT listing of the dimension's balls or contacts, which reads its column keyword from the line.
using DampListing = void (*)(Command &command, Console &console, const Range &range);
// PRINT "damp": "default" (also without a word) lists the defaults; "local" and "viscous" list the
// damping columns of the dimension's balls and contacts in the range.
void PrintDamping(Command &command, Console &console, const Range &range, DampListing balls,
                  DampListing contacts);

// The "set" keywords: "damp" as "damp default" with a required no-tension value and the "dt_sfac"
// group; "visdamp_sfac" as that "dt_sfac" group and "visdamp_mode" as the "mode" group.
void SetDampDefaults(Command &command, Console &console, ModelState &state);
void SetViscousTimestepFactor(Command &command, Console &console, ModelState &state);
void SetViscousModeDefault(Command &command, Console &console, ModelState &state);
