#pragma once

#include <cstdint>

class Console;
class File;

// The coarse-grid fluid model as the cycle and the model state meet it. Fluid coupling is not built
// yet: no command creates a fluid model, so the model state's pointer stays null.
class FluidModel {
public:
    virtual ~FluidModel() = default;
    virtual void Reset() {}
    virtual void Save(File &) {}
    virtual void Restore(File &) {}
    virtual void Step(Console &, int) {}
    virtual void NotifyCellsChanged() {}
    virtual void NotifyVelocitiesChanged() {}
    // Keeps the cycle's finished status line for the fluid's own progress output.
    virtual void KeepStatusLine(const char *) {}
    virtual int32_t StepCount() const { return 0; }
    virtual double Timestep() const { return 0.0; }
};
