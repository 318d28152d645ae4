#pragma once

#include "kernel/maths/Vector3D.h"

#include <cstdint>

class Console;
class File;

// One cell record of the coarse fluid grid.
struct FluidCell {
    Vector3D centre;
    Vector3D velocity;
    double pressure = 0.0;
    double porosity = 0.0;
    Vector3D appliedForce;
    // The mean velocity of the balls in the cell.
    Vector3D ballVelocity;
};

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
    // Cells along x, y and z (axis 0, 1, 2), without the ghost layer on each side.
    virtual int32_t CellCount(int) const { return 0; }
    // The record at place i + (j + k (ny + 2)) (nx + 2) of the grid's table, i, j and k counted from
    // 0 across the ghost layers; null for a place without a record.
    virtual FluidCell *CellAt(int32_t) { return nullptr; }
    // The grid's box, from (0, 0, 0) to the cell counts times the cell sizes; false without a grid.
    virtual bool GridBox(Vector3D &, Vector3D &) const { return false; }
};
