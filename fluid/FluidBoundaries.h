#pragma once

#include "fluid/FluidModelOf.h"

// The boundary conditions: what the ghost cells' types mean for the velocities, the pressures and
// the rows of the line sweeps. G is a ghost cell, I the interior cell next to it, I2 the one after.

namespace fluidboundary {

// "x_lower", "x_upper", "y_lower", ...
inline const char *FaceName(int axis, bool upper) {
    static const char *const names[] = {"x_lower", "x_upper", "y_lower", "y_upper", "z_lower", "z_upper"};
    // Each axis has two names, lower first: axis 1 with upper gives 2 * 1 + 1 = 3, "y_upper".
    return names[2 * axis + (upper ? 1 : 0)];
}

[[noreturn]] inline void RaiseUntyped(int axis, bool upper) {
    throw TVRExcept(FormatMessageArgs(FluidTexts::BoundaryMissing().Text(), FaceName(axis, upper)));
}

inline bool IsWall(int32_t type) { return type == FluidCellSlipWall || type == FluidCellNonSlipWall; }

} // namespace fluidboundary

template <class D>
template <class Visit>
void FluidModelOf<D>::ForFace(int axis, bool upperFace, Visit visit) {
    const int32_t ghost = upperFace ? count[axis] + 1 : 0;
    const int32_t step = upperFace ? -1 : 1;
    int32_t at[3] = {0, 0, 0};
    for (at[2] = 0; at[2] < Span(2); ++at[2])
        for (at[1] = 0; at[1] < Span(1); ++at[1])
            for (at[0] = 0; at[0] < Span(0); ++at[0]) {
                // The other axes run over their whole span, ghost indices included, so an edge
                // cell is visited for more than one axis and the last visit decides its values.
                if (at[axis] != ghost)
                    continue;
                int32_t inner[3] = {at[0], at[1], at[2]};
                inner[axis] = ghost + step;
                Cell &interior = At(inner);
                inner[axis] += step;
                visit(At(at), interior, At(inner));
            }
}

// On the upper faces of x and y a wall also closes the region face, whose velocity I holds; on the
// upper z face that is left to the end row of the z sweep.
template <class D> void FluidModelOf<D>::ApplyVelocityBoundaries() {
    for (int axis = 0; axis < Axes; ++axis)
        for (bool upperFace : {false, true})
            ForFace(axis, upperFace, [&](Cell &g, Cell &i, Cell &) {
                switch (g.type) {
                case FluidCellSlipWall:
                case FluidCellNonSlipWall: {
                    const double mirror = g.type == FluidCellSlipWall ? 1.0 : -1.0;
                    for (int t = 0; t < Axes; ++t)
                        g.velocity.Component(t) = t == axis ? 0.0 : mirror * i.velocity.Component(t);
                    if (upperFace && axis < 2)
                        i.velocity.Component(axis) = 0.0;
                    break;
                }
                case FluidCellPressure:
                    // Copying the whole vector lets the flow cross a pressure face without a
                    // gradient.
                    g.velocity = i.velocity;
                    break;
                case FluidCellVelocity:
                    for (int t = 0; t < Axes; ++t)
                        g.velocity.Component(t) = t == axis
                                                      ? g.boundaryVelocity.Component(t) / i.porosity
                                                      : 2.0 * g.boundaryVelocity.Component(t) / i.porosity -
                                                            i.velocity.Component(t);
                    break;
                default:
                    fluidboundary::RaiseUntyped(axis, upperFace);
                }
            });
}

template <class D> void FluidModelOf<D>::ApplyPressureBoundaries() {
    for (int axis = 0; axis < Axes; ++axis)
        for (bool upperFace : {false, true})
            ForFace(axis, upperFace, [&](Cell &g, Cell &i, Cell &i2) {
                switch (g.type) {
                case FluidCellSlipWall:
                case FluidCellNonSlipWall:
                    g.pressure = i.pressure;
                    g.correction = i.correction;
                    break;
                case FluidCellPressure:
                    // The pressure is prescribed here, so it is left alone and its correction must
                    // be zero.
                    g.correction = 0.0;
                    break;
                case FluidCellVelocity:
                    g.pressure = 2.0 * i.pressure - i2.pressure;
                    g.correction = i.correction;
                    break;
                default:
                    fluidboundary::RaiseUntyped(axis, upperFace);
                }
            });
}

template <class D> void FluidModelOf<D>::ApplyNonactiveCells() {
    // Found anew on each call, so the flag drops back once no nonactive cell remains.
    obstacles = false;
    int32_t at[3] = {0, 0, 0};
    for (at[2] = Axes == 3 ? 1 : 0; at[2] < Span(2) - (Axes == 3 ? 1 : 0); ++at[2])
        for (at[1] = 1; at[1] <= count[1]; ++at[1])
            for (at[0] = 1; at[0] <= count[0]; ++at[0]) {
                Cell &cell = At(at);
                if (cell.type != FluidCellNonactive)
                    continue;
                obstacles = true;
                cell.velocity = Vector();
                cell.porosity = 1.0;
                for (int axis = 0; axis < Axes; ++axis) {
                    // A cell holds only the velocities of its upper faces; its lower faces belong
                    // to the neighbours below, which must be zeroed too to close the cell on every
                    // side.
                    int32_t below[3] = {at[0], at[1], at[2]};
                    --below[axis];
                    At(below).velocity.Component(axis) = 0.0;
                }
            }
}

// A row was built as a = -(coefficient toward the lower neighbour), b = the cell's own coefficient,
// c = -(coefficient toward the upper neighbour): the end rules read those back. A line of one row
// takes both ends' rules in turn.
template <class D>
void FluidModelOf<D>::AdjustEndRows(EndRows equation, int axis, int component, const int32_t (&line)[3],
                                    int first, int last) {
    using fluidboundary::IsWall;
    std::vector<double> &a = lineA, &b = lineB, &c = lineC, &d = lineD;
    for (bool upperEnd : {false, true}) {
        int32_t at[3] = {line[0], line[1], line[2]};
        at[axis] = upperEnd ? count[axis] + 1 : 0;
        const Cell &g = At(at);
        at[axis] = upperEnd ? count[axis] : 1;
        const Cell &i = At(at);
        const int r = upperEnd ? last : first;
        // Read again for each end, so in a line of one row the upper pass builds on the b the
        // lower pass left.
        const double centre = b[r];
        // Toward the ghost cell and toward the interior.
        const double outward = upperEnd ? -c[r] : -a[r];
        const double inward = upperEnd ? -a[r] : -c[r];
        const int32_t type = g.type;
        if (equation != EndRows::Temperature && (type < FluidCellSlipWall || type > FluidCellVelocity))
            fluidboundary::RaiseUntyped(axis, upperEnd);
        switch (equation) {
        case EndRows::MomentumNormal:
            if (type == FluidCellPressure) {
                // The inward neighbour is taken as equal to this unknown: centre 6 and inward 2
                // leave 4.
                b[r] = centre - inward;
            } else {
                // The row becomes 1 * u = d, which fixes the velocity at the imposed value, or at
                // 0 on a wall.
                b[r] = 1.0;
                d[r] = type == FluidCellVelocity ? g.boundaryVelocity.Component(axis) / i.porosity : 0.0;
            }
            (upperEnd ? a : c)[r] = 0.0;
            break;
        case EndRows::MomentumTangential:
            if (type == FluidCellSlipWall || type == FluidCellPressure) {
                // With G equal to I, the ghost's term joins the cell's own: centre 6 and outward 2
                // give 4.
                b[r] = centre - outward;
            } else {
                b[r] = centre + outward;
                if (type == FluidCellVelocity)
                    d[r] += 2.0 * outward * g.boundaryVelocity.Component(component) / i.porosity;
            }
            break;
        case EndRows::PressureCorrection:
            // A pressure ghost has correction 0 and adds nothing; the other types copy I's
            // correction, so their term is folded in.
            if (type != FluidCellPressure)
                b[r] = centre - outward;
            break;
        case EndRows::SimplerPressure:
            if (IsWall(type))
                b[r] = centre - outward;
            break;
        case EndRows::Temperature:
            // Every ghost type gets a zero temperature gradient, which is why the type check above
            // leaves this equation out.
            b[r] = centre - outward;
            break;
        }
    }
    // The ghosts are not unknowns of the line, so their links are cut. This waits until both
    // passes are done, because in a line of one row the upper pass still reads a[first] as its
    // inward coefficient.
    a[first] = 0.0;
    c[last] = 0.0;
}
