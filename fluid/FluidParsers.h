#pragma once

#include "fluid/FluidKeywords.h"
#include "fluid/FluidModelOf.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "platform/sys/SysAddressRange.h"

// The groups of the FLUID command. "property", "set" and "boundary" read to the end of the line.

// Region and counts; a change of either gives up the grid, which the next boundary group or fluid
// step allocates again (its faces are then to be typed again).
template <class D> void FluidModelOf<D>::ParseModel(Command &command) {
    double corners[2 * Axes];
    for (int n = 0; n < Axes; ++n) {
        corners[2 * n] = command.Real();
        corners[2 * n + 1] = command.Real();
    }
    static const Message *const sizeWord[] = {&FluidKeywords::Size(), nullptr};
    command.ChooseFromList(sizeWord);
    // A negative count could be saved but never restored: it is refused here, before anything changes.
    int32_t counts[Axes];
    for (int32_t &n : counts) {
        int position = command.Position();
        n = command.Int();
        if (n < 0)
            command.CheckParameters(ReadBadConversion, &position);
    }
    // So is a grid that could never be allocated: one whose cells, ghost layers included, no int32
    // indexes or the machine cannot hold.
    const uint64_t machine = SysAddressRange::MachineBytes();
    if (!Indexable(counts) ||
        (machine > 0 && static_cast<uint64_t>(CellTotal(counts)) > machine / sizeof(Cell)))
        throw MemExcept();
    bool changed = false;
    for (int axis = 0; axis < Axes; ++axis) {
        changed = changed || counts[axis] != count[axis] || corners[2 * axis] != lower.Component(axis) ||
                  corners[2 * axis + 1] != upper.Component(axis);
        lower.Component(axis) = corners[2 * axis];
        upper.Component(axis) = corners[2 * axis + 1];
        count[axis] = counts[axis];
    }
    if (changed)
        DropGrid();
    if constexpr (Axes == 3)
        longestAxis = count[0] < count[1] ? (count[1] < count[2] ? 3 : 2) : (count[0] < count[2] ? 3 : 1);
    else
        longestAxis = count[0] < count[1] ? 2 : 1;
}

template <class D> void FluidModelOf<D>::ParseProperty(Command &command) {
    double *const fields[] = {&properties.density, &properties.viscosity, &properties.thermalConductivity,
                              &properties.specificHeat};
    while (command.HasMore()) {
        double *field = fields[command.ChooseFromList(FluidKeywords::PropertyTable()) - 1];
        *field = command.Real();
    }
}

namespace fluidparse {

// True when a token of the whole line abbreviates "auto".
inline bool LineSaysAuto(const Command &command) {
    const String word(FluidKeywords::Auto());
    for (int p = 0; p < command.TokenCount(); ++p)
        if (!command.Token(p).IsEmpty() && word.CompareAbbrev(command.Token(p)) == 0)
            return true;
    return false;
}

// A switch the solver cannot run: it stays off.
inline void RefuseSwitch(uint8_t &flag, bool on) {
    flag = 0;
    if (on)
        throw TVRExcept(FluidTexts::NotAvailable().Text());
}

} // namespace fluidparse

template <class D> void FluidModelOf<D>::ParseSet(Command &command, Console &) {
    enum SetWord {
        SetOffset = 1,
        SetTdel,
        SetVisterm,
        SetIteration,
        SetGrterm,
        SetCrit,
        SetVelocityRelax,
        SetPressureRelax,
        SetThermal,
        SetTemperatureRelax,
        SetInterval,
        SetPorosityRelax,
        SetBuoterm,
        SetSimpler,
    };
    while (command.HasMore()) {
        switch (command.ChooseFromList(FluidKeywords::SetTable())) {
        case SetOffset:
            idOffset = command.Int();
            break;
        case SetTdel:
            if (fluidparse::LineSaysAuto(command)) {
                command.Skip();
                fixedStep = 0;
            } else {
                tdel = command.Real();
                fixedStep = 1;
            }
            break;
        case SetVisterm:
            viscousTerm = command.Bool();
            break;
        case SetIteration:
            iterationLimit = command.Int();
            break;
        case SetGrterm:
            gravityTerm = command.Bool();
            break;
        case SetCrit:
            crit = command.Real();
            break;
        case SetVelocityRelax:
            velocityRelax = command.Real();
            break;
        case SetPressureRelax:
            pressureRelax = command.Real();
            break;
        case SetThermal:
            fluidparse::RefuseSwitch(thermal, command.Bool());
            break;
        case SetTemperatureRelax:
            temperatureRelax = command.Real();
            break;
        case SetInterval:
            interval = command.Int();
            break;
        case SetPorosityRelax:
            porosityRelax = command.Real();
            break;
        case SetBuoterm:
            buoyancyTerm = command.Bool();
            break;
        case SetSimpler:
            // The SIMPLER stage is not offered: refused like the thermal solve, the viscous term
            // left as it was.
            fluidparse::RefuseSwitch(simpler, command.Bool());
            break;
        }
    }
}

// Types and locations until the line ends or a type has no location. A list of cells given "at"
// runs to the end of the line; a cell outside the grid with its ghost layers is refused at its
// first bad index, the cells before it keep their settings.
template <class D> void FluidModelOf<D>::ParseBoundary(Command &command, Console &console) {
    constexpr int LocationAt = 1;
    while (command.HasMore()) {
        const int32_t type = command.ChooseFromList(FluidKeywords::TypeTable());
        Vector value;
        double pressureValue = 0.0;
        if (type == FluidCellVelocity) {
            for (int axis = 0; axis < Axes; ++axis)
                value.Component(axis) = command.Real();
        } else if (type == FluidCellPressure) {
            int position = command.Position();
            if (command.GetReal(&pressureValue, &position) == ReadOk)
                command.SetPosition(position);
            else
                pressureValue = 0.0;
        }
        if (!command.HasMore())
            return;
        const auto give = [&](Cell &cell) {
            cell.type = type;
            if (type == FluidCellVelocity)
                cell.boundaryVelocity = value;
            else if (type == FluidCellPressure)
                cell.pressure = pressureValue;
        };
        const int location = command.ChooseFromList(FluidKeywords::LocationTable(Axes));
        if (location != LocationAt) {
            if (type == FluidCellNonactive)
                throw TVRExcept(FluidTexts::NonactiveOnFace().Text());
            ForFace((location - 2) / 2, (location - 2) % 2 == 1,
                    [&](Cell &ghost, Cell &, Cell &) { give(ghost); });
            continue;
        }
        int32_t last[3] = {0, 0, 0};
        bool given = false;
        while (command.HasMore()) {
            int32_t at[3] = {0, 0, 0};
            for (int axis = 0; axis < Axes; ++axis) {
                int position = command.Position();
                at[axis] = command.Int();
                if (at[axis] < 0 || at[axis] > count[axis] + 1)
                    command.CheckParameters(ReadUnrecognized, &position);
            }
            give(At(at));
            std::copy(std::begin(at), std::end(at), std::begin(last));
            given = true;
        }
        if (!given || (type != FluidCellVelocity && type != FluidCellPressure))
            return;
        std::vector<String> words;
        if (type == FluidCellVelocity)
            for (int axis = 0; axis < Axes; ++axis)
                words.push_back(RealToString(value.Component(axis)));
        else
            words.push_back(RealToString(pressureValue));
        for (int axis = 0; axis < Axes; ++axis)
            words.push_back(IntToString(last[axis]));
        words.resize(6);
        const Message &text = type == FluidCellVelocity ? FluidPlaceTexts<Axes>::VelocitySet()
                                                        : FluidPlaceTexts<Axes>::PressureSet();
        console.WriteNoticeLine(FormatMessageArgs(text.Text(), words[0].Text(), words[1].Text(),
                                                  words[2].Text(), words[3].Text(), words[4].Text(),
                                                  words[5].Text())
                                    .Text());
    }
}
