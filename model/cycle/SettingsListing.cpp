// The model's part of the settings listing and the energy listing.

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/StreamFormat.h"
#include "kernel/maths/Vector2D.h"
#include "model/contacts/Contact.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/cycle/ModelSettings.h"
#include "model/cycle/ModelState.h"
#include "model/thermal/ThermalModel.h"

#include <iomanip>
#include <ios>

namespace {

// In this first block each label but KineticLabel is padded on the left so that its colon is the
// nineteenth character and the value starts at the twenty-first. A new label has to keep that
// width or its value falls out of the column.
const ModelGeneralMessage GravityLabel("           Gravity: ");
const ModelGeneralMessage SafetyLabel("     Safety Factor: ");
const ModelGeneralMessage TimestepLabel("         Time Step: ");
const ModelGeneralMessage ScalingLabel("   Density Scaling: ");
const ModelGeneralMessage BallExtraLabel("   Ball Extra Var.: ");
const ModelGeneralMessage WallExtraLabel("   Wall Extra Var.: ");
const ModelGeneralMessage ContactExtraLabel("Contact Extra Var.: ");
const ModelGeneralMessage ClumpExtraLabel("  Clump Extra Var.: ");
const ModelGeneralMessage GivenLabel("   Given Time Step: ");
const ModelGeneralMessage TimeLabel("              Time: ");
const ModelGeneralMessage DefaultLabel(" Default Time Step: ");
const ModelGeneralMessage MaximumLabel(" Maximum Time Step: ");
const ModelGeneralMessage IntervalLabel("  Dt Calc Interval: ");
const ModelGeneralMessage DisplayLabel("     Cycle Display: ");
const ModelGeneralMessage GenErrorLabel("    Generate Error: ");
const ModelGeneralMessage StaticLabel("       Static Mode: ");
const ModelGeneralMessage CyclesLabel("      Total Cycles: ");
const ModelGeneralMessage MaxBallsLabel("    Est. max-balls: ");
const ModelGeneralMessage BallsLabel("      Actual balls: ");
const ModelGeneralMessage ActualLabel(" Contacts (actual): ");
const ModelGeneralMessage VirtualLabel("Contacts (virtual): ");
const ModelGeneralMessage RatioModeLabel("       SOLVE ratio: ");
const ModelGeneralMessage MechRatioLabel(" SOLVE mech. ratio: ");
const ModelGeneralMessage ThermRatioLabel("SOLVE therm. ratio: ");
const ModelGeneralMessage AvUnbalLabel("  Av. unbal. force: ");
const ModelGeneralMessage AvContLabel("  Av. cont.  force: ");
const ModelGeneralMessage AvRatiosLabel("        Av. ratios: ");
const ModelGeneralMessage MaxUnbalLabel("  Max unbal. force: ");
const ModelGeneralMessage MaxContLabel("  Max cont.  force: ");
const ModelGeneralMessage MaxRatiosLabel("        Max ratios: ");
const ModelGeneralMessage PlotLabel("  Plot Update Int.: ");
const ModelGeneralMessage ToleranceLabel("  Update tolerance: ");
const ModelGeneralMessage KineticLabel(" Kinetic energy:   ");
const ModelGeneralMessage ThermalLabel("    Thermal Option: ");

const ModelGeneralMessage ScalingNone("None");
const ModelGeneralMessage ScalingUniform("Uniform");
const ModelGeneralMessage ScalingActive("Active");
const ModelGeneralMessage RatioAverage("average");
const ModelGeneralMessage RatioLocal("local");
const ModelGeneralMessage RatioMaximum("maximum");
const ModelGeneralMessage ThermalActive("active");
const ModelGeneralMessage ThermalNotActive("not active");

// These labels are padded on the right instead, to nineteen characters each, so that the energies
// start in one column whatever the length of the text.
const ModelGeneralMessage EnergyKinetic(" Kinetic energy:   ");
const ModelGeneralMessage EnergyFriction(" Frictional work:  ");
const ModelGeneralMessage EnergyStrain(" Strain energy:    ");
const ModelGeneralMessage EnergyBond(" Bond str. energy: ");
const ModelGeneralMessage EnergyBody(" Body-force work:  ");
const ModelGeneralMessage EnergyBoundary(" Boundary work:    ");

// With three decimals a value such as 1250 prints as 1.250e+03, nine characters, which leaves room
// for a sign and one space.
constexpr int ValueWidth = 11;
// One more than ValueWidth, for the fourth decimal of the energy listing.
constexpr int EnergyWidth = 12;

// Writes the value with no field width, so counts and texts end where their characters do; a real
// still follows the notation and precision set on the stream.
template <class Value> void Line(Console &console, const Message &label, const Value &value) {
    console << label.Text() << value << '\n';
}

// The width holds for the next formatted output alone, so it is set after the label and again for
// each value; set before the label, it would be used up there.
void WideLine(Console &console, const Message &label, double value) {
    console << label.Text() << std::setw(ValueWidth) << value << '\n';
}

// Mode 1 is uniform and 2 active; any other value, 0 included, reads as none. The result refers to
// a label of this file, so it stays valid after the call.
const Message &ScalingText(uint8_t mode) {
    return mode == 1 ? ScalingUniform : mode == 2 ? ScalingActive : ScalingNone;
}

// Mode 0 is the average and 1 the local ratio; every other value is listed as the maximum.
const Message &RatioText(int32_t mode) {
    return mode == 0 ? RatioAverage : mode == 1 ? RatioLocal : RatioMaximum;
}

} // namespace

void ListModelSettings(Console &console, const ModelState &state, const SettingsDimension &dimension) {
    // The counts are taken once, through the dimension's own function, so this listing needs no
    // knowledge of the ball, wall, contact or clump lists.
    const ModelListCounts counts = dimension.counts();
    const StreamFormat format(console);
    // Unlike the field width, these three settings stay on the stream, so the lines below depend
    // on them: reals come out as 1.250e+03 and padding goes after the value.
    console << std::scientific << std::setprecision(3) << std::left;
    console << GravityLabel.Text() << std::setw(ValueWidth);
    // A model without three axes lists x and y alone, and the z component of the stored gravity is
    // left out.
    if (dimension.axes == 3)
        WriteVec3(console, state.gravity) << '\n';
    else
        WriteVec2(console, Vector2D(state.gravity.x, state.gravity.y)) << '\n';
    WideLine(console, SafetyLabel, state.safetyFactor);
    WideLine(console, TimestepLabel, state.timestep);
    Line(console, ScalingLabel, ScalingText(state.timestepMode));
    Line(console, BallExtraLabel, counts.ballExtras);
    Line(console, WallExtraLabel, counts.wallExtras);
    Line(console, ContactExtraLabel, counts.contactExtras);
    Line(console, ClumpExtraLabel, counts.clumpExtras);
    // The given time step is listed only in mode 1, the mode that ScalingText calls uniform; in
    // the other modes the line is absent, so the number of lines varies.
    if (state.timestepMode == 1)
        WideLine(console, GivenLabel, state.givenTimestep);
    Line(console, TimeLabel, state.time);
    Line(console, DefaultLabel, state.defaultTimestep);
    Line(console, MaximumLabel, state.maxTimestep);
    Line(console, IntervalLabel, state.dtInterval);
    Line(console, DisplayLabel, "");
    Line(console, GenErrorLabel, OnOffText(state.genError != 0));
    Line(console, StaticLabel, OnOffText(state.staticMode != 0));
    Line(console, CyclesLabel, state.stepCount);
    Line(console, MaxBallsLabel, state.maxBalls);
    Line(console, BallsLabel, counts.balls);
    Line(console, ActualLabel, counts.activeContacts);
    Line(console, VirtualLabel, counts.inactiveContacts);
    Line(console, RatioModeLabel, RatioText(state.solveRatioMode));
    Line(console, MechRatioLabel, state.MechanicalRatio());
    // The thermal ratio is asked for in the same mode that the SOLVE ratio line has just named,
    // and the line is left out when there is no thermal model.
    if (const ThermalModel *thermal = CurrentThermalModel())
        Line(console, ThermRatioLabel, thermal->Ratio(state.solveRatioMode));
    // The mean and maximum forces are printed as the state holds them, with no force pass made
    // here. One that was not finite when a motion or force fault ended the run shows as zero,
    // because ClearNotFinite reset it.
    WideLine(console, AvUnbalLabel, state.meanUnbalanced);
    WideLine(console, AvContLabel, state.meanContactForce);
    WideLine(console, AvRatiosLabel, state.MeanForceRatio());
    WideLine(console, MaxUnbalLabel, state.maxUnbalanced);
    WideLine(console, MaxContLabel, state.maxContactForce);
    WideLine(console, MaxRatiosLabel, state.MaxForceRatio());
    Line(console, PlotLabel, state.plotInterval);
    WideLine(console, ToleranceLabel, state.tolerance);
    // Kinetic energy is listed only while energies are being tracked; PrintEnergy and ListEnergy
    // make no such test.
    if (state.energyOn)
        WideLine(console, KineticLabel, state.kineticEnergy);
    Line(console, ThermalLabel, CurrentThermalModel() != nullptr ? ThermalActive : ThermalNotActive);
}

// The strain and bond energies are computed from the contacts and bonds at this moment and stored
// in the state before the listing reads them. The other four energies are listed as the state
// already holds them.
void PrintEnergy(Console &console, ModelState &state) {
    state.strainEnergy = ContactStrainEnergy();
    state.bondEnergy = BondStrainEnergy();
    ListEnergy(console, state);
}

// Changes nothing in the state, so a caller that comes here directly gets the strain and bond
// energies last stored; PrintEnergy is the way to list fresh ones.
void ListEnergy(Console &console, const ModelState &state) {
    const StreamFormat format(console);
    console << std::scientific << std::setprecision(4);
    // Each row refers to a label that lives as long as the program and copies its value; the order
    // of the rows is the order of the listing.
    const struct {
        const Message &label;
        double value;
    } lines[] = {{EnergyKinetic, state.kineticEnergy}, {EnergyFriction, state.frictionEnergy},
                 {EnergyStrain, state.strainEnergy},   {EnergyBond, state.bondEnergy},
                 {EnergyBody, state.bodyWork},         {EnergyBoundary, state.boundaryWork}};
    for (const auto &line : lines)
        console << line.label.Text() << std::setw(EnergyWidth) << line.value << '\n';
}
