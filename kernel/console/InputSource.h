#pragma once

#include "kernel/core/String.h"

#include <cstdint>

class Console;

// One source of command lines on the InputStack. An empty line from ReadLine means the source
// is exhausted.
class InputSource {
public:
    enum : std::uint8_t {
        KeyboardKind = 0,
        TextKind = 1,
        FileKind = 2,
        DurvBlockKind = 3,
        ClientKind = 4,
        MpiKind = 5
    };

    virtual ~InputSource() = default;
    virtual std::uint8_t Kind() = 0;
    // Called when the source becomes the top of the stack.
    virtual void Activate();
    // Called when the source stops being the top.
    virtual void Suspend();
    virtual String ReadLine(String &line, const String &prompt, bool *generated) = 0;
    virtual bool IsInteractive();
    // When exhausted, report the end of input instead of being removed.
    virtual bool HoldsAtEnd();
    virtual String Name(String &out);
    virtual InputSource *Clone() = 0;
};

// Lines typed at the console's terminal.
class KeyboardInput : public InputSource {
public:
    explicit KeyboardInput(Console *console) : console_(console) {}
    std::uint8_t Kind() override { return KeyboardKind; }
    // An empty answer becomes "\n", so an empty typed line never reads as the end of input.
    String ReadLine(String &line, const String &prompt, bool *generated) override;
    bool IsInteractive() override { return true; }
    String Name(String &out) override;
    InputSource *Clone() override { return new KeyboardInput(console_); }

private:
    Console *console_;
};

// Text pushed by the program, handed out a line at a time.
class TextInput : public InputSource {
public:
    explicit TextInput(const String &text) : text_(text) {}
    std::uint8_t Kind() override { return TextKind; }
    String ReadLine(String &line, const String &prompt, bool *generated) override;
    String Name(String &out) override;
    InputSource *Clone() override { return new TextInput(String()); }

private:
    String text_;
};
