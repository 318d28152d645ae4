#pragma once

#include "kernel/CommandProcessor.h"

// The named-range processor. Its commands arrive with the ranges.
class RangeProcessor : public CommandProcessor {
public:
    const char *Name() override { return "range"; }
};
