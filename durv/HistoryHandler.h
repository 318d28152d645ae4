#pragma once

#include "kernel/CommandProcessor.h"

// The history processor. Its commands arrive with the histories.
class HistoryHandler : public CommandProcessor {
public:
    const char *Name() override { return "Histories"; }
};
