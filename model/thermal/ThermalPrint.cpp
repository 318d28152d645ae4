// The thermal listings: "thermal print information|reservoir|pipe" here, "conductivity" beside the
// resistances made from a conductivity (ThermalConductivity.cpp).

#include "durv/runtime/Symbol.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/StreamFormat.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/thermal/ThermalModel.h"
#include "model/thermal/ThermalOf.h"

#include <iomanip>

namespace {

// The labels of the main settings are padded to 23 characters and those of the bond, touch and
// function lines to 18, so that the values of each group start in one column. A label that is
// changed has to keep its length.
const ModelGeneralMessage InformationHeading("Thermal Information (global settings)...");
const ModelGeneralMessage ThermalModeLabel("         Thermal mode: ");
const ModelGeneralMessage MechanicalModeLabel("      Mechanical mode: ");
const ModelGeneralMessage TimeLabel("  accum. thermal time: ");
const ModelGeneralMessage TimestepLabel("     thermal timestep: ");
const ModelGeneralMessage MaxTimestepLabel("     max therm. tstep: ");
const ModelGeneralMessage SafetyLabel("  tstep safety factor: ");
const ModelGeneralMessage IntervalLabel("   tstep compute int.: ");
const ModelGeneralMessage SubstepLabel("  mech. substep limit: ");
const ModelGeneralMessage ActiveCheckLabel("    Pipe active_check: ");
const ModelGeneralMessage CriteriaLabel(" Pipe active_criteria. . .");
const ModelGeneralMessage BondLabel("            bond: ");
const ModelGeneralMessage TouchLabel("           touch: ");
const ModelGeneralMessage FunctionLabel("   DURV function: ");
const ModelGeneralMessage ReservoirsLabel("       num reservoirs: ");
const ModelGeneralMessage PipesLabel("            num pipes: ");
const ModelGeneralMessage ActivePipesLabel("     num active pipes: ");

const ModelGeneralMessage BallsHeading("Thermal Data associated with Balls...");
// The rules under the ball headers are 7 and 14 characters wide with a blank between, the widths
// WriteReservoirRow uses. Each header ends its own line, so the first row can follow directly.
const ModelGeneralMessage DensityHeader("ball-id        density\n------- --------------\n");
const ModelGeneralMessage ExpansionHeader("ball-id      exp-coeff\n------- --------------\n");
const ModelGeneralMessage FixedHeader("ball-id     temp fixed\n------- --------------\n");
const ModelGeneralMessage NetPowerHeader("ball-id    out-bal-pow\n------- --------------\n");
const ModelGeneralMessage MassHeader("ball-id      real mass\n------- --------------\n");
const ModelGeneralMessage SpecificHeatHeader("ball-id     spec. heat\n------- --------------\n");
const ModelGeneralMessage TemperatureHeader("ball-id    temperature\n------- --------------\n");
const ModelGeneralMessage SourceHeader("ball-id     app. power\n------- --------------\n");

const ModelGeneralMessage ContactsHeading("Thermal Data associated with Contacts...");
// A contact row takes 6 + 1 + 6 + 1 + 1 + 14 = 29 characters in WritePipeRow, the length of these
// rules, so the values end under the end of the last rule.
const ModelGeneralMessage LengthHeader(" ball-1 ball-2         length\n ------ ------ --------------\n");
const ModelGeneralMessage PowerHeader(" ball-1 ball-2          power\n ------ ------ --------------\n");
const ModelGeneralMessage ResistanceHeader(" ball-1 ball-2     resistance\n ------ ------ --------------\n");
const ModelGeneralMessage ActiveHeader(" ball-1 ball-2         active\n ------ ------ --------------\n");

const Message KwConductivity("conductivity", "");
const Message KwInformation("information", "");
const Message KwPipe("pipe", "");
const Message KwReservoir("reservoir", "");

// Numbered from 1 in the order of the word list in PrintCommand. A new listing needs the same
// place in both.
enum ThermalListing { Conductivity = 1, Information, Pipe, Reservoir };

// These numbers follow the order of the words given to Choose in PrintReservoirs and, less one,
// index BallHeaders. The three lists must change together.
enum BallQuantity { Density = 1, Expansion, Fixed, NetPower, RealMass, SpecificHeat, Temperature, Source };

const Message *const BallHeaders[] = {&DensityHeader,     &ExpansionHeader, &FixedHeader,
                                      &NetPowerHeader,    &MassHeader,      &SpecificHeatHeader,
                                      &TemperatureHeader, &SourceHeader};

// Tied in the same way to the words in PrintPipes and to PipeHeaders: "resistance" is the third
// word, so it is 3 and its header is PipeHeaders[2].
enum PipeQuantity { Length = 1, Power, Resistance, Active };

const Message *const PipeHeaders[] = {&LengthHeader, &PowerHeader, &ResistanceHeader, &ActiveHeader};

constexpr int SettingWidth = 13;
constexpr int ValueWidth = 14;

void WriteSetting(Console &console, const Message &label, const char *value) {
    // The width holds for the next output alone, so it is set again for each value.
    console << label.Text() << std::setw(SettingWidth) << value << '\n';
}

template <class Value> void WriteSetting(Console &console, const Message &label, Value value) {
    console << label.Text() << std::setw(SettingWidth) << value << '\n';
}

// A standard stream writes a uint8_t as a character and not as a number, so a flag is turned into
// a word before it is written. Any non-zero flag counts as on.
void WriteFlag(Console &console, const Message &label, uint8_t flag) {
    console << label.Text() << OnOffText(flag != 0).Text() << '\n';
}

} // namespace

// The value is used for the numeric quantities. For Fixed it is ignored and the answer comes from
// the reservoir's own flag, where exactly 1 means yes.
void WriteReservoirRow(Console &console, int32_t id, const BallThermal &reservoir, int quantity,
                       double value) {
    console << std::setw(7) << id << ' ' << std::setw(ValueWidth);
    if (quantity == Fixed)
        console << YesNoText(reservoir.fixed == 1).Text();
    else
        console << value;
    console << '\n';
}

// The character after the second id tells the ends apart: a blank for a ball, W otherwise. It
// takes one column either way, so the value column does not shift.
void WritePipeRow(Console &console, int32_t id1, int32_t id2, bool ballEnd, const ThermalPipe &pipe,
                  int quantity, double value) {
    console << std::setw(6) << id1 << ' ' << std::setw(6) << id2 << (ballEnd ? ' ' : 'W') << ' '
            << std::setw(ValueWidth);
    switch (quantity) {
    // Length and power are not fields of the pipe, so the caller works them out and passes them as
    // the value. The other two quantities are read from the pipe.
    case Length:
    case Power:
        console << value;
        break;
    case Resistance:
        // A resistance is shown for an active pipe that has one. An inactive pipe holding 5.0
        // prints "not set", just as an active one still at -1.0 does.
        if (pipe.active == 0 || pipe.resistance == -1.0)
            console << "not set";
        else
            console << pipe.resistance;
        break;
    default:
        console << YesNoText(pipe.active != 0).Text();
    }
    console << '\n';
}

void ThermalModel::PrintCommand(Command &command, Console &console, const Range *range) {
    static const Message *const words[] = {&KwConductivity, &KwInformation, &KwPipe, &KwReservoir, nullptr};
    // The listing used when no word follows: on ReadMissing this value stands and the parameter
    // check is passed over.
    int which = Information;
    const int code = command.MatchKeywordList(words, &which);
    if (code != ReadMissing)
        command.CheckParameters(code);
    switch (which) {
    case Conductivity:
        ConductivityFromMeasure(command, console);
        break;
    case Information:
        PrintInformation(console);
        break;
    case Pipe:
        PrintPipes(command, console, range);
        break;
    // Reservoir, the one listing without a case of its own.
    default:
        PrintReservoirs(command, console, range);
    }
}

void ThermalModel::PrintInformation(Console &console) const {
    const StreamFormat format(console);
    console << InformationHeading.Text() << '\n';
    // With left alignment a value starts right behind its label and the padding follows it: 0.5 is
    // written as 5.000e-01 and four blanks.
    console << std::scientific << std::setprecision(3) << std::left;
    WriteFlag(console, ThermalModeLabel, thermalOn);
    WriteFlag(console, MechanicalModeLabel, ModelState::Instance().mechanicalOn);
    WriteSetting(console, TimeLabel, time);
    WriteSetting(console, TimestepLabel, timestep);
    WriteSetting(console, MaxTimestepLabel, maxTimestep);
    WriteSetting(console, SafetyLabel, safetyFactor);
    WriteSetting(console, IntervalLabel, dtInterval);
    WriteSetting(console, SubstepLabel, mechSubsteps);
    console << " ---------------------\n";
    // Gives the same words as WriteFlag would, but padded to the setting width, since it goes
    // through the text form of WriteSetting.
    WriteSetting(console, ActiveCheckLabel, OnOffText(activeCheck != 0).Text());
    console << CriteriaLabel.Text() << '\n';
    WriteFlag(console, BondLabel, activateBond);
    WriteFlag(console, TouchLabel, activateTouch);
    console << FunctionLabel.Text()
            << (activationFunction != nullptr ? activationFunction->name.Text() : "no function registered")
            << '\n';
    console << " ---------------------\n";
    console << ReservoirsLabel.Text() << CountReservoirs() << '\n';
    console << PipesLabel.Text() << CountPipes() << '\n';
    console << ActivePipesLabel.Text() << CountActivePipes() << '\n';
}

void ThermalModel::PrintReservoirs(Command &command, Console &console, const Range *range) const {
    const PaginationScope pagination(console);
    console << BallsHeading.Text() << '\n';
    // The word picks the header and the rows alike. The lookup below relies on a number from 1 to
    // 8: "temperature" is 7 and takes BallHeaders[6].
    const int quantity = command.Choose("dens exp fix pob realmass sheat temperature psrc");
    console << BallHeaders[quantity - 1]->Text();
    const StreamFormat format(console);
    // Right alignment puts the ends of the numbers under each other: 1234.5 becomes 1.234500e+03,
    // 12 characters in a column of 14.
    console << std::scientific << std::setprecision(6) << std::right;
    CurrentThermalDimension().reservoirRows(console, range, quantity);
}

void ThermalModel::PrintPipes(Command &command, Console &console, const Range *range) const {
    const PaginationScope pagination(console);
    console << ContactsHeading.Text() << '\n';
    // Relies on a number from 1 to 4, the places in PipeHeaders.
    const int quantity = command.Choose("length power resistance active");
    console << PipeHeaders[quantity - 1]->Text();
    const StreamFormat format(console);
    console << std::scientific << std::setprecision(6) << std::right;
    // The rows get the number that chose the header, so both speak of the same quantity.
    CurrentThermalDimension().pipeRows(console, range, quantity);
}
