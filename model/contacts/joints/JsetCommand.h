#pragma once

class Command;
class Console;
class Range;

// "jset": gives the joint-set id to every touching or bonded ball-ball contact in the range whose
// balls lie on opposite sides of a plane of the family the keywords describe; planes are unbounded,
// or made of discs covering a share of the plane when a disc radius is given.
void JsetCommand(Command &command, Console &console, const Range *range);
