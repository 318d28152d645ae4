/*
 * Fills a box or a shell with balls by random trial. ReadGenerateRequest gathers the words of the
 * line into a GenerateRequest and checks them, which also settles the bounds the centres are drawn
 * in. PlaceBalls then runs the trials: RadiusDraw gives the radius, DrawCentre and InShell the
 * centre, and the caller's TrialPlacer tests for overlap and makes the ball. ReportGenerated comes
 * last, since it compares the number placed with the id range. The axis count travels in the
 * request, so the same code serves the plane and space.
 */
#include "model/balls/GenerateCommand.h"
#include "model/balls/GenerateCommandOf.h"

#include "durv/library/Random.h"
#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/DurvValue.h"
#include "kernel/commands/Command.h"
#include "kernel/commands/ObjectIds.h"
#include "kernel/console/Console.h"
#include "kernel/console/Terminal.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/cycle/CycleServices.h"
#include "model/cycle/ModelState.h"
#include "model/measures/MeasureList.h"
#include "model/module/ModelServices.h"
#include "model/partition/Par.h"
#include "model/space/CellSpace.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"
#include "model/walls/old/OldWall.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

namespace {

const ModelCommandKeyword KwGauss("gauss");
const ModelCommandKeyword KwTries("tries");
const ModelCommandKeyword KwMin("min");
const ModelCommandKeyword KwHertz("hertz");
const ModelCommandKeyword KwNoShadow("no_shadow");
const ModelCommandKeyword KwX("x");
const ModelCommandKeyword KwY("y");
const ModelCommandKeyword KwRadius("radius");
const ModelCommandKeyword KwId("id");
const ModelCommandKeyword KwAnnulus("annulus");
const ModelCommandKeyword KwLocal("local");
const ModelCommandKeyword KwFilter("filter");
const ModelCommandKeyword KwDensity("density");
const ModelCommandKeyword KwZ("z");

const ModelErrorMessage MissingParameters("One or more missing parameters to GEN command");
const ModelErrorMessage IllegalValues("Illegal values specified for parameters");
const ModelErrorMessage IdConflict("ID conflict in generating balls");
const ModelErrorMessage FewerBalls("Fewer balls generated than specified");
const ModelGeneralMessage GeneratingBalls("Generating balls.. ");
// ReportGenerated puts the count in place of %1.
const ModelGeneralMessage BallsGenerated("%1 balls were generated");

// The values are positions in Keywords counted from 1, and ReadKeyword switches on them. A new
// word needs the same place in both, and one that the plane also knows must stand before AxisZ, or
// the two tables number it differently.
enum GenerateKeyword {
    Gauss = 1,
    Tries,
    Min,
    Hertz,
    NoShadow,
    AxisX,
    AxisY,
    Radius,
    Id,
    Annulus,
    Local,
    Filter,
    Density,
    AxisZ,
};

const Message *const Keywords[] = {&KwGauss, &KwTries,  &KwMin,     &KwHertz, &KwNoShadow,
                                   &KwX,     &KwY,      &KwRadius,  &KwId,    &KwAnnulus,
                                   &KwLocal, &KwFilter, &KwDensity, &KwZ,     nullptr};
// The plane's table ends before "z".
const Message *const PlaneKeywords[] = {&KwGauss, &KwTries,  &KwMin,     &KwHertz, &KwNoShadow,
                                        &KwX,     &KwY,      &KwRadius,  &KwId,    &KwAnnulus,
                                        &KwLocal, &KwFilter, &KwDensity, nullptr};

// Takes the two bounds as typed. Their order is checked only after the whole line is read, because
// an annulus given later changes what the range means.
void ReadAxis(Command &command, GenerateRequest &request, int axis) {
    double bounds[2];
    command.Vec2(bounds);
    request.low[axis] = bounds[0];
    request.high[axis] = bounds[1];
    request.axisGiven[axis] = true;
}

void ReadKeyword(Command &command, GenerateRequest &request) {
    switch (command.ChooseFromList(request.axes == 3 ? Keywords : PlaneKeywords)) {
    case Gauss:
        request.gauss = true;
        break;
    case Tries:
        request.tries = command.Int();
        break;
    case Min:
        request.minRadius = command.Real();
        break;
    case Hertz:
        request.hertz = true;
        break;
    case NoShadow:
        request.noShadow = true;
        break;
    case AxisX:
        ReadAxis(command, request, 0);
        break;
    case AxisY:
        ReadAxis(command, request, 1);
        break;
    case AxisZ:
        ReadAxis(command, request, 2);
        break;
    case Radius:
        command.Vec2(request.radius);
        request.radiusGiven = true;
        break;
    case Id:
        request.id[0] = command.Int();
        request.id[1] = command.Int();
        request.idGiven = true;
        break;
    // In the plane only two components are read, so the third stays 0 and drops out of the
    // distances InShell measures.
    case Annulus: {
        double c[3] = {0.0, 0.0, 0.0};
        if (request.axes == 3)
            command.Vec3(c);
        else
            command.Vec2(c);
        request.centre = Vector3D(c[0], c[1], c[2]);
        request.inner = command.Real();
        request.outer = command.Real();
        request.annulus = true;
        break;
    }
    case Local:
        request.local = true;
        break;
    case Filter:
        request.filter = ReadDurvFunction(command);
        break;
    case Density:
        request.density = command.Real();
        break;
    default:
        break;
    }
}

[[noreturn]] void Raise(const Message &text) { throw TVRExcept(text.Text()); }

// The box of the shell, narrowed on each axis to the range given for it.
void CheckShell(GenerateRequest &request) {
    if (request.outer <= request.inner)
        Raise(IllegalValues);
    // An axis without a range takes the full width of the shell. With centre 0 and outer radius 5,
    // the range -2 to 8 becomes -2 to 5, while a range of 6 to 8 leaves 6 to 5 and is refused.
    for (int axis = 0; axis < request.axes; ++axis) {
        const double c = request.centre.Component(axis);
        double low = c - request.outer;
        double high = c + request.outer;
        if (request.axisGiven[axis]) {
            low = std::max(low, request.low[axis]);
            high = std::min(high, request.high[axis]);
        }
        if (high <= low)
            Raise(IllegalValues);
        request.low[axis] = low;
        request.high[axis] = high;
    }
}

// Equal bounds pass here, unlike in CheckShell: an axis of zero extent is a valid request, and
// DrawCentre handles it.
void CheckBox(const GenerateRequest &request) {
    if (!request.axisGiven[0] || !request.axisGiven[1])
        Raise(MissingParameters);
    if (request.low[0] > request.high[0] || request.low[1] > request.high[1])
        Raise(IllegalValues);
    if (request.axes < 3)
        return;
    if (!request.axisGiven[2])
        Raise(MissingParameters);
    if (request.low[2] > request.high[2])
        Raise(IllegalValues);
}

void CheckRequest(GenerateRequest &request) {
    if (!request.radiusGiven || !request.idGiven)
        Raise(MissingParameters);
    if (request.annulus)
        CheckShell(request);
    else
        CheckBox(request);
    // Equal values are legal in both pairs: one fixed radius, or a single ball.
    if (request.radius[0] > request.radius[1] || request.id[1] < request.id[0])
        Raise(IllegalValues);
    // An id bound not above 0 is none, as 0 is.
    if (!IsObjectId(request.id[0]) || !IsObjectId(request.id[1]))
        Raise(MissingParameters);
    // Every radius drawn lies above the lower one or, in Gaussian mode, the smallest (0 for its
    // default).
    RefuseBallRadius(request.radius[0]);
    // A smallest radius of 0 means none was given; RadiusDraw then uses a tenth of the lower
    // radius.
    if (request.minRadius != 0.0)
        RefuseBallRadius(request.minRadius);
}

// The terminal's progress display, shown only when the percentage changes.
class GenerateProgress {
public:
    explicit GenerateProgress(Console &console) : terminal_(console.GetTerminal()) {
        if (terminal_ != nullptr)
            terminal_->Progress(0, 1, GeneratingBalls.Text());
    }

    // 64-bit arithmetic: 100 times a budget of tries need not fit 32 bits.
    void Show(int64_t done, int64_t total, int64_t tries, int64_t budget) {
        // The further advanced of the two shares is shown, as either can end the loop. Working on
        // ball 5 of 10 at try 15000 of 20000 gives max(50, 75) = 75. Neither divisor can be 0: the
        // id range holds at least one id, and the loop that calls this runs only with a positive
        // budget.
        const int64_t percent = std::max(done * 100 / total, 100 * tries / budget);
        if (percent == shown_ || terminal_ == nullptr)
            return;
        shown_ = percent;
        // The limit keeps the narrowing to 8 bits from wrapping.
        terminal_->Progress(static_cast<uint8_t>(std::min<int64_t>(percent, 255)), 0, nullptr);
    }

    void End() {
        if (terminal_ != nullptr)
            terminal_->Progress(0, 2, nullptr);
    }

private:
    Terminal *terminal_;
    int64_t shown_ = 0;
};

// Draws radii evenly between the two bounds or, in Gaussian mode, about their midpoint with half
// their distance as the spread. Radii 1 and 3 give mean 2 and spread 1.
class RadiusDraw {
public:
    explicit RadiusDraw(const GenerateRequest &request)
        : gauss_(request.gauss), low_(request.radius[0]), high_(request.radius[1]),
          smallest_(request.minRadius != 0.0 ? request.minRadius : 0.1 * request.radius[0]),
          mean_((request.radius[0] + request.radius[1]) / 2.0),
          spread_((request.radius[1] - request.radius[0]) / 2.0) {}

    double Next() const {
        // Only the low side is limited. With radii 1 and 3 and no smallest radius given, a
        // Gaussian number of -2.5 gives -0.5, raised to 0.1, while a number of 2 gives 4, above
        // the upper bound.
        if (gauss_)
            return std::max(mean_ + spread_ * GaussRandom(), smallest_);
        return low_ + UniformRandom() * (high_ - low_);
    }

private:
    bool gauss_;
    double low_;
    double high_;
    double smallest_;
    double mean_;
    double spread_;
};

// One coordinate per axis, x first; every axis draws its number even after another rejected the
// candidate, so that the random sequence does not depend on where the rejection happened. Drawn for
// the whole box, the first axis too short for the ball ends the draw.
bool DrawCentre(const GenerateRequest &request, double r, Vector3D &centre, CentreDraw draw) {
    const double diameter = 2.0 * r;
    bool placed = true;
    double c[3] = {0.0, 0.0, 0.0};
    for (int axis = 0; axis < request.axes; ++axis) {
        const double length = request.high[axis] - request.low[axis];
        // The value an axis of zero extent keeps in serial mode, where it counts as placed without
        // a random number being drawn.
        c[axis] = request.low[axis];
        // The centre stays one radius away from both edges, so the ball lies inside the box. For
        // the range 0 to 10 and radius 1, a random number of 0.5 gives 1 + 0.5 * 8 = 5.
        if (length > diameter)
            c[axis] += r + UniformRandom() * (length - diameter);
        else if (draw == CentreDraw::WholeBox)
            return false;
        else if (length != 0.0)
            placed = false;
    }
    centre = Vector3D(c[0], c[1], c[2]);
    return placed;
}

// The whole ball must fit between the two surfaces, not just its centre. With inner 2, outer 5 and
// radius 1, the centre's distance must lie from 3 to 4.
bool InShell(const GenerateRequest &request, const Vector3D &centre, double r) {
    const double d = (centre - request.centre).Length();
    return d - r >= request.inner && d + r <= request.outer;
}

} // namespace

GenerateRequest ReadGenerateRequest(Command &command, int axes) {
    GenerateRequest request;
    request.axes = axes;
    // The words may come in any order, as nothing is checked until the line is used up; a range
    // given twice keeps its last values.
    while (command.HasMore())
        ReadKeyword(command, request);
    CheckRequest(request);
    return request;
}

void RaiseIdConflict() { Raise(IdConflict); }

bool FilterRefuses(Symbol *filter, double r, const Vector3D &centre) {
    // The z argument must be in its slot before the plane's overload is called, because that one
    // fills the other three and runs the function.
    Durv::DurvcallSlot(3).SetFloat(centre.z);
    return FilterRefuses(filter, r, Vector2D(centre.x, centre.y));
}

bool FilterRefuses(Symbol *filter, double r, const Vector2D &centre) {
    Durv::DurvcallSlot(0).SetFloat(r);
    Durv::DurvcallSlot(1).SetFloat(centre.x);
    Durv::DurvcallSlot(2).SetFloat(centre.y);
    return DurvFunctionSaysNonZero(filter);
}

int32_t PlaceBalls(const GenerateRequest &request, Console &console, const TrialPlacer &place,
                   CentreDraw draw) {
    GenerateProgress progress(console);
    const RadiusDraw radii(request);
    // Kept in 64 bits so that stepping past a last id of 2147483647 does not overflow.
    const int64_t firstId = request.id[0];
    const int64_t lastId = request.id[1];
    int64_t j = firstId;
    int32_t count = 0;
    double r = radii.Next();
    // Each pass costs one try, even when the centre is refused before the overlap test. A budget
    // of 0 or less places nothing.
    for (int64_t t = 0; t < request.tries; ++t) {
        progress.Show(j - firstId + 1, lastId - firstId + 1, t, request.tries);
        Vector3D centre;
        bool accepted = DrawCentre(request, r, centre, draw);
        if (accepted && request.annulus)
            accepted = InShell(request, centre, r);
        // A refused trial keeps both its radius and its id for the next one. Drawing a new radius
        // here would favour small balls, which fit more easily, and advancing the id would leave
        // gaps.
        if (!accepted || !place(centre, r, static_cast<int32_t>(j)))
            continue;
        ++count;
        if (++j > lastId)
            break;
        // Reached only while ids remain, so no random number is spent on a radius after the last
        // ball.
        r = radii.Next();
    }
    progress.End();
    // Blanks the progress text with spaces and returns to the start of the line, so that the
    // report overwrites it.
    console << '\r' << String(' ', 35).Text() << '\r' << std::flush;
    return count;
}

void ReportGenerated(const GenerateRequest &request, int32_t count, Console &console) {
    // Ids 1 to 10 ask for 10 balls, so a count of 8 is short. When the setting makes that an
    // error, the notice below is not written.
    if (request.id[1] - static_cast<int64_t>(request.id[0]) + 1 > count) {
        if (ModelState::Instance().genError)
            Raise(FewerBalls);
        console.WriteWarningLine(FewerBalls.Text());
    }
    const String number = IntToString(count);
    console.WriteNoticeLine(FormatMessageArgs(BallsGenerated.Text(), number.Text()).Text());
}

bool GenerateCellSpan(double c, double q, double origin, double size, int32_t count, int32_t &first,
                      int32_t &last) {
    // With centre 4.5, half-width 1, origin 0 and cell size 2, the window runs from floor(1.75) =
    // 1 to floor(2.75) = 2. The results stay doubles until they are compared with the grid, since
    // converting one too large for int32_t is undefined. The size must not be 0; GenerateTryOf
    // returns before that case.
    const double low = std::floor((c - q - origin) / size);
    const double high = std::floor((c + q - origin) / size);
    if (high < 0.0 || low >= count)
        return false;
    first = low < 0.0 ? 0 : static_cast<int32_t>(low);
    last = high >= count ? count - 1 : static_cast<int32_t>(high);
    return true;
}

bool GenerateOverlapsOldWalls(Ball &candidate, bool noShadow) {
    return OldWallList::Instance().Overlaps(candidate, noShadow);
}

bool GenerateTry(Ball &candidate, bool noShadow) { return GenerateTryOf<Dim3>(candidate, noShadow); }

void GenerateCommand(Command &command, Console &console) { GenerateCommandOf<Dim3>(command, console); }
