#pragma once

#include "kernel/commands/CommandProcessor.h"

// The named-range processor: the "range" command that stores a named range, the "print" keyword
// "rlist", and the named ranges as the save-file section "range".
class RangeProcessor : public CommandProcessor {
public:
    const char *Name() override { return "range"; }
    void Reset() override;
    int ProcessCommand(Command &command, InputStack &input, Console &console) override;
    int PrintCommand(Command &command, InputStack &input, Console &console) override;
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void Relink() override;
};
