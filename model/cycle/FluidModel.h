#pragma once

#include "kernel/maths/Vector3D.h"

#include <cstdint>

class Command;
class FluidArrowSink;
class FluidCellValueSink;
class FluidGridSink;
class Console;
class File;

// The coarse-grid fluid model as the model state, the cycle, the FLUID command and the views meet
// it, whatever the program's dimension. The fluid coupling above the model core implements it
// (fluid/FluidModelOf.h) and its assembly installs the maker (SetFluidModelMaker). At most one
// exists: the model state owns it.
class FluidModel {
public:
    virtual ~FluidModel() = default;

    // Back to the defaults with the grid given up and both progress flags cleared.
    virtual void ResetState() = 0;
    virtual void Save(File &stream) = 0;
    virtual void Restore(File &stream) = 0;
    // The fluid's part of a cycle step: a solve when the fluid's step has elapsed. A key that stops
    // the run is left in the cycle's key word.
    virtual void Step(Console &console, int &lastKey) = 0;
    virtual void NotifyCellsChanged() = 0;
    virtual void NotifyVelocitiesChanged() = 0;
    // Keeps the cycle's finished status line for the fluid's own progress output.
    virtual void SetStatusPrefix(const char *line) = 0;
    virtual int32_t StepCount() const = 0;
    virtual double Timestep() const = 0;
    // Interior cells along x, y and z (axis 0, 1, 2; 0 for an axis the dimension lacks).
    virtual int32_t CellCount(int axis) const = 0;
    // The grid's box: the region's lower corner and that corner plus the counts times the cell sizes
    // (z 0 in the plane).
    virtual void Extent(Vector3D &lower, Vector3D &upper) const = 0;
    // The grid's lines, ghost layer included, and the edges of its nonactive cells; nothing, with
    // the flag set, before the set-up.
    virtual void DrawGrid(FluidGridSink &sink, bool &nothingDrawn) = 0;
    // An arrow per interior cell from its centre, the mean of the velocities of its two faces on
    // each axis; 0 when there are no cells.
    virtual int ForEachCellVelocity(FluidArrowSink &sink) = 0;
    // The largest speed of the face velocities over the cells 0..n; 0 before the set-up.
    virtual double MaxCellSpeed() const = 0;
    // Every interior cell, x outer and z inner, once the grid is allocated; answers whether it is.
    virtual bool ForEachInteriorCell(FluidCellValueSink &sink) = 0;

    // The groups of the FLUID command, each read from the command's current token on.
    virtual void ParseModel(Command &command) = 0;
    virtual void ParseProperty(Command &command) = 0;
    virtual void ParseSet(Command &command, Console &console) = 0;
    virtual void ParseBoundary(Command &command, Console &console) = 0;
    // Allocates the cell array for the counts and region given, unless it exists.
    virtual void AllocateGrid() = 0;
};
