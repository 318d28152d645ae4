#pragma once

#include "fluid/FluidModelOf.h"
#include "kernel/file/File.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"

#include <cmath>
#include <type_traits>

// The fluid block of the model state's save section. Every field is written; a reader skips by the
// file's build number B the fields older builds did not write, which keep their defaults.

inline bool FluidReservedVectorSaved(int b) { return b > 215; }
inline bool FluidBallDataSaved(int b) { return b >= 210; }
inline bool FluidTemperatureSaved(int b) { return b >= 200; }
inline bool FluidKinematicViscositySaved(int b) { return b < 197; }

// The bytes of one cell record in a file of build B.
template <class D> std::uint32_t FluidCellRecordBytes(int b) {
    const std::uint32_t vector = 8 * D::Axes;
    std::uint32_t bytes = 5 * vector + 4 + 4 * 8;
    if (FluidReservedVectorSaved(b))
        bytes += vector;
    bytes += FluidBallDataSaved(b) ? vector : 8;
    if (FluidTemperatureSaved(b))
        bytes += 16;
    // The spins are vectors in space, one value a face in the plane; only space has the reserved
    // vector before the new porosity.
    const std::uint32_t rotation = std::is_same_v<typename D::Rotation, double> ? 8 : vector;
    if (FluidBallDataSaved(b))
        bytes += 8 + D::Axes * (vector + rotation) + (D::Axes == 3 ? vector : 0);
    return bytes;
}

template <class D> void FluidModelOf<D>::Save(File &stream) {
    for (int axis = 0; axis < Axes; ++axis)
        stream.WriteI32(count[axis]);
    // A model without a grid yet writes cells as a new grid would have them.
    const Cell blank;
    const int64_t total = std::max<int64_t>(CellTotal(), 0);
    if (total > std::numeric_limits<int32_t>::max())
        throw MemExcept();
    for (int64_t n = 0; n < total; ++n) {
        const Cell &cell = cells.empty() ? blank : cells[static_cast<std::size_t>(n)];
        WriteValue(stream, cell.centre);
        stream.WriteI32(cell.type);
        WriteValue(stream, cell.boundaryVelocity);
        stream.WriteF64(cell.pressure);
        stream.WriteF64(cell.correction);
        WriteValue(stream, cell.velocity);
        WriteValue(stream, cell.oldVelocity);
        WriteValue(stream, cell.reservedVector1);
        stream.WriteF64(cell.porosity);
        stream.WriteF64(cell.oldPorosity);
        WriteValue(stream, cell.reservedVector2);
        for (double diameter : cell.ballDiameter)
            stream.WriteF64(diameter);
        stream.WriteF64(cell.temperature);
        stream.WriteF64(cell.oldTemperature);
        // Space keeps a reserved vector where the plane has the spins, and its spins last.
        if constexpr (Axes == 3)
            WriteValue(stream, cell.reservedVector4);
        else
            for (const auto &spin : cell.ballSpin)
                WriteValue(stream, spin);
        stream.WriteF64(cell.newPorosity);
        for (const Vector &velocity : cell.ballVelocity)
            WriteValue(stream, velocity);
        if constexpr (Axes == 3)
            for (const auto &spin : cell.ballSpin)
                WriteValue(stream, spin);
    }
    for (double value : {properties.density, properties.viscosity, properties.secondViscosity,
                         properties.thermalConductivity, properties.specificHeat})
        stream.WriteF64(value);
    WriteValue(stream, lower);
    WriteValue(stream, upper);
    for (double cellSize : size)
        stream.WriteF64(cellSize);
    if constexpr (Axes == 3)
        stream.WriteI32(count[2]);
    stream.WriteI32(longestAxis);
    for (double value : {velocityRelax, pressureRelax, fluidTime, tdel})
        stream.WriteF64(value);
    stream.WriteI32(idOffset);
    stream.WriteI32(solveCount);
    stream.WriteU8(viscousTerm);
    stream.WriteI32(iterationLimit);
    stream.WriteI32(fixedStep);
    stream.WriteU8(gravityTerm);
    stream.WriteF64(crit);
    stream.WriteU8(reservedFlag);
    stream.WriteF64(temperatureRelax);
    stream.WriteU8(thermal);
    stream.WriteI32(interval);
    stream.WriteF64(porosityRelax);
    stream.WriteU8(buoyancyTerm);
    stream.WriteF64(maxResidual);
    stream.WriteU8(simpler);
    for (double value : reservedReals)
        stream.WriteF64(value);
    for (uint8_t value : reservedBytes)
        stream.WriteU8(value);
    if constexpr (Axes == 3) {
        for (double value : reservedTail)
            stream.WriteF64(value);
        stream.WriteU8(reservedLast);
    }
}

// True when the sizes are those the region and counts give: a grid's sizes are computed from them.
template <class D>
bool FluidSizesAgree(const double (&size)[D::Axes], const typename D::Vector &lower,
                     const typename D::Vector &upper, const int32_t (&count)[D::Axes]) {
    for (int axis = 0; axis < D::Axes; ++axis) {
        const double expected = (upper.Component(axis) - lower.Component(axis)) / count[axis];
        if (!(std::fabs(size[axis] - expected) <= 1e-9 * std::fabs(expected)))
            return false;
    }
    return true;
}

// Read into this new model, which the model state takes only once the whole block has been read; a
// damaged block fails the read. Counts that are negative, that no grid can index, or more cells than
// the file holds fail it before anything is allocated; a second count or sizes that disagree with the
// first counts and the region fail it at the end. A block whose cell sizes are not all positive was
// saved before its grid existed: its cells are dropped and the grid is allocated and set up as for a
// new model.
template <class D> void FluidModelOf<D>::Restore(File &stream) {
    const int b = RestoredFileBuild();
    for (int axis = 0; axis < Axes; ++axis)
        count[axis] = stream.ReadI32();
    if (!Indexable(count))
        throw File::ReadExcept(stream);
    stream.CheckCount(CellTotal(), FluidCellRecordBytes<D>(b));
    AllocateCells();
    for (Cell &cell : cells) {
        ReadValue(stream, cell.centre);
        cell.type = stream.ReadI32();
        ReadValue(stream, cell.boundaryVelocity);
        cell.pressure = stream.ReadF64();
        cell.correction = stream.ReadF64();
        ReadValue(stream, cell.velocity);
        ReadValue(stream, cell.oldVelocity);
        if (FluidReservedVectorSaved(b))
            ReadValue(stream, cell.reservedVector1);
        cell.porosity = stream.ReadF64();
        cell.oldPorosity = stream.ReadF64();
        ReadValue(stream, cell.reservedVector2);
        if (FluidBallDataSaved(b)) {
            for (double &diameter : cell.ballDiameter)
                diameter = stream.ReadF64();
        } else {
            std::fill(std::begin(cell.ballDiameter), std::end(cell.ballDiameter), stream.ReadF64());
        }
        if (FluidTemperatureSaved(b)) {
            cell.temperature = stream.ReadF64();
            cell.oldTemperature = stream.ReadF64();
        }
        if (FluidBallDataSaved(b)) {
            if constexpr (Axes == 3)
                ReadValue(stream, cell.reservedVector4);
            else
                for (auto &spin : cell.ballSpin)
                    ReadValue(stream, spin);
            cell.newPorosity = stream.ReadF64();
            for (Vector &velocity : cell.ballVelocity)
                ReadValue(stream, velocity);
            if constexpr (Axes == 3)
                for (auto &spin : cell.ballSpin)
                    ReadValue(stream, spin);
        }
    }
    AllocateLines();
    properties = FluidProperties();
    properties.density = stream.ReadF64();
    const double viscosity = stream.ReadF64();
    if (FluidKinematicViscositySaved(b)) {
        properties.kinematicViscosity = viscosity;
        properties.viscosity = viscosity * properties.density;
    } else {
        properties.viscosity = viscosity;
        properties.kinematicViscosity = viscosity / properties.density;
    }
    if (FluidReservedVectorSaved(b)) {
        properties.secondViscosity = stream.ReadF64();
        properties.secondKinematicViscosity = properties.secondViscosity / properties.density;
    }
    if (FluidTemperatureSaved(b)) {
        properties.thermalConductivity = stream.ReadF64();
        properties.specificHeat = stream.ReadF64();
    }
    ReadValue(stream, lower);
    ReadValue(stream, upper);
    for (double &cellSize : size)
        cellSize = stream.ReadF64();
    if constexpr (Axes == 3)
        if (stream.ReadI32() != count[2])
            throw File::ReadExcept(stream);
    longestAxis = stream.ReadI32();
    for (double *value : {&velocityRelax, &pressureRelax, &fluidTime, &tdel})
        *value = stream.ReadF64();
    idOffset = stream.ReadI32();
    solveCount = stream.ReadI32();
    viscousTerm = stream.ReadU8();
    if (b > 195) {
        iterationLimit = stream.ReadI32();
        fixedStep = stream.ReadI32();
        gravityTerm = stream.ReadU8();
        crit = stream.ReadF64();
    }
    if (b > 196)
        reservedFlag = stream.ReadU8();
    if (FluidTemperatureSaved(b)) {
        temperatureRelax = stream.ReadF64();
        thermal = stream.ReadU8();
    }
    if (b >= 208)
        interval = stream.ReadI32();
    if (FluidBallDataSaved(b)) {
        porosityRelax = stream.ReadF64();
        buoyancyTerm = stream.ReadU8();
    }
    if (b > 224) {
        maxResidual = stream.ReadF64();
        simpler = stream.ReadU8();
        for (double &value : reservedReals)
            value = stream.ReadF64();
        for (uint8_t &value : reservedBytes)
            value = stream.ReadU8();
        if constexpr (Axes == 3) {
            for (double &value : reservedTail)
                value = stream.ReadF64();
            reservedLast = stream.ReadU8();
        }
    }
    const bool gridSaved = std::all_of(std::begin(size), std::end(size), [](double s) { return s > 0.0; });
    if (!gridSaved) {
        DropGrid();
        return;
    }
    if (!FluidSizesAgree<D>(size, lower, upper, count))
        throw File::ReadExcept(stream);
    FluidGridReady = true;
    FluidSetupDone = true;
}
