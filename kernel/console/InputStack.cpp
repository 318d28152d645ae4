/*
 * Feeds the program command lines from a stack of sources that it owns. ReadText asks the top
 * source, passes a line to the listeners, the console's echo and the recording, and pops a source
 * that gives an empty line, unless that source holds at its end. Push and Pop call Activate and
 * Suspend as the top changes and keep the console's interactive flag in step with it. The default
 * source is a pattern: clones of it go on the stack, never the object itself.
 */
#include "kernel/console/InputStack.h"

#include "kernel/app/ProgramIdentity.h"
#include "kernel/console/Console.h"
#include "kernel/console/FileInput.h"
#include "kernel/console/InputSource.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/OpenOutputWithPrompt.h"
#include "kernel/system/Environment.h"
#include "kernel/system/Paths.h"

#include <cstring>

namespace {
InputStack *instance = nullptr;
const ErrorMessage CalledRecursivelyText("Data file %1 was called recursively");
} // namespace

InputStack::InputStack(Console *console) : console_(console), defaultSource_(new KeyboardInput(console)) {
    if (!instance)
        instance = this;
}

InputStack::~InputStack() {
    PopAll();
    delete defaultSource_;
    if (instance == this)
        instance = nullptr;
}

InputStack *InputStack::Instance() { return instance; }

// An empty stack counts as interactive, whatever the default source is.
bool InputStack::IsInteractive() { return sources_.empty() || sources_.front()->IsInteractive(); }

String InputStack::ReadText(String &out, const String &prompt, bool *endOfInput, Console *console,
                            bool *generated) {
    if (!console)
        console = console_;
    // A round that does not return removes one source, so reading works its way down to the bottom
    // and then starts again with a fresh clone of the default.
    for (;;) {
        if (endOfInput)
            *endOfInput = false;
        if (sources_.empty())
            Push(defaultSource_->Clone());
        String line;
        sources_.front()->ReadLine(line, prompt, generated);
        if (!line.IsEmpty()) {
            // The pointer leads into a local String, so a listener must copy the text if it needs
            // it later.
            lineNotifier_.Fire(0, const_cast<char *>(line.Text()));
            if (echo_ && console) {
                *console << prompt << line << '\n';
                console->flush();
            }
            // The source is still on the stack, even if this was its last line, so Record sees the
            // depth the line came from.
            if (recording_)
                Record(line);
            out = line;
            return out;
        }
        // The source stays on the stack, and the next call asks it again.
        if (sources_.front()->HoldsAtEnd()) {
            if (endOfInput)
                *endOfInput = true;
            out = String();
            return out;
        }
        Pop();
    }
}

// Console::Write paginates only while this flag is set, so a listing produced from a command file
// runs without page prompts.
void InputStack::UpdateInteractive(InputSource &top) {
    if (console_)
        console_->SetInteractiveInput(top.IsInteractive());
}

// Owns the source from the call on: when the push is refused or Activate fails, the source is
// deleted before the exception leaves.
void InputStack::Push(InputSource *source) {
    if (!source)
        return;
    if (source->Kind() == InputSource::FileKind) {
        String name, other;
        source->Name(name);
        // The whole stack is searched, not just the top: if a.dat calls b.dat and b.dat calls
        // a.dat, the second a.dat is refused.
        for (InputSource *s : sources_) {
            // Full paths name one file only when equal byte for byte: Linux file names keep case.
            if (s->Kind() == InputSource::FileKind && std::strcmp(s->Name(other).Text(), name.Text()) == 0) {
                delete source;
                throw TVRExcept(FormatMessageArgs(CalledRecursivelyText.Text(), name.Text()));
            }
        }
    }
    // Activated before the old top is suspended, so a file that cannot be opened leaves the stack
    // as it was and the old top still active.
    try {
        source->Activate();
    } catch (...) {
        delete source;
        throw;
    }
    if (!sources_.empty())
        sources_.front()->Suspend();
    sources_.push_front(source);
    UpdateInteractive(*source);
}

void InputStack::Pop() {
    if (sources_.empty())
        return;
    InputSource *top = sources_.front();
    sources_.pop_front();
    top->Suspend();
    delete top;
    if (!sources_.empty()) {
        // The source below was suspended when the popped one was pushed; a command file reopens
        // here and reads on after the line that made the call.
        sources_.front()->Activate();
        UpdateInteractive(*sources_.front());
    }
}

// Deletes the sources without calling Suspend, so a source must not rely on that call for its
// cleanup.
void InputStack::PopAll() {
    for (InputSource *s : sources_)
        delete s;
    sources_.clear();
}

void InputStack::ResetToConsole() {
    PopAll();
    // With the stack empty there is no top to take the flag from; the next ReadText sets it again
    // from the default's clone.
    if (console_)
        console_->SetInteractiveInput(true);
}

void InputStack::CallFile(const String &name) {
    if (name.IsEmpty())
        return;
    Push(new FileInput(FullPathName(ExpandEnvironment(name))));
}

// A line from a file at depth 3 is written behind ";;", one from the bottom source has no prefix,
// and an interactive source above the bottom gets blanks instead. The flush after each line keeps
// the file up to date with what was read.
void InputStack::Record(const String &line) {
    const char prefix = IsInteractive() ? ' ' : ';';
    for (int level = 1; level < Depth(); ++level)
        echoFile_.Write(&prefix, 1);
    echoFile_.Write(line.Text(), line.Length());
    echoFile_.Write("\n", 1);
    echoFile_.Flush();
}

void InputStack::SetRecording(bool on, Console *console) {
    if (on == static_cast<bool>(recording_))
        return;
    recording_ = on;
    if (!on) {
        echoFile_.Close();
        return;
    }
    String name;
    // Called for its effect: it gives echoFile_ the default name if it has none.
    RecordFileName(name);
    echoFile_.SetMode(File::ModeWrite);
    try {
        OpenOutputWithPrompt(echoFile_, console ? console : console_, IsInteractive());
    } catch (...) {
        recording_ = 0;
        throw;
    }
}

void InputStack::SetRecordFile(const String &name, Console *console) {
    echoFile_.SetName(name);
    // SetRecording ignores a call that changes nothing, so it takes off and on again to open the
    // file under the new name.
    if (recording_) {
        SetRecording(false, console);
        SetRecording(true, console);
    }
}

String InputStack::RecordFileName(String &out) {
    if (echoFile_.Name().IsEmpty())
        echoFile_.SetName(String(ProgramStem()) + ".dat");
    out = echoFile_.Name();
    return out;
}

void InputStack::PushKeyboard(Console *console) { Push(new KeyboardInput(console ? console : console_)); }

void InputStack::PushText(const String &text) { Push(new TextInput(text)); }

void InputStack::SetConsoleSource(InputSource *source) {
    delete defaultSource_;
    defaultSource_ = source ? source : new KeyboardInput(console_);
    if (sources_.empty())
        return;
    delete sources_.back();
    sources_.back() = defaultSource_->Clone();
}

// An empty stack gives 0, the same value as KeyboardKind.
std::uint8_t InputStack::TopKind() const { return sources_.empty() ? 0 : sources_.front()->Kind(); }

bool InputStack::TopHoldsAtEnd() const { return !sources_.empty() && sources_.front()->HoldsAtEnd(); }

void InputStack::SubscribeLine(Listener &listener, std::int32_t data) {
    lineNotifier_.Subscribe(listener, data);
}

// Reaches the listeners alone: the line is neither echoed nor recorded.
void InputStack::ForwardLine(const String &line) { lineNotifier_.Fire(0, const_cast<char *>(line.Text())); }
