#pragma once

#include "kernel/commands/CommandProcessor.h"

// The view list. Its commands arrive with the views.
class ViewList1 : public CommandProcessor {
public:
    const char *Name() override { return "ViewList"; }
};
