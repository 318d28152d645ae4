#pragma once

class Command;
class Console;
class Range;

// grn3d's "thermal make conductivity k measure id": the pipe resistance R = S f / (3 k) that gives the
// balls of the measurement sphere the conductivity k, with S the pipe lengths inside and
// f = (1 - porosity) / ball volume; it goes to the pipes with an end in the range, or becomes the
// default resistance.
void MakeResistanceInSphere(Command &command, const Range *range, bool makeDefault);
// "thermal print conductivity measure id": the conductivity tensor of the pipes in the sphere.
void ConductivityInSphere(Command &command, Console &console);
// Raises "Specified measure circle does not exist".
[[noreturn]] void RefuseMissingMeasure();
