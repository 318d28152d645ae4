/*
 * Supplies the defaults a processor inherits: the four command operations answer ReadUnrecognized,
 * which passes the offer on, and the hooks do nothing, so a subclass overrides only what it takes
 * part in.
 */
#include "kernel/commands/CommandProcessor.h"

#include "kernel/commands/Command.h"

int CommandProcessor::ProcessCommand(Command &, InputStack &, Console &) { return ReadUnrecognized; }

int CommandProcessor::SetCommand(Command &, InputStack &, Console &) { return ReadUnrecognized; }

int CommandProcessor::PrintCommand(Command &, InputStack &, Console &) { return ReadUnrecognized; }

int CommandProcessor::ParallelCommand(Command &, InputStack &, Console &) { return ReadUnrecognized; }

void CommandProcessor::ListSettings(Console &) {}

void CommandProcessor::AfterCommand() {}

void CommandProcessor::Save(File &) {}

void CommandProcessor::Restore(File &) {}

void CommandProcessor::Relink() {}

void CommandProcessor::AfterRestore(Console &) {}

ProcessorRegistry &ProcessorRegistry::Instance() {
    // Built on the first call, so it exists before the first processor is added.
    static ProcessorRegistry registry;
    return registry;
}

void RegisterProcessor(CommandProcessor &processor) {
    RegisterModule(processor);
    ProcessorRegistry::Instance().Add(&processor);
}
