#pragma once

#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>
#include <functional>

class Ball;
class Command;
class Console;
class Symbol;

// The parameters of one GENERATE line. Axes are indexed x, y, z (the plane's model has two, its z
// range and the annulus centre's z stay 0); after the checks the box bounds are those of the edges the
// centres are drawn in.
struct GenerateRequest {
    int axes = 3;
    bool gauss = false;
    int32_t tries = 20000;
    double minRadius = 0.0;
    bool hertz = false;
    bool noShadow = false;
    double low[3] = {0.0, 0.0, 0.0};
    double high[3] = {0.0, 0.0, 0.0};
    bool axisGiven[3] = {false, false, false};
    double radius[2] = {0.0, 0.0};
    bool radiusGiven = false;
    int32_t id[2] = {0, 0};
    bool idGiven = false;
    bool annulus = false;
    Vector3D centre;
    double inner = 0.0;
    double outer = 0.0;
    bool local = false;
    Symbol *filter = nullptr;
    double density = 0.0;
};

// GENERATE: fills a box or a spherical shell with new balls, with consecutive ids, that overlap no
// ball and no wall, within one budget of tries for the whole line.
void GenerateCommand(Command &command, Console &console);

// The words of a GENERATE line for a model of that many axes ("z" and a three-component annulus
// centre with three), checked: the errors of a missing or illegal parameter.
GenerateRequest ReadGenerateRequest(Command &command, int axes);

// Decides a trial of the generation (centre, radius, the next id) and makes its ball: true when made.
using TrialPlacer = std::function<bool(const Vector3D &centre, double radius, int32_t id)>;
// How a trial's centre is drawn: the serial command places centres on an axis of zero extent at its
// edge; in partition mode every extent must exceed the diameter, and the axes are drawn in order up to
// the first that does not.
enum class CentreDraw { Serial, WholeBox };
// Draws the trials of a GENERATE line, radii and centres by its options within its budget of tries,
// showing the progress; answers the number of balls placed.
int32_t PlaceBalls(const GenerateRequest &request, Console &console, const TrialPlacer &place,
                   CentreDraw draw = CentreDraw::Serial);
// The filter's arguments are the radius and the centre; a non-zero value refuses the candidate.
bool FilterRefuses(Symbol *filter, double radius, const Vector3D &centre);
bool FilterRefuses(Symbol *filter, double radius, const Vector2D &centre);
// Fewer balls than the id range asks for (an error or a warning, by the generate setting), then the
// notice of the count.
void ReportGenerated(const GenerateRequest &request, int32_t count, Console &console);

// True when the candidate overlaps a wall or a ball near it in the cell space.
bool GenerateTry(Ball &candidate, bool noShadow);
// True when an old wall overlaps the candidate.
bool GenerateOverlapsOldWalls(Ball &candidate, bool noShadow);
