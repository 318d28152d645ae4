/*
 * Binds the templates of MeasureCommandOf.h to Dim3 and holds the texts they print or raise. The
 * templates reach the missing-id error and the list header through plain functions, so those texts
 * can stay local here.
 */
#include "model/measures/MeasureCommand.h"

#include "kernel/core/TVRExcept.h"
#include "model/measures/MeasureCommandOf.h"
#include "model/measures/MeasureList.h"

// A namespace-scope const is normally local to its file; the extern declaration in
// MeasureCommandOf.h, included above, makes this one visible to the templates.
const ModelErrorMessage ZeroMeasureId("ID number of zero not allowed");

namespace {

const ModelErrorMessage NoSuchMeasure("Measurement circle %1 does not exist");
const ModelGeneralMessage PlacesTitle("  Measurement circles ...");
const ModelGeneralMessage PlacesHeader("   ID      Radius  Position\n"
                                       "----- -----------  -----------------------\n");

} // namespace

void RaiseMissingMeasure(int32_t id) {
    throw TVRExcept(FormatMessageArgs(NoSuchMeasure.Text(), IntToString(id).Text()));
}

void WriteMeasurePlacesHeader(Console &console) { console << PlacesTitle << '\n' << PlacesHeader; }

void MeasureCommand(Command &command) { MeasureCommandOf<Dim3>(command); }

void PrintMeasures(Command &command, Console &console) { PrintMeasuresOf<Dim3>(command, console); }
