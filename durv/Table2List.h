#pragma once

#include "kernel/CommandProcessor.h"

// The table processor. Its commands arrive with the tables.
class Table2List : public CommandProcessor {
public:
    const char *Name() override { return "Tables"; }
};
