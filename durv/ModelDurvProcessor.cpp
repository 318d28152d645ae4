#include "durv/ModelDurvProcessor.h"

#include "durv/DurvCompiler.h"
#include "kernel/Command.h"
#include "kernel/Message.h"

namespace {

const Keyword DefineKeyword("define", "DURV Keywords");

} // namespace

int ModelDurvProcessor::ProcessCommand(Command &command, InputStack &, Console &) {
    if (command.TokenCount() == 0 || String(DefineKeyword).CompareAbbrev(command.Token(0)) != 0)
        return ReadUnrecognized;
    command.SetPosition(1);
    DurvCompileFunction(command);
    return ReadOk;
}
