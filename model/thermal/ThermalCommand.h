#pragma once

class Command;
class Console;
class Range;

// "thermal": raises "Thermal mode not activated --- use CONFIG THERMAL" without a thermal model,
// else runs the sub-command on the objects of the range.
void ThermalCommand(Command &command, Console &console, const Range &range);
