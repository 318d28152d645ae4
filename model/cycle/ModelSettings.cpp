/*
 * Reads one keyword of the model's "set" command and stores its values in the model state, the
 * partition table or the model part that owns the setting. SetModelKeyword matches the word
 * against SetTable and switches on its place there; settings with a syntax of their own go to a
 * helper, which reads on from the command's current token. The order of the reads is therefore the
 * order of the words on the line. What differs by dimension comes in through SettingsDimension, as
 * the axis count and as callbacks that reach the dimension's lists.
 */
#include "model/cycle/ModelSettings.h"

#include "durv/histories/HistoryHandler.h"
#include "durv/runtime/Symbol.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/cycle/DampCommand.h"
#include "model/cycle/ModelState.h"
#include "model/partition/Par.h"
#include "model/thermal/ThermalModel.h"

#include <algorithm>

namespace {

const ModelCommandKeyword KwMaxBalls("max_balls");
const ModelCommandKeyword KwGravity("gravity");
const ModelCommandKeyword KwSafetyFac("safety_fac");
const ModelCommandKeyword KwDt("dt");
const ModelCommandKeyword KwTime("time");
const ModelCommandKeyword KwDefDt("def_dt");
const ModelCommandKeyword KwDtcalc("dtcalc");
const ModelCommandKeyword KwDisplay("display");
const ModelCommandKeyword KwGenError("gen_error");
const ModelCommandKeyword KwStatic("static");
const ModelCommandKeyword KwExtra("extra");
const ModelCommandKeyword KwPinterval("pinterval");
const ModelCommandKeyword KwPartitions("partitions");
const ModelCommandKeyword KwHistRep("hist_rep");
const ModelCommandKeyword KwGwCellmap("gw_cellmap");
const ModelCommandKeyword KwDamp("damp");
const ModelCommandKeyword KwThermal("thermal");
const ModelCommandKeyword KwMechanical("mechanical");
const ModelCommandKeyword KwDisk("disk");
const ModelCommandKeyword KwPeriodic("periodic");
const ModelCommandKeyword KwSolveRatio("solve_ratio");
const ModelCommandKeyword KwVisdampSfac("visdamp_sfac");
const ModelCommandKeyword KwVisdampMode("visdamp_mode");

// Words that follow a keyword rather than start a setting, so they stay out of SetTable; "maximum"
// serves both "dt" and "solve_ratio".
const ModelCommandKeyword KwAutomatic("automatic");
const ModelCommandKeyword KwDscale("dscale");
const ModelCommandKeyword KwMaximum("maximum");
const ModelCommandKeyword KwAverage("average");
const ModelCommandKeyword KwLocal("local");
const ModelCommandKeyword KwBall("ball");
const ModelCommandKeyword KwWall("wall");
const ModelCommandKeyword KwContact("contact");
const ModelCommandKeyword KwClump("clump");
const ModelCommandKeyword KwHistory("history");
const ModelCommandKeyword KwOff("off");
const ModelCommandKeyword KwDurv("durv");
const ModelCommandKeyword KwOn("on");
const ModelCommandKeyword KwMake("make");

const ModelErrorMessage DensityScaling("Cannot use density scaling");
const ModelErrorMessage BadPeriodic("Bad values for periodic boundaries");
const ModelErrorMessage DiskIn3D("Cannot use SET DISK command in 3D");

// The number is kept in the state's displayKind and written to the save file as a byte, and the
// model state tests for 1 and 2 directly, so the values must not be renumbered.
enum DisplayKind { DisplayOff = 0, DisplayHistory = 1, DisplaySymbol = 2 };

// Counted from 1 because a keyword match answers a place in the table counted from 1. The order
// must be that of SetTable: SetDt is 4 and KwDt is the fourth entry, so a keyword added in the
// middle goes into both at the same place.
enum SetKeyword {
    SetMaxBalls = 1,
    SetGravity,
    SetSafetyFac,
    SetDt,
    SetTime,
    SetDefDt,
    SetDtcalc,
    SetDisplay,
    SetGenError,
    SetStatic,
    SetExtra,
    SetPinterval,
    SetPartitions,
    SetHistRep,
    SetGwCellmap,
    SetDamp,
    SetThermal,
    SetMechanical,
    SetDisk,
    SetPeriodic,
    SetSolveRatio,
    SetVisdampSfac,
    SetVisdampMode,
};

// The null pointer ends the list for the matcher and must stay last.
const Message *const SetTable[] = {&KwMaxBalls,   &KwGravity,     &KwSafetyFac,   &KwDt,       &KwTime,
                                   &KwDefDt,      &KwDtcalc,      &KwDisplay,     &KwGenError, &KwStatic,
                                   &KwExtra,      &KwPinterval,   &KwPartitions,  &KwHistRep,  &KwGwCellmap,
                                   &KwDamp,       &KwThermal,     &KwMechanical,  &KwDisk,     &KwPeriodic,
                                   &KwSolveRatio, &KwVisdampSfac, &KwVisdampMode, nullptr};

// "dt": "automatic", "dscale", "maximum" and a real not below 0, or the given time step.
void SetTimestep(Command &command, ModelState &state) {
    int which = 0;
    static const Message *const words[] = {&KwAutomatic, &KwDscale, &KwMaximum, nullptr};
    // A word that matches none of the three is not an error here: control falls through and the
    // same token is read as the time step.
    if (command.MatchKeywordList(words, &which) == ReadOk) {
        if (which == 3) {
            // 0 is "no maximum", as after a reset; a maximum below it means nothing.
            const int at = command.Position();
            const double maximum = command.Real();
            if (maximum < 0.0)
                command.CheckParameters(ReadBadConversion, &at);
            else
                state.maxTimestep = maximum;
            return;
        }
        // Place 1, "automatic", gives mode 0 and place 2, "dscale", gives mode 2; mode 1 is left
        // for a given step. A step given earlier and its scale are dropped, so neither carries
        // over into the new mode.
        state.timestepMode = which == 1 ? 0 : 2;
        state.givenTimestep = 0.0;
        state.timestepScale = 1.0;
        return;
    }
    state.givenTimestep = command.Real();
    // A given step is accepted only once the state holds a nonzero time step; Reset leaves it at
    // 0.0.
    if (state.timestep == 0.0)
        throw TVRExcept(DensityScaling.Text());
    state.timestepMode = 1;
}

// "periodic": on/off, then optionally the lower and upper bound of each axis in turn; an empty box is
// refused with the flag and bounds left as read.
void SetPeriodicSpace(Command &command, ModelState &state, int axes) {
    state.periodicOn = command.Bool() ? 1 : 0;
    // With nothing after on or off the bounds already held are kept. Once one value follows, a
    // pair is read for every axis: four numbers in the plane, six in space.
    if (command.HasMore())
        for (int a = 0; a < axes; ++a) {
            state.periodicLow.Component(a) = command.Real();
            state.periodicHigh.Component(a) = command.Real();
        }
    bool empty = false;
    // Written as "not greater than 0" so that a bound that is not a number counts as empty too.
    // Low 2 and high 2 give 0, which is empty; one such axis is enough.
    for (int a = 0; a < axes; ++a)
        empty = empty || !(state.periodicHigh.Component(a) - state.periodicLow.Component(a) > 0.0);
    // Only switching on needs a proper box; "off" passes even with the zero bounds that Reset
    // leaves.
    if (state.periodicOn && empty)
        throw TVRExcept(BadPeriodic.Text());
}

// "gravity": a component per axis.
void ReadGravity(Command &command, ModelState &state, int axes) {
    // Zeroed first, so that in the plane, where two components are read, the z component of the
    // stored vector is 0.
    double g[3] = {};
    if (axes == 3)
        command.Vec3(g);
    else
        command.Vec2(g);
    state.gravity = Vector3D(g[0], g[1], g[2]);
}

// "disk": the plane's disk thickness, a real or on (1) / off (-1).
void SetDiskThickness(Command &command, ModelState &state, int axes) {
    if (axes == 3)
        throw TVRExcept(DiskIn3D.Text());
    double thickness = 0.0;
    // The number is tried first and on/off only when that fails: "disk 0.5" stores 0.5, while
    // "disk off" stores -1.0, the value after a reset.
    if (command.GetReal(&thickness) == ReadOk)
        state.diskThickness = thickness;
    else
        state.diskThickness = command.Bool() ? 1.0 : -1.0;
}

// "display": "history" id, "off", or "durv" and a symbol name.
void SetDisplayTarget(Command &command, ModelState &state) {
    static const Message *const words[] = {&KwHistory, &KwOff, &KwDurv, nullptr};
    switch (command.ChooseFromList(words)) {
    case 1:
        // The history is looked up before the kind is set, so an id that raises leaves the former
        // display as it was.
        state.displayTarget = &state.histories->CheckId(command.Int());
        state.displayKind = DisplayHistory;
        break;
    case 2:
        state.displayKind = DisplayOff;
        state.displayTarget = nullptr;
        break;
    default: {
        // The name itself, not the value the command line would give for a symbol.
        Symbol *symbol = Durv::ReadSymbolToken(command);
        if (symbol == nullptr) {
            // Tells a name that is not a symbol from a line that ended too early; either way the
            // former display stays.
            command.CheckParameters(command.HasMore() ? ReadUnrecognized : ReadMissing);
            return;
        }
        state.displayKind = DisplaySymbol;
        state.displayTarget = symbol;
        break;
    }
    }
}

// "partitions": the values to the end of the line, at most as many as the table holds; they replace
// the old ones once every ball fits the new slabs.
void SetPartitionCoordinates(Command &command, const SettingsDimension &dimension) {
    // Works on a copy, so that when the slab check raises, the partitions in use are untouched.
    // The count restarts at 0, and values overwrite the copy from the front.
    Par::Partitions par = Par::State();
    par.count = 0;
    while (command.HasMore() && par.count < Par::MaxCoordinates) {
        par.coordinates[par.count] = command.Real();
        ++par.count;
    }
    dimension.checkBallsFitSlabs(par);
    Par::State() = par;
}

// "thermal": "on", "off", or "make" the default pipe resistance, once a thermal model exists.
void SetThermalFlag(Command &command) {
    // Comes before the word is read, so without a thermal model even "off" is refused.
    ThermalModel &thermal = RequireThermalModel();
    static const Message *const words[] = {&KwOn, &KwOff, &KwMake, nullptr};
    const int which = command.ChooseFromList(words);
    if (which == 3)
        thermal.MakeCommand(command, nullptr, true);
    else
        thermal.thermalOn = which == 1 ? 1 : 0;
}

// Keeps intervals usable as divisors: 0 and -5 both become 1, and 20 stays 20.
int32_t AtLeastOne(int32_t value) { return std::max(value, 1); }

// "extra": the list, then the number of extra values of each of its objects.
void SetExtraCount(Command &command, const SettingsDimension &dimension) {
    static const Message *const lists[] = {&KwBall, &KwWall, &KwContact, &KwClump, nullptr};
    const int list = command.ChooseFromList(lists);
    // The place in the list above is the callback's list number, 1 ball to 4 clump, so the two
    // orders must agree. A negative count is raised to 0 by the callback.
    dimension.setExtraCount(list, command.Int());
}

} // namespace

// The axis count and callbacks come from the dimension record, so this one function serves the
// plane and space. Errors in the values reach the caller as exceptions or through the command's
// own checks, not through the returned code.
int SetModelKeyword(Command &command, Console &console, ModelState &state,
                    const SettingsDimension &dimension) {
    const int axes = dimension.axes;
    int which = 0;
    // Any nonzero match code goes back as it is, before anything in the state has changed.
    if (const int code = command.MatchKeywordList(SetTable, &which))
        return code;
    switch (which) {
    case SetMaxBalls:
        state.maxBalls = command.Int();
        break;
    case SetGravity:
        ReadGravity(command, state, axes);
        break;
    case SetSafetyFac:
        state.safetyFactor = command.Real();
        break;
    case SetDt:
        SetTimestep(command, state);
        break;
    case SetTime:
        state.time = command.Real();
        break;
    case SetDefDt:
        state.defaultTimestep = command.Real();
        break;
    case SetDtcalc:
        state.dtInterval = AtLeastOne(command.Int());
        break;
    case SetExtra:
        SetExtraCount(command, dimension);
        break;
    case SetDisplay:
        SetDisplayTarget(command, state);
        break;
    case SetGenError:
        state.genError = command.Bool() ? 1 : 0;
        break;
    case SetPartitions:
        SetPartitionCoordinates(command, dimension);
        break;
    case SetHistRep:
        // The sampling interval belongs to the history handler, not to the state's record, so the
        // state must have been built with a handler.
        state.histories->SetSampleInterval(command.Int());
        break;
    case SetThermal:
        SetThermalFlag(command);
        break;
    case SetDisk:
        SetDiskThickness(command, state, axes);
        break;
    case SetGwCellmap:
        state.wallsMapped = command.Bool() ? 1 : 0;
        break;
    case SetStatic:
        state.staticMode = command.Bool() ? 1 : 0;
        break;
    case SetPinterval:
        // The cycle divides the step counter by it.
        state.plotInterval = AtLeastOne(command.Int());
        break;
    case SetMechanical:
        state.mechanicalOn = command.Bool() ? 1 : 0;
        break;
    case SetPeriodic:
        SetPeriodicSpace(command, state, axes);
        break;
    case SetDamp:
        SetDampDefaults(command, console, state);
        break;
    case SetVisdampSfac:
        SetViscousTimestepFactor(command, console, state);
        break;
    case SetVisdampMode:
        SetViscousModeDefault(command, console, state);
        break;
    case SetSolveRatio: {
        static const Message *const modes[] = {&KwAverage, &KwLocal, &KwMaximum, nullptr};
        // Places 1 to 3 become modes 0 average, 1 local and 2 maximum, the numbers that
        // ModelState::MechanicalRatio switches on; "maximum" is also the mode after a reset.
        state.solveRatioMode = command.ChooseFromList(modes) - 1;
        break;
    }
    default:
        // Settings of model parts that arrive later: the keyword goes back for the other processors.
        command.Back();
        return ReadUnrecognized;
    }
    return ReadOk;
}
