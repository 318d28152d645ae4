/*
 * Runs the fluid command: it requires the fluid option, creates the model on first use, and passes
 * each keyword group on the line to the model's own parser. The model is kept in the shared
 * ModelState, so later commands work on the same object.
 */
#include "fluid/FluidCommand.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/cycle/FluidModel.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"

namespace {

const ModelCommandKeyword KwModel("model");
const ModelCommandKeyword KwProperty("property");
const ModelCommandKeyword KwSet("set");
const ModelCommandKeyword KwBoundary("boundary");
const ModelCommandKeyword KwReset("reset");

// The values are positions in the groups list counted from 1, so both must keep the same order.
enum FluidGroup { GroupModel = 1, GroupProperty, GroupSet, GroupBoundary, GroupReset };

} // namespace

// At least one group follows the command word; "model" and "reset" may be followed by more, the
// others read to the end of the line.
bool CmdFluid(Command &command, Console &console) {
    static const Message *const groups[] = {&KwModel, &KwProperty, &KwSet, &KwBoundary, &KwReset, nullptr};
    if (!FluidOptionOn())
        throw TVRExcept(FluidNotConfiguredText().Text());
    ModelState &state = ModelState::Instance();
    if (state.fluidModel == nullptr) {
        state.fluidModel = NewFluidModel();
        // When no model could be made, the command gives up before reading any group and prints no
        // notice.
        if (state.fluidModel == nullptr)
            return false;
        console.WriteNoticeLine("New Fluid object is created");
    }
    FluidModel &fluid = *state.fluidModel;
    do {
        switch (command.ChooseFromList(groups)) {
        case GroupModel:
            fluid.ParseModel(command);
            break;
        case GroupProperty:
            fluid.ParseProperty(command);
            break;
        case GroupSet:
            fluid.ParseSet(command, console);
            break;
        case GroupBoundary:
            // Boundary types are held by the grid's ghost cells, so the grid is allocated before
            // they are parsed.
            fluid.AllocateGrid();
            fluid.ParseBoundary(command, console);
            break;
        case GroupReset:
            fluid.ResetState();
            break;
        }
    } while (command.HasMore());
    return true;
}
