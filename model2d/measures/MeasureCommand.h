#pragma once

class Command;
class Console;

namespace model2d {

// "measure [id n] [x v] [y v] [radius r] [position (x,y)]": makes or moves a measurement circle.
void MeasureCommand(Command &command);
// "print measures": the circles' places, or with ids the values of those circles.
void PrintMeasures(Command &command, Console &console);

} // namespace model2d
