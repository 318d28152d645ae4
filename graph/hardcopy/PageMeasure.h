#pragma once

class Command;

// Page measures in inches read by the page devices' keywords. A value out of range is refused as a
// bad number: a side of 0 or less would make the picture's scale infinite, and anything of a million
// inches or more overflows the devices' coordinates.
float ReadPageSide(Command &command, int *position);
float ReadPagePosition(Command &command, int *position);
