#pragma once

#include "kernel/console/Terminal.h"
#include "kernel/core/String.h"

// A terminal that drops what it is given, never has a key and reads the line it was given.
class QuietTerminal : public Terminal {
public:
    void Write(const char *) override {}
    int GetKey() override { return 0; }
    bool KeyPressed(int) override { return false; }
    String ReadLine(const String &, const String &, int, int *status) override {
        *status = EnterStatus;
        return line;
    }
    String Name() override { return String("Quiet Terminal"); }
    int MessageBox(const char *, const char *, unsigned) override { return 1; }

    String line;
};
