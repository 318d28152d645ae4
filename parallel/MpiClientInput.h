#pragma once

#include "kernel/console/InputSource.h"

// The bottom source of a rank that follows the root in MPI command mode: every line comes from
// the root. There is no time-out; the rank waits until the root sends.
class MpiClientInput : public InputSource {
public:
    static constexpr const char *SourceName = "MPI communications";

    std::uint8_t Kind() override { return MpiKind; }
    String ReadLine(String &line, const String &prompt, bool *generated) override;
    String Name(String &out) override;
    InputSource *Clone() override { return new MpiClientInput; }

    enum LeadingWord { OtherWord = 0, MpiWord, QuitWord, StopWord };
    // True once the root sent the line that ends the run ("quit" or "stop").
    static bool RootEnded();
    // Which of "mpi", "quit" and "stop" the line's first word abbreviates, in that order.
    static LeadingWord Leading(const String &line);
};
