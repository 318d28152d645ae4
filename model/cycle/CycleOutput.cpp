/*
 * Turns a snapshot of the model into the fixed-width text shown while a run cycles.
 * CurrentCycleReport copies the numbers into a CycleReport, the formatters lay them out, and the
 * console receives the result. The mode (1 mechanical, 2 thermal, 3 coupled), the presence of
 * limits and a given ratio choose the columns. Header and status line make that choice separately,
 * so a changed column has to be changed in both.
 */
#include "model/cycle/CycleOutput.h"

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "model/cycle/Cycle.h"
#include "model/cycle/CycleServices.h"
#include "model/cycle/FluidModel.h"
#include "model/cycle/ModelState.h"
#include "model/thermal/ThermalModel.h"

#include <cstdarg>
#include <cstdio>

namespace {

const ModelGeneralMessage ThermalComputation("THERMAL COMPUTATION");
const ModelGeneralMessage CoupledComputation("COUPLED THERMAL-MECHANICAL COMPUTATION");
const ModelGeneralMessage SolveRatioDefinedAs("SOLVE ratio defined as: ");
const ModelGeneralMessage MechanicalSubsteps("mechanical substeps per thermal step:");
const ModelGeneralMessage SummaryCycleForce(" %1 cycle: %2      av-unbal force: %3");
const ModelGeneralMessage SummaryTimeForce("  %1 time: %2     max-unbal force: %3");
const ModelGeneralMessage SummaryCyclePower(" %1 cycle: %2      av-unbal power: %3");
const ModelGeneralMessage SummaryTimePower("  %1 time: %2     max-unbal power: %3");
const ModelGeneralMessage SummaryMeanPower(" av-unbal power: %1");
const ModelGeneralMessage SummaryMaxPower("max-unbal power: %1");
const ModelGeneralMessage SummaryMechRatio("SOLVE mech. ratio: %1");
const ModelGeneralMessage SummaryAverageRatio("SOLVE mech. {average} ratio: %1");
const ModelGeneralMessage SummaryMaximumRatio("SOLVE mech. {maximum} ratio: %1");
const ModelGeneralMessage SummaryThermalRatio("SOLVE thermal ratio: %1");

// The width is a minimum and pads on the left: 0.01 at width 11 gives two blanks and 1.000e-02.
std::string Sci(double value, int width) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%*.3e", width, value);
    return buffer;
}

std::string Int(long long value, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%*lld", width, value);
    return buffer;
}

// Text already at the width or beyond comes back uncut. The test comes first because the unsigned
// subtraction would otherwise wrap to a huge count.
std::string Padded(const std::string &text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Templates with fewer than three placeholders leave the later arguments empty. The result is
// copied into a std::string before the temporary message is destroyed.
std::string Fill(const Message &message, const std::string &a1, const std::string &a2 = {},
                 const std::string &a3 = {}) {
    return FormatMessageArgs(message.Text(), a1.c_str(), a2.c_str(), a3.c_str()).Text();
}

// Null limits mark a plain cycle run; the columns and lines particular to a solve hang on this
// test.
bool IsSolve(const CycleReport &r) { return r.limits != nullptr; }
bool RatioGiven(const CycleReport &r) { return r.limits != nullptr && r.limits->ratioGiven; }

struct HeaderPair {
    const char *header;
    const char *underline;
};

const char *const FluidColumns = " f-step f-timestep f_ite f-res-cont";
const char *const FluidUnderline = " ------ ---------- ----- ----------";

// Sees mode 3 only for a plain cycle, since FormatCycleHeader sends a coupled solve to
// CoupledSolveColumns. A mechanical solve without a given ratio gets two ratio columns, average
// and maximum; the last case, a thermal solve or a given ratio, needs one.
HeaderPair CycleColumns(const CycleReport &r) {
    if (r.mode == 3)
        return {" cycle act-mod substep   th-tstep    th-time max-unbal f max-unbal p",
                "------ ------- ------- ---------- ---------- ----------- -----------"};
    if (!IsSolve(r))
        return {"  step      of    total  time-step       time   av-unbal  max-unbal",
                "------ ------- -------- ---------- ---------- ---------- ----------"};
    if (r.mode == 1 && !RatioGiven(r))
        return {"  step      of    total  time-step       time   av-unbal  max-unbal  av-sratio max-sratio",
                "------ ------- -------- ---------- ---------- ---------- ---------- ---------- ----------"};
    return {"  step      of    total  time-step       time   av-unbal  max-unbal     sratio",
            "------ ------- -------- ---------- ---------- ---------- ---------- ----------"};
}

// A coupled solve reports mechanical and thermal ratios together: one mechanical column when the
// ratio was given, otherwise average and maximum, with the thermal one last.
HeaderPair CoupledSolveColumns(const CycleReport &r) {
    if (RatioGiven(r))
        return {
            "  step      of    total  time-step       time   av-unbal  max-unbal     sratio   th sratio ",
            "------ ------- -------- ---------- ---------- ---------- ---------- ---------- ----------- "};
    return {"  step      of    total  time-step       time   av-unbal  max-unbal  av-sratio max-sratio   th "
            "sratio ",
            "------ ------- -------- ---------- ---------- ---------- ---------- ---------- ---------- "
            "----------- "};
}

} // namespace

std::string FormatCycleHeader(const CycleReport &r) {
    std::string header;
    std::string underline;
    if (IsSolve(r) && r.mode == 3) {
        const HeaderPair columns = CoupledSolveColumns(r);
        header = columns.header;
        underline = columns.underline;
    } else {
        const HeaderPair columns = CycleColumns(r);
        header = columns.header;
        underline = columns.underline;
        if (r.fluid) {
            header += FluidColumns;
            underline += FluidUnderline;
        } else {
            // The column texts of this branch end without a blank, so one is added to part them
            // from a display name.
            header += ' ';
            underline += ' ';
        }
    }
    // Eleven characters match the width of the display value in the status line; a longer name is
    // kept whole and runs past its underline.
    if (r.display) {
        header += Padded(r.displayName, 11);
        underline += "-----------";
    }
    return header + "\n" + underline + "\n";
}

// Serves both ends of a run: the titles, the ratio definition and the substep count appear at the
// start, while the unbalanced values and ratios appear at both.
std::string FormatSolveHeader(const CycleReport &r, bool starting, const std::string &timeOfDay) {
    std::string out;
    if (starting && r.mode == 2)
        out += ThermalComputation.Text();
    if (starting && r.mode == 3)
        out += CoupledComputation.Text();
    out += "\n";
    if (starting && IsSolve(r))
        out += std::string(SolveRatioDefinedAs.Text()) + SolveRatioModeText(r.solveRatioMode) + "\n";
    if (starting && r.mode == 3)
        out += std::string(MechanicalSubsteps.Text()) + Int(r.mechSubsteps, 8) + "\n";

    // Two leading blanks make both words eight characters long, so the start and end summaries
    // line up.
    const std::string tag = starting ? "starting" : "  ending";
    const std::string cycle = Int(r.stepCount, 8);
    // Keeps hours, minutes and seconds, as in 14:05:09; a shorter text passes through as it is.
    const std::string clock = timeOfDay.substr(0, 8);
    if (r.mode == 2) {
        out += Fill(SummaryCyclePower, tag, cycle, Sci(r.meanUnbalancedPower, 11)) + "\n";
        out += Fill(SummaryTimePower, tag, clock, Sci(r.maxUnbalancedPower, 11)) + "\n";
    } else {
        // A coupled run or a given ratio takes the body values, the same choice as in the status
        // line, so the two outputs agree.
        const bool byBody = r.mode == 3 || RatioGiven(r);
        const double mean = byBody ? r.meanBodyUnbalanced : r.meanUnbalanced;
        const double max = byBody ? r.maxBodyUnbalanced : r.maxUnbalanced;
        out += Fill(SummaryCycleForce, tag, cycle, Sci(mean, 11)) + "\n";
        out += Fill(SummaryTimeForce, tag, clock, Sci(max, 11)) + "\n";
    }
    if (r.mode == 3) {
        out += Fill(SummaryMeanPower, Sci(r.meanUnbalancedPower, 11)) + "\n";
        out += Fill(SummaryMaxPower, Sci(r.maxUnbalancedPower, 11)) + "\n";
    }
    if (IsSolve(r)) {
        out += "\n";
        if (r.mode != 2) {
            if (RatioGiven(r)) {
                out += Fill(SummaryMechRatio, Sci(r.mechanicalRatio, 11)) + "\n";
            } else {
                out += Fill(SummaryAverageRatio, Sci(r.meanForceRatio, 11)) + "\n";
                out += Fill(SummaryMaximumRatio, Sci(r.maxForceRatio, 11)) + "\n";
            }
        }
        if (r.mode != 1)
            out += Fill(SummaryThermalRatio, Sci(r.thermalRatio, 11)) + "\n";
    }
    if (r.display)
        out += Padded(r.displayName, 15) + ": " + Sci(r.displayValue, 11) + "\n";
    return out + "\n";
}

// vsnprintf returns the length the whole text would have had, so length moves by at most room - 1
// and stays on the terminator. With 500 characters held, room is 12: a 20-character piece keeps 11
// and length becomes 511. Later calls then add nothing, and a negative return leaves length
// unchanged.
void StatusLine::Append(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int room = static_cast<int>(sizeof text) - length;
    const int written = std::vsnprintf(text + length, room, format, arguments);
    va_end(arguments);
    if (written > 0)
        length += written < room ? written : room - 1;
}

// Empties the line first, so a caller may reuse one StatusLine. Coupled runs show the model's step
// count and the kind of sub-step; the other modes show progress within the run.
void FormatCycleStatus(const CycleReport &r, uint32_t runStep, uint32_t steps, bool thermalPending,
                       int32_t substep, StatusLine &line) {
    line.length = 0;
    line.text[0] = '\0';
    if (r.mode == 3) {
        line.Append("%6d ", r.stepCount);
        // A thermal sub-step has no mechanical number, so NA fills that field; both texts are 15
        // characters for numbers up to seven digits, which keeps the following values in place.
        if (thermalPending)
            line.Append("  THERM      NA");
        else
            line.Append("   MECH %7d", substep);
        line.Append("%11.3e %10.3e %11.3e %11.3e ", r.thermalTimestep, r.thermalTime, r.maxBodyUnbalanced,
                    r.maxUnbalancedPower);
    } else {
        // runStep counts from 0 and is shown from 1; widening before the addition keeps 4294967295
        // from wrapping to 0.
        line.Append("%6lld ", static_cast<long long>(runStep) + 1);
        if (IsSolve(r))
            line.Append("  SOLVE ");
        else
            line.Append("%7u ", steps);
        line.Append("%8d ", r.stepCount);
        const bool thermal = r.mode == 2;
        double first = r.meanUnbalanced;
        double second = r.maxUnbalanced;
        // Thermal is tested first, so a thermal solve shows powers even when a ratio was given.
        if (thermal) {
            first = r.meanUnbalancedPower;
            second = r.maxUnbalancedPower;
        } else if (RatioGiven(r)) {
            first = r.meanBodyUnbalanced;
            second = r.maxBodyUnbalanced;
        }
        line.Append("%10.3e %10.3e %10.3e %10.3e ", thermal ? r.thermalTimestep : r.timestep,
                    thermal ? r.thermalTime : r.time, first, second);
    }
    if (IsSolve(r)) {
        if (r.mode != 2) {
            if (RatioGiven(r))
                line.Append("%10.3e ", r.mechanicalRatio);
            else
                line.Append("%10.3e %10.3e ", r.meanForceRatio, r.maxForceRatio);
        }
        if (r.mode != 1)
            line.Append("%10.3e ", r.thermalRatio);
    }
    if (r.fluid)
        line.Append("%6d %10.3e ", r.fluidSteps, r.fluidTimestep);
    if (r.display)
        line.Append("%11.3e ", r.displayValue);
}

std::string FormatCycleStatus(const CycleReport &r, uint32_t runStep, uint32_t steps, bool thermalPending,
                              int32_t substep) {
    StatusLine line;
    FormatCycleStatus(r, runStep, steps, thermalPending, substep, line);
    return line.text;
}

// The limits are held by pointer, so they must outlive the report. Values of an absent thermal or
// fluid model keep the defaults of CycleReport, and the copied numbers do not follow later changes
// in the model.
CycleReport CurrentCycleReport(int mode, const SolveLimits *limits) {
    const ModelState &state = ModelState::Instance();
    CycleReport r;
    r.mode = mode;
    r.limits = limits;
    r.stepCount = state.stepCount;
    r.timestep = state.timestep;
    r.time = state.time;
    r.meanUnbalanced = state.meanUnbalanced;
    r.maxUnbalanced = state.maxUnbalanced;
    r.meanBodyUnbalanced = state.meanBodyUnbalanced;
    r.maxBodyUnbalanced = state.maxBodyUnbalanced;
    r.solveRatioMode = state.solveRatioMode;
    r.mechanicalRatio = state.MechanicalRatio();
    r.meanForceRatio = state.MeanForceRatio();
    r.maxForceRatio = state.MaxForceRatio();
    if (const ThermalModel *thermal = CurrentThermalModel()) {
        r.thermalTimestep = thermal->timestep;
        r.thermalTime = thermal->time;
        r.meanUnbalancedPower = thermal->meanUnbalancedPower;
        r.maxUnbalancedPower = thermal->maxUnbalancedPower;
        r.mechSubsteps = thermal->mechSubsteps;
        r.thermalRatio = thermal->Ratio(state.solveRatioMode);
    }
    if (const FluidModel *fluid = state.fluidModel) {
        r.fluid = true;
        r.fluidSteps = fluid->StepCount();
        r.fluidTimestep = fluid->Timestep();
    }
    // Other kinds leave display false, which drops the display column and the summary line.
    // DisplayValue also fills in the name, so it has to run before the name is read.
    if (state.displayKind == 1 || state.displayKind == 2) {
        r.display = true;
        String name;
        r.displayValue = state.DisplayValue(&name);
        r.displayName = name.Text();
    }
    return r;
}

void PrintSolveHeader(Console &console, bool starting, int mode, const SolveLimits *limits) {
    console.Write(FormatSolveHeader(CurrentCycleReport(mode, limits), starting, TimeOfDayText()).c_str());
}

void PrintCycleHeader(int mode, Console &console, const SolveLimits *limits) {
    console.Write(FormatCycleHeader(CurrentCycleReport(mode, limits)).c_str());
}

void PrintCycleStatus(Console &console, int mode, uint32_t runStep, uint32_t steps, bool thermalPending,
                      int32_t substep, const SolveLimits *limits) {
    StatusLine line;
    FormatCycleStatus(CurrentCycleReport(mode, limits), runStep, steps, thermalPending, substep, line);
    // The fluid model gets the line before the carriage return is added, so its prefix holds no
    // cursor movement.
    if (FluidModel *fluid = ModelState::Instance().fluidModel)
        fluid->SetStatusPrefix(line.text);
    line.Append("\r");
    console.WriteStatus(line.text);
}
