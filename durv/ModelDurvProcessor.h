#pragma once

#include "kernel/CommandProcessor.h"

// The DURV processor. "define" compiles a function; the rest of its commands arrive with the run
// time.
class ModelDurvProcessor : public CommandProcessor {
public:
    const char *Name() override { return "DURV"; }
    int ProcessCommand(Command &command, InputStack &input, Console &console) override;
};
