#pragma once

#include "kernel/CommandProcessor.h"

// The mechanics command processor, first in registration order so that a command word is offered
// to it before any other processor. Its commands arrive with the particle model.
class ModelModule : public CommandProcessor {
public:
    const char *Name() override { return "GRN"; }
};
