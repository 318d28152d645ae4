#pragma once

#include "kernel/CommandProcessor.h"

// The DURV processor. Its commands arrive with the DURV language.
class ModelDurvProcessor : public CommandProcessor {
public:
    const char *Name() override { return "DURV"; }
};
