#pragma once

class Command;
class Console;

// "measure [id n] [x v] [y v] [z v] [radius r] [position x y z]": makes or moves a measurement
// sphere. Every sphere's values are computed again afterwards.
void MeasureCommand(Command &command);
// "print measures": the spheres' places, or with ids the values of those spheres.
void PrintMeasures(Command &command, Console &console);
