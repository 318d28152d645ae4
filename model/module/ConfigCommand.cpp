/*
 * Reads keywords to the end of the line and switches on the facility each one names. The switches
 * are mode flags shared with the rest of the program, or a call that sets up the thermal model.
 * Nothing here sets a flag back to 0.
 */
#include "model/module/ConfigCommand.h"

#include "kernel/commands/Command.h"
#include "kernel/commands/ConfigFlags.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "model/thermal/ThermalModel.h"

namespace {

const ModelCommandKeyword KwCppudm("cppudm");
const ModelCommandKeyword KwThermal("thermal");
const ModelCommandKeyword KwCppuwc("cppuwc");
const ModelCommandKeyword KwMpi("mpi");
const ModelCommandKeyword KwFluid("fluid");

enum ConfigItem { ConfigCppudm = 1, ConfigThermal, ConfigCppuwc, ConfigMpi, ConfigFluid };

// The match answers a place counted from 1, so row n must stay the word of enumerator n.
const Message *const ConfigTable[] = {&KwCppudm, &KwThermal, &KwCppuwc, &KwMpi, &KwFluid, nullptr};

const ModelGeneralMessage FluidActivated("Fluid mode activated");

} // namespace

void ConfigCommand(Command &command, Console &console) {
    while (command.HasMore()) {
        int which = 0;
        command.CheckParameters(command.MatchKeywordList(ConfigTable, &which));
        switch (which) {
        case ConfigCppudm:
            UdmMode = 1;
            break;
        case ConfigCppuwc:
            UwcMode = 1;
            break;
        case ConfigMpi:
            // The word is accepted but changes nothing.
            break;
        case ConfigThermal:
            ConfigureThermalModel(console);
            break;
        case ConfigFluid:
            FluidMode = 1;
            console.WriteNoticeLine(FluidActivated.Text());
            break;
        }
    }
}
