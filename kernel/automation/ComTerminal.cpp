#include "kernel/automation/ComTerminal.h"

#include "kernel/automation/AutomationServer.h"
#include "kernel/automation/AutomationText.h"

namespace {

// The client's text buffers hold 1024 characters with their terminator.
constexpr std::size_t TextCharacters = 1023;
// Lines built in a buffer of 1024 bytes; longer ones are cut.
constexpr std::size_t LineBytes = 1023;
constexpr std::size_t ChoiceCharacters = 2047;
constexpr std::uint32_t ChoiceFlags = 35;

enum FileAnswer { Cancel = 0, Append = 1, Overwrite = 2 };

const char *Safe(const char *text) { return text ? text : ""; }

} // namespace

std::shared_ptr<AutomationConnection> ComTerminal::Callback() { return server.TerminalCallback(); }

Terminal &ComTerminal::Previous() { return *server.PreviousTerminal(); }

void ComTerminal::Write(const char *text) {
    const std::shared_ptr<AutomationConnection> callback = Callback();
    if (!callback) {
        Previous().Write(text);
        return;
    }
    // A long text goes in several pieces rather than losing its end.
    std::string rest(Safe(text));
    while (!rest.empty()) {
        const std::string piece = Utf8Prefix(rest, TextCharacters, rest.size());
        if (piece.empty())
            break;
        callback->Send(WireOp::WriteText, WireWriter().Text(piece));
        rest.erase(0, piece.size());
    }
}

bool ComTerminal::SendLine(WireOp op, const char *lead, const char *text) {
    const std::shared_ptr<AutomationConnection> callback = Callback();
    if (!callback)
        return false;
    const std::string body = Utf8Prefix(lead + std::string(Safe(text)), TextCharacters, LineBytes - 1);
    callback->Send(op, WireWriter().Text(body + "\n"));
    return true;
}

void ComTerminal::WriteError(const char *text) {
    if (!SendLine(WireOp::ErrorLine, "*** ", text))
        Previous().WriteError(text);
}

void ComTerminal::WriteWarning(const char *text) {
    if (!SendLine(WireOp::WarningLine, "+++ ", text))
        Previous().WriteWarning(text);
}

void ComTerminal::WriteNotice(const char *text) {
    if (!SendLine(WireOp::NoticeLine, "--- ", text))
        Previous().WriteNotice(text);
}

// A client's keys come only as it posts them: without one pending no key can come now, as in a
// batch run, so a view shown on the screen returns instead of waiting for a key nobody sends. Between
// clients no key comes at all: the console's own input is not read.
int ComTerminal::GetKey() { return Callback() ? server.TakeKey() : 0; }

bool ComTerminal::KeyPressed(int) { return Callback() && server.KeyPending(); }

// A client that leaves, by detaching or by going, ends its own session only: the line comes from
// the next client, however long it takes one to attach.
String ComTerminal::ReadLine(const String &prompt, const String &initial, int maxWidth, int *status) {
    while (const std::shared_ptr<AutomationConnection> callback = server.AwaitClient()) {
        callback->Send(WireOp::CommandPrompt,
                       WireWriter().Text(Utf8Prefix(prompt.Text(), TextCharacters, 4096)));
        std::string line;
        if (server.TakeCommand(line, callback)) {
            if (status)
                *status = EnterStatus;
            return String(line.c_str());
        }
    }
    Terminal &previous = Previous();
    server.RestoreTerminal();
    return previous.ReadLine(prompt, initial, maxWidth, status);
}

String ComTerminal::Name() { return String("COM Terminal"); }

int ComTerminal::AskFileExists(const char *fileName, bool noAppend) {
    const std::shared_ptr<AutomationConnection> callback = Callback();
    if (!callback)
        return Cancel;
    const std::string text = std::string("File Already Exists!#File ") + Safe(fileName) +
                             " already exists!#&Overwrite#" + (noAppend ? "&Cancel" : "&Append#&Cancel");
    const std::uint16_t initial = noAppend ? 1 : 2;
    AutomationConnection::Reply reply;
    const WireWriter call = WireWriter()
                                .U16(initial)
                                .U32(noAppend ? 2 : 3)
                                .U32(ChoiceFlags)
                                .Text(Utf8Prefix(text, ChoiceCharacters, 4 * ChoiceCharacters));
    // A failed call cancels, as no client does: overwriting a file nobody agreed to would lose it.
    if (!callback->Call(WireOp::Choice, call, reply) || reply.result != WireResult::Ok)
        return Cancel;
    if (reply.value == 1)
        return Overwrite;
    return !noAppend && reply.value == 2 ? Append : Cancel;
}

void ComTerminal::Progress(std::uint8_t percent, std::uint8_t kind, const char *text) {
    const std::shared_ptr<AutomationConnection> callback = Callback();
    if (!callback) {
        Previous().Progress(percent, kind, text);
        return;
    }
    callback->Send(WireOp::Progress,
                   WireWriter().U8(percent).U8(kind).Text(Utf8Prefix(Safe(text), TextCharacters, 4096)));
}

int ComTerminal::MessageBox(const char *text, const char *caption, unsigned style) {
    const std::shared_ptr<AutomationConnection> callback = Callback();
    if (!callback)
        return Previous().MessageBox(text, caption, style);
    AutomationConnection::Reply reply;
    reply.value = 0;
    callback->Call(WireOp::MessageBox,
                   WireWriter()
                       .U32(style)
                       .Text(Utf8Prefix(Safe(text), TextCharacters, 4096))
                       .Text(Utf8Prefix(Safe(caption), TextCharacters, 4096)),
                   reply);
    return reply.value;
}
