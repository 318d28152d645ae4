/*
 * Parses the thermal command and turns its words into settings or into walks over balls and
 * contacts. ThermalCommand fetches the model, reads the sub-command and hands the rest of the line
 * to a ThermalModel method. The methods that change balls or pipes pass the parsed value and the
 * range to the function table from CurrentThermalDimension, so the same parsing serves any
 * dimension, while SetCommand and the pipe criteria write the model's own fields. Each word list
 * ends with a null pointer, and a word's 1-based position in its list selects the branch that
 * follows.
 */
#include "model/thermal/ThermalCommand.h"

#include "durv/runtime/Symbol.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/cycle/CycleServices.h"
#include "model/module/ModelServices.h"
#include "model/thermal/ThermalModel.h"
#include "model/thermal/ThermalValueModifier.h"

#include <algorithm>

namespace {

const Message KwApply("apply", "");
const Message KwFix("fix", "");
const Message KwFree("free", "");
const Message KwInitialize("initialize", "");
const Message KwMake("make", "");
const Message KwPipe("pipe", "");
const Message KwPrint("print", "");
const Message KwProperty("property", "");
const Message KwSet("set", "");

const Message KwPower("power", "");
const Message KwPsource("psource", "");
const Message KwDeltemp("deltemp", "");

const Message KwActivate("activate", "");
const Message KwActiveCheck("active_check", "");
const Message KwActiveCriteria("active_criteria", "");
const Message KwBond("bond", "");
const Message KwTouch("touch", "");
const Message KwDurv("durv", "");

const Message KwExp("exp", "");
const Message KwResistance("resistance", "");
const Message KwSheat("sheat", "");

const Message KwDtcalc("dtcalc", "");
const Message KwDtMax("dt_max", "");
const Message KwSafetyFac("safety_fac", "");
const Message KwSubstep("substep", "");
const Message KwTime("time", "");

// The values follow the 1-based order of the words in ThermalCommand, so a word inserted in one
// place must be inserted in the other or the sub-commands shift.
enum ThermalSubCommand { Apply = 1, Fix, Free, Initialize, Make, Pipe, Print, Property, Set };

// "durv [remove] name": the function becomes the activation function, or stops being it.
void SetActivationFunction(Command &command, Symbol *&activation) {
    int which = 0;
    const bool remove = command.MatchKeywords("remove", &which) == ReadOk;
    // The name is read in both cases, since a removal must also say which function it means.
    Symbol *function = ReadDurvFunction(command);
    if (!remove) {
        activation = function;
        return;
    }
    // A removal must name the function now registered. With none registered the pointer is null,
    // so the two differ and the message ends without a name.
    if (function != activation) {
        String text(function->name);
        text.Append(" does not match registered function ");
        if (activation != nullptr)
            text.Append(activation->name.Text());
        throw TVRExcept(text);
    }
    activation = nullptr;
}

} // namespace

void ThermalCommand(Command &command, Console &console, const Range &range) {
    // Without a thermal model this raises before a sub-command word is read, so nothing is
    // changed.
    ThermalModel &thermal = RequireThermalModel();
    static const Message *const words[] = {&KwApply, &KwFix,   &KwFree,     &KwInitialize, &KwMake,
                                           &KwPipe,  &KwPrint, &KwProperty, &KwSet,        nullptr};
    const int which = command.ChooseFromList(words);
    switch (which) {
    case Apply:
        thermal.ApplyCommand(command, &range);
        break;
    case Fix:
    case Free:
        thermal.FixCommand(command, &range, which == Fix ? 1 : 0);
        break;
    case Initialize:
        thermal.InitializeCommand(command, &range);
        break;
    case Make:
        // Passing false sends the resistance to the pipes of the range and leaves the default
        // resistance alone.
        thermal.MakeCommand(command, &range, false);
        break;
    case Pipe:
        thermal.PipeCommand(command);
        break;
    case Print:
        thermal.PrintCommand(command, console, &range);
        break;
    case Property:
        thermal.PropertyCommand(command, &range);
        break;
    default:
        thermal.SetCommand(command);
    }
}

void ThermalModel::ApplyCommand(Command &command, const Range *range) {
    static const Message *const words[] = {&KwPower, &KwPsource, &KwDeltemp, nullptr};
    const int which = command.ChooseFromList(words);
    // All three words take one real number, so it is read before the branch.
    const double x = command.Real();
    switch (which) {
    case 1:
        ApplyPower(x, range);
        break;
    case 2:
        CurrentThermalDimension().setSources(x, range);
        break;
    default:
        CurrentThermalDimension().applyTemperatureChange(x, range);
    }
}

void ThermalModel::ApplyPower(double power, const Range *range) {
    CurrentThermalDimension().applyPower(power, range);
}

void ThermalModel::FixCommand(Command &command, const Range *range, uint8_t flag) {
    command.Choose("temperature");
    CurrentThermalDimension().fixTemperatures(flag, range);
}

void ThermalModel::InitializeCommand(Command &command, const Range *range) {
    const ThermalDimension &walks = CurrentThermalDimension();
    // Each pass applies its modifier before the next is parsed, so an exception on a later one
    // leaves the earlier changes in place.
    do {
        command.Choose("temperature");
        ThermalValueModifier modifier;
        modifier.Parse(command, walks.axes);
        walks.modifyReservoirs(modifier, 0, range);
    } while (command.HasMore());
}

void ThermalModel::PropertyCommand(Command &command, const Range *range) {
    static const Message *const words[] = {&KwExp, &KwResistance, &KwSheat, nullptr};
    const ThermalDimension &walks = CurrentThermalDimension();
    do {
        const int which = command.ChooseFromList(words);
        ThermalValueModifier modifier;
        modifier.Parse(command, walks.axes);
        // Resistance belongs to pipes, the other two to reservoirs. The walk numbers its
        // quantities differently from this list: exp is word 1 and quantity 1, sheat is word 3 and
        // quantity 2. Quantity 0, the temperature, is set through InitializeCommand.
        if (which == 2)
            walks.modifyResistances(modifier, range);
        else
            walks.modifyReservoirs(modifier, which == 1 ? 1 : 2, range);
    } while (command.HasMore());
}

void ThermalModel::MakeCommand(Command &command, const Range *range, bool makeDefault) {
    CurrentThermalDimension().makeResistance(command, range, makeDefault);
}

void ThermalModel::ConductivityFromMeasure(Command &command, Console &console) {
    CurrentThermalDimension().conductivityFromMeasure(command, console);
}

void ThermalModel::SetCommand(Command &command) {
    static const Message *const words[] = {&KwDtcalc, &KwDtMax, &KwSafetyFac, &KwSubstep, &KwTime, nullptr};
    switch (command.ChooseFromList(words)) {
    case 1:
        // The cycle divides the step index by it.
        dtInterval = std::max(command.Int(), 1);
        break;
    case 2:
        maxTimestep = command.Real();
        break;
    case 3:
        safetyFactor = command.Real();
        break;
    case 4:
        mechSubsteps = command.Int();
        break;
    default:
        // Step adds its time step to this value, so the thermal clock continues from the number
        // given.
        time = command.Real();
    }
}

void ThermalModel::PipeCommand(Command &command) {
    static const Message *const words[] = {&KwActivate, &KwActiveCheck, &KwActiveCriteria, nullptr};
    static const Message *const criteria[] = {&KwBond, &KwTouch, &KwDurv, nullptr};
    switch (command.ChooseFromList(words)) {
    case 1:
        // Runs the activation walk at once instead of waiting for the next Step, which begins with
        // the same walk.
        UpdatePipeActivation();
        return;
    case 2:
        activeCheck = command.Bool() ? 1 : 0;
        return;
    default:
        // active_criteria leaves the switch, because a second word still has to pick the
        // criterion.
        break;
    }
    switch (command.ChooseFromList(criteria)) {
    case 1:
        activateBond = command.Bool() ? 1 : 0;
        break;
    case 2:
        activateTouch = command.Bool() ? 1 : 0;
        break;
    default:
        SetActivationFunction(command, activationFunction);
    }
}
