#pragma once

#include "kernel/core/Notifier.h"
#include "kernel/core/String.h"
#include "kernel/file/File.h"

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
    // Pushes the command file of that name (environment references expanded, made a full path).
    void CallFile(const String &name);
    void PushKeyboard(Console *console = nullptr);
    void PushText(const String &text);
    // Replaces the default (bottom) source; null gives a keyboard source.
    void SetConsoleSource(InputSource *source);
    std::uint8_t TopKind() const;
    bool TopHoldsAtEnd() const;
    int Depth() const { return static_cast<int>(sources_.size()); }
    bool Echo() const { return echo_; }
    void SetEcho(bool on) { echo_ = on; }
    // Recording writes every line read to the echo file: lines of called files behind one ";"
    // per nesting level, so that replaying the file runs each "call" once.
    bool Recording() const { return recording_; }
    void SetRecording(bool on, Console *console);
    void SetRecordFile(const String &name, Console *console);
    // The echo file's name; the program stem + ".dat" when none was set.
    String RecordFileName(String &out);
    void SubscribeLine(Listener &listener, std::int32_t data);
    // Tells the line's listeners of a line that no source gave, as if it had been read.
    void ForwardLine(const String &line);

private:
    void UpdateInteractive(InputSource &top);
    void Record(const String &line);

    std::deque<InputSource *> sources_; // front is the top
    std::uint8_t echo_ = 1;
    std::uint8_t recording_ = 0;
    File echoFile_;
    Console *console_;
    Notifier lineNotifier_;
    InputSource *defaultSource_;
};
