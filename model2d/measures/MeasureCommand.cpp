/*
 * Binds the plane's measure and print commands to the shared templates, which do all the work.
 */
#include "model2d/measures/MeasureCommand.h"

#include "model/measures/MeasureCommandOf.h"
#include "model2d/measures/MeasureList.h"

namespace model2d {

void MeasureCommand(Command &command) { MeasureCommandOf<Dim2>(command); }

void PrintMeasures(Command &command, Console &console) { PrintMeasuresOf<Dim2>(command, console); }

} // namespace model2d
