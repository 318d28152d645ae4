#pragma once

#include <cstdint>

class Command;
class Console;
class ModelState;
class Range;

// What DAMP changes of one dimension's balls and contacts in a range (DampCommandOf.h); each walk
// answers how many it changed.
struct DampWalks {
    // The local damping coefficient of the balls.
    int32_t (*local)(const Range *range, double coefficient);
    // The normal or the shear critical-damping ratio of the contacts, and its dashpot.
    int32_t (*ratio)(const Range *range, bool normal, double ratio);
    int32_t (*noTension)(const Range *range, uint8_t flag);
    int32_t (*mode)(const Range *range, int32_t mode);
};

// "damp": "local", "viscous" and "default" groups to the end of the line. "local" c sets the balls
// of the range and the default that new ones take; "viscous" ("normal", "shear", "notension" and
// "mode" groups) the contacts of the range and the defaults; "default" ("local" and "viscous" groups,
// missing values taking the reset values) only the defaults. Each group reports on the notice line.
void DampCommand(Command &command, Console &console, const Range *range, const DampWalks &walks);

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
