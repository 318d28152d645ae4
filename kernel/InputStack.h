#pragma once

#include "kernel/Notifier.h"
#include "kernel/String.h"

#include <cstdint>
#include <deque>

class Console;
class InputSource;
class Listener;

// The stack of command sources: the top gives the next line; an exhausted source is removed and
// reading goes on below. The bottom is re-created from the default source whenever the stack
// runs empty. Every line handed out is announced to the line listeners and echoed.
class InputStack {
public:
    explicit InputStack(Console *console);
    virtual ~InputStack();
    InputStack(const InputStack &) = delete;
    InputStack &operator=(const InputStack &) = delete;

    // The first stack constructed.
    static InputStack *Instance();

    virtual bool IsInteractive();

    Console *GetConsole() const { return console_; }
    // The next line; endOfInput is set when a source that holds at end is exhausted.
    String ReadText(String &out, const String &prompt, bool *endOfInput, Console *console = nullptr,
                    bool *generated = nullptr);
    // Takes ownership.
    void Push(InputSource *source);
    void Pop();
    void PopAll();
    void ResetToConsole();
    void PushKeyboard(Console *console = nullptr);
    void PushText(const String &text);
    // Replaces the default (bottom) source; null gives a keyboard source.
    void SetConsoleSource(InputSource *source);
    std::uint8_t TopKind() const;
    bool TopHoldsAtEnd() const;
    int Depth() const { return static_cast<int>(sources_.size()); }
    bool Echo() const { return echo_; }
    void SetEcho(bool on) { echo_ = on; }
    void SubscribeLine(Listener &listener, std::int32_t data);

private:
    void UpdateInteractive(InputSource &top);

    std::deque<InputSource *> sources_; // front is the top
    std::uint8_t echo_ = 1;
    Console *console_;
    Notifier lineNotifier_;
    InputSource *defaultSource_;
};
