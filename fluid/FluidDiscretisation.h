#pragma once

#include "fluid/FluidCellLoops.h"
#include "fluid/FluidModelOf.h"

#include <algorithm>

// The discrete equations, per unit density, on the staggered grid: the velocity of axis a is stored
// in the cell C below its face, and its control volume reaches from C's centre to that of A, C's
// neighbour above on a. Every sum adds its terms in the order the axes give (x before y before z,
// upper before lower where a pair of faces is written upper first): a cell's result is the same
// whatever the grid's dimension adds around it.

namespace fluiddiscretisation {

template <class Cell> double VelocityOf(const Cell &cell, int axis) { return cell.velocity.Component(axis); }

} // namespace fluiddiscretisation

template <class D> void FluidModelOf<D>::MomentumCoefficients(int32_t i, int32_t j, int32_t k) {
    const int32_t at[3] = {i, j, k};
    Cell &cell = cells[CellIndex(i, j, k)];
    const double volume = CellVolume();
    for (int a = 0; a < Axes; ++a)
        MomentumOf(cell, at, a, volume);
}

// Fluxes through the faces of the control volume, upwinded; a flux from below the grid's first layer
// is 0.
template <class D> void FluidModelOf<D>::MomentumOf(Cell &c, const int32_t (&at)[3], int a, double volume) {
    using fluiddiscretisation::VelocityOf;
    const Cell &e = Near(c, a, 1);
    FluidCoefficients &m = c.momentum[a];
    const double rho = properties.density;
    const double share = 0 < at[a] && at[a] < count[a] ? volume : volume / 2.0;
    double netFlux = 0.0;
    double centre = volume * (c.porosity + e.porosity) / 2.0 / tdel + share * c.drag[a] / rho;
    for (int b = 0; b < Axes; ++b) {
        const double area = FaceArea(b);
        double up = 0.0, low = 0.0;
        if (b == a) {
            up = area * e.porosity * (VelocityOf(c, a) + VelocityOf(e, a)) / 2.0;
            const double below = at[a] > 0 ? VelocityOf(Near(c, a, -1), a) : 0.0;
            low = area * c.porosity * (below + VelocityOf(c, a)) / 2.0;
        } else {
            const Cell &cb = Near(c, b, 1), &eb = Near(e, b, 1);
            up = area * (e.porosity + c.porosity + eb.porosity + cb.porosity) / 4.0 *
                 (VelocityOf(c, b) + VelocityOf(e, b)) / 2.0;
            if (at[b] > 0) {
                const Cell &cs = Near(c, b, -1), &es = Near(e, b, -1);
                low = area * (cs.porosity + es.porosity + e.porosity + c.porosity) / 4.0 *
                      (VelocityOf(cs, b) + VelocityOf(es, b)) / 2.0;
            }
        }
        c.fluxes[a][2 * b] = up;
        c.fluxes[a][2 * b + 1] = low;
        m.Toward(b, true) = std::max(-up, 0.0);
        m.Toward(b, false) = std::max(low, 0.0);
        centre = centre + m.Toward(b, true) + m.Toward(b, false);
        netFlux = b == 0 ? up - low : netFlux + up - low;
    }
    m.source = volume * (c.oldPorosity + e.oldPorosity) / 2.0 * c.oldVelocity.Component(a) / tdel +
               share * c.drag[a] / rho * c.ballVelocity[a].Component(a);
    if (gravityTerm != 0)
        m.source += volume * (c.porosity + e.porosity) / 2.0 * ModelState::Instance().gravity.Component(a);
    if (viscousTerm != 0)
        m.source += c.viscous[a];
    m.centre = centre + netFlux;
}

template <class D> void FluidModelOf<D>::ViscousTerms(int32_t i, int32_t j, int32_t k) {
    const int32_t at[3] = {i, j, k};
    Cell &cell = cells[CellIndex(i, j, k)];
    const double volume = CellVolume();
    for (int a = 0; a < Axes; ++a) {
        bool inside = true;
        for (int b = 0; b < Axes; ++b)
            inside = inside && (b == a || at[b] >= 1);
        cell.viscous[a] = inside ? ViscousOf(cell, at, a, volume) : 0.0;
    }
}

// The force of the stress n (nus (grad q + grad q^T) - 2/3 nu div) on the control volume of the
// velocity q of axis a: its normal part, then per other axis b its shear part and the cross part of
// the b velocity r.
template <class D>
double FluidModelOf<D>::ViscousOf(const Cell &c, const int32_t (&at)[3], int a, double volume) const {
    using fluiddiscretisation::VelocityOf;
    const double nu = properties.kinematicViscosity;
    const double nus = nu + properties.secondKinematicViscosity;
    const Cell &e = Near(c, a, 1);
    const double below = at[a] > 0 ? VelocityOf(Near(c, a, -1), a) : 0.0;
    double term =
        (2.0 * nus - 2.0 / 3.0 * nu) * FaceArea(a) / size[a] *
        (e.porosity * (VelocityOf(e, a) - VelocityOf(c, a)) - c.porosity * (VelocityOf(c, a) - below));
    for (int b = 0; b < Axes; ++b) {
        if (b == a)
            continue;
        const Cell &cb = Near(c, b, 1), &cs = Near(c, b, -1), &eb = Near(e, b, 1), &es = Near(e, b, -1);
        const double upper = (c.porosity + e.porosity + cb.porosity + eb.porosity) / 4.0;
        const double lowerMean = (c.porosity + e.porosity + cs.porosity + es.porosity) / 4.0;
        const double shear = nus * FaceArea(b) / size[b] *
                             (upper * (VelocityOf(cb, a) - VelocityOf(c, a)) -
                              lowerMean * (VelocityOf(c, a) - VelocityOf(cs, a)));
        const double spread = size[a] * size[b];
        const double cross = nus * volume / spread *
                                 (upper * (VelocityOf(e, b) - VelocityOf(c, b)) -
                                  lowerMean * (VelocityOf(es, b) - VelocityOf(cs, b))) -
                             2.0 / 3.0 * nu * volume / spread *
                                 (e.porosity * (VelocityOf(e, b) - VelocityOf(es, b)) -
                                  c.porosity * (VelocityOf(c, b) - VelocityOf(cs, b)));
        term = term + shear + cross;
    }
    return term;
}

// Inflow through the lower faces less outflow through the upper ones, and the change of the pore
// volume over the step. An obstacle passes no flow, and the pore volume it hides is not the fluid's.
template <class D> double FluidModelOf<D>::ResidualOf(const Cell &c, Vector Cell::*velocities) const {
    if (Blocked(c))
        return 0.0;
    double residual = 0.0;
    for (int b = 0; b < Axes; ++b) {
        const Cell &below = Near(c, b, -1), &above = Near(c, b, 1);
        const double flow =
            FaceArea(b) * ((c.porosity + below.porosity) / 2.0 * (below.*velocities).Component(b) -
                           (c.porosity + above.porosity) / 2.0 * (c.*velocities).Component(b));
        residual = b == 0 ? flow : residual + flow;
    }
    return residual + CellVolume() * (c.oldPorosity - c.porosity) / tdel;
}

template <class D> double FluidModelOf<D>::MassResidual(int32_t i, int32_t j, int32_t k) {
    Cell &cell = cells[CellIndex(i, j, k)];
    cell.pressureCorrection.source = ResidualOf(cell, &Cell::velocity);
    return cell.pressureCorrection.source;
}

template <class D> void FluidModelOf<D>::PseudoMassResidual(int32_t i, int32_t j, int32_t k) {
    Cell &cell = cells[CellIndex(i, j, k)];
    cell.pseudoResidual = ResidualOf(cell, &Cell::pseudoVelocity);
}

// The diagonal sums the axes from the last down, lower side first. An open cell's correction does
// not reach across a blocked face, whose velocity stays 0; an obstacle's equation has no source and
// only carries its neighbours' corrections in, so that its pressure follows theirs.
template <class D> void FluidModelOf<D>::CorrectionCoefficients(int32_t i, int32_t j, int32_t k) {
    Cell &c = cells[CellIndex(i, j, k)];
    FluidCoefficients &p = c.pressureCorrection;
    const double rho = properties.density;
    const bool open = !Blocked(c);
    for (int b = 0; b < Axes; ++b) {
        const double area = FaceArea(b);
        const Cell &above = Near(c, b, 1), &below = Near(c, b, -1);
        const double up = above.porosity + c.porosity, down = below.porosity + c.porosity;
        p.Toward(b, true) =
            open && Blocked(above) ? 0.0 : area * area * (up * up) / 4.0 / (c.momentum[b].centre * rho);
        p.Toward(b, false) = open && Blocked(below)
                                 ? 0.0
                                 : area * area * (down * down) / 4.0 / (below.momentum[b].centre * rho);
    }
    double diagonal = p.Toward(Axes - 1, true) + p.Toward(Axes - 1, false);
    for (int b = Axes - 2; b >= 0; --b)
        diagonal = diagonal + p.Toward(b, false) + p.Toward(b, true);
    p.centre = diagonal;
}

template <class D> void FluidModelOf<D>::UpdatePressure(int32_t i, int32_t j, int32_t k) {
    Cell &c = cells[CellIndex(i, j, k)];
    c.pressure = c.pressure + pressureRelax * c.correction;
}

// Only the open faces inside the region: its upper faces keep what the sweeps' end rows gave them.
template <class D> void FluidModelOf<D>::CorrectVelocities(int32_t i, int32_t j, int32_t k) {
    const int32_t at[3] = {i, j, k};
    Cell &c = cells[CellIndex(i, j, k)];
    for (int a = 0; a < Axes; ++a) {
        if (at[a] == count[a] || FaceBlocked(c, a))
            continue;
        const Cell &e = Near(c, a, 1);
        c.velocity.Component(a) =
            c.velocity.Component(a) + (c.porosity + e.porosity) * FaceArea(a) /
                                          (2.0 * properties.density * c.momentum[a].centre) *
                                          (c.correction - e.correction);
    }
}

template <class D> void FluidModelOf<D>::PseudoVelocities(int32_t i, int32_t j, int32_t k) {
    const int32_t at[3] = {i, j, k};
    Cell &c = cells[CellIndex(i, j, k)];
    for (int a = 0; a < Axes; ++a) {
        const FluidCoefficients &m = c.momentum[a];
        double sum = 0.0;
        for (int b = 0; b < Axes; ++b) {
            const double term = m.Toward(b, true) * Near(c, b, 1).velocity.Component(a);
            sum = b == 0 ? term : sum + term;
        }
        for (int b = 0; b < Axes; ++b)
            if (at[b] > 0)
                sum = sum + m.Toward(b, false) * Near(c, b, -1).velocity.Component(a);
        c.pseudoVelocity.Component(a) = (sum + m.source) / m.centre;
    }
}

template <class D> void FluidModelOf<D>::TemperatureCoefficients(int32_t i, int32_t j, int32_t k) {
    Cell &c = cells[CellIndex(i, j, k)];
    FluidCoefficients &h = c.heat;
    const double alpha = properties.thermalConductivity / properties.specificHeat / properties.density;
    const double volume = CellVolume();
    double conduction = 0.0, convection = 0.0;
    for (int b = 0; b < Axes; ++b) {
        const double area = FaceArea(b);
        const double diffusion = area * alpha / size[b];
        const Cell &above = Near(c, b, 1), &below = Near(c, b, -1);
        const double out =
            area * std::max(-c.velocity.Component(b), 0.0) * (c.porosity + above.porosity) / 2.0;
        const double in =
            area * std::max(below.velocity.Component(b), 0.0) * (c.porosity + below.porosity) / 2.0;
        h.Toward(b, true) = out + above.porosity * diffusion;
        h.Toward(b, false) = in + below.porosity * diffusion;
        conduction = b == 0 ? diffusion : conduction + diffusion;
        convection = b == 0 ? out + in : convection + out + in;
    }
    h.centre = c.porosity * (2.0 * conduction + volume / tdel) + convection;
    h.source = volume * c.oldPorosity * c.oldTemperature / tdel;
}
