#pragma once

#include "kernel/console/InputSource.h"

class DurvStatement;
struct DurvCommandLine;

// The lines of one command block, handed out in order. The empty line stored in place of
// "end_command" ends the source; the kernel then reports the end of input and the block's runner
// removes the source.
class DurvCommandSource : public InputSource {
public:
    // With `alone`, each line is one this process may run without the others of its group: it has to
    // meet them before it exchanges with them (BlockLineMeeting.h).
    explicit DurvCommandSource(const DurvCommandLine *first, bool alone = false)
        : cursor_(first), alone_(alone) {}

    std::uint8_t Kind() override { return DurvBlockKind; }
    // ESC clears every running flag, closes the DURV data file and raises ESCInterrupt.
    String ReadLine(String &line, const String &prompt, bool *generated) override;
    bool HoldsAtEnd() override { return true; }
    String Name(String &out) override;
    InputSource *Clone() override { return new DurvCommandSource(cursor_, alone_); }

private:
    const DurvCommandLine *cursor_;
    bool alone_;
};

// Runs the lines of a command block through the kernel's nested command loop with the prompt
// "DURV>". Unless the run is master-control, command forwarding to the clients is suspended
// meanwhile, and in a group each line meets the others before it exchanges with them. A "new" among
// the lines raises "New not allowed in DURV command block".
void RunCommandBlock(const DurvStatement &block, bool masterControl);
