#pragma once

#include <cstdint>
#include <string>

class Console;
struct SolveLimits;

// The cycle's console output: the summaries at the start and the end of a run, the two-line column
// header and the status line rewritten in place. The Format functions build the texts; the Print
// functions write them.

// Everything a line shows, gathered from the model state, the thermal model, the fluid model and the
// display value, so that the texts can be built and tested without a running model.
struct CycleReport {
    int mode = 1;
    const SolveLimits *limits = nullptr;
    int32_t stepCount = 0;
    double timestep = 0.0;
    double time = 0.0;
    double meanUnbalanced = 0.0;
    double maxUnbalanced = 0.0;
    double meanBodyUnbalanced = 0.0;
    double maxBodyUnbalanced = 0.0;
    int32_t solveRatioMode = 2;
    double mechanicalRatio = 0.0;
    double meanForceRatio = 0.0;
    double maxForceRatio = 0.0;
    double thermalTimestep = 0.0;
    double thermalTime = 0.0;
    double meanUnbalancedPower = 0.0;
    double maxUnbalancedPower = 0.0;
    int32_t mechSubsteps = 0;
    double thermalRatio = 0.0;
    bool fluid = false;
    int32_t fluidSteps = 0;
    double fluidTimestep = 0.0;
    bool display = false;
    std::string displayName;
    double displayValue = 0.0;
};

// Gathers the report from the model as it stands.
CycleReport CurrentCycleReport(int mode, const SolveLimits *limits);

std::string FormatCycleHeader(const CycleReport &report);
std::string FormatSolveHeader(const CycleReport &report, bool starting, const std::string &timeOfDay);
// A status line built in place: the cycle writes one every few steps and allocates nothing for it.
struct StatusLine {
    char text[512];
    int length = 0;
    void Append(const char *format, ...) __attribute__((format(printf, 2, 3)));
};

void FormatCycleStatus(const CycleReport &report, uint32_t runStep, uint32_t steps, bool thermalPending,
                       int32_t substep, StatusLine &line);
std::string FormatCycleStatus(const CycleReport &report, uint32_t runStep, uint32_t steps,
                              bool thermalPending, int32_t substep);

void PrintSolveHeader(Console &console, bool starting, int mode, const SolveLimits *limits);
void PrintCycleHeader(int mode, Console &console, const SolveLimits *limits);
void PrintCycleStatus(Console &console, int mode, uint32_t runStep, uint32_t steps, bool thermalPending,
                      int32_t substep, const SolveLimits *limits);
