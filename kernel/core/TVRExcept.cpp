/*
 * Builds the texts of the exception classes. The constructors take a registered message or a given
 * text, fill in the placeholders where there are some, and pass the result to TVRExcept, which
 * copies it into the one static buffer that LastErrorText answers. Constructing another exception
 * therefore overwrites the text of the one before.
 */
#include "kernel/core/TVRExcept.h"

#include "kernel/core/Message.h"
#include "kernel/core/String.h"

#include <cstring>

namespace {
char lastErrorText[LastErrorTextSize];

const ErrorMessage UnknownExceptionText("Unknown exception");
const ErrorMessage MemoryErrorText("Memory allocation error");
const ErrorMessage EscText("ESC key pressed to halt");
const ErrorMessage ConvertText("Bad conversion parameter %1 (%2)");
const ErrorMessage MissingText("Missing parameter %1");
const ErrorMessage RecursionText("Macro recursion error");
const ErrorMessage BadCommandText("Bad command (%1)");
const ErrorMessage UnrecognizedText("Unrecognized parameter %1 (%2)");
const ErrorMessage SymbolNotFoundMessage("DURV symbol '%1' not found");
const ErrorMessage SymbolNotFunctionMessage("DURV symbol '%1' is not a function");

void SetErrorText(const char *text) {
    if (!text)
        text = UnknownExceptionText.Text();
    std::strncpy(lastErrorText, text, LastErrorTextSize - 1);
    // strncpy writes no terminator when the text fills the space; a longer text is cut.
    lastErrorText[LastErrorTextSize - 1] = 0;
}

String PositionText(std::int32_t position) { return IntToString(position, 0, ' ', 10); }
} // namespace

char *LastErrorText() { return lastErrorText; }

TVRExcept::TVRExcept(const char *text) { SetErrorText(text); }

TVRExcept::TVRExcept(const String &text) { SetErrorText(text.Text()); }

// Goes from the static message straight into the fixed buffer, without a String, which would need
// memory itself.
MemExcept::MemExcept() : TVRExcept(MemoryErrorText.Text()) {}

ESCInterrupt::ESCInterrupt(bool report) : TVRExcept(EscText.Text()), report_(report) {}

// Position 3 and token "abc" give "Bad conversion parameter 3 (abc)". The temporary from
// PositionText lives until the whole argument is evaluated, so its Text() pointer stays valid
// while the message is filled.
ConvertExcept::ConvertExcept(std::int32_t position, const String &token)
    : CommandExcept(FormatMessageArgs(ConvertText.Text(), PositionText(position).Text(), token.Text())),
      position_(position) {}

MissingExcept::MissingExcept(std::int32_t position)
    : CommandExcept(FormatMessageArgs(MissingText.Text(), PositionText(position).Text())),
      position_(position) {}

UnrecognizedExcept::UnrecognizedExcept(std::int32_t position, const String &token)
    : CommandExcept(FormatMessageArgs(UnrecognizedText.Text(), PositionText(position).Text(), token.Text())),
      position_(position) {}

BadCommandExcept::BadCommandExcept(const String &command)
    : CommandExcept(FormatMessageArgs(BadCommandText.Text(), command.Text())) {}

RecursionExcept::RecursionExcept() : CommandExcept(RecursionText.Text()) {}

WinExcept::WinExcept(std::int32_t error, std::int32_t line, const char *module)
    : TVRExcept(SystemErrorText(error) + " File " + module + " Line " + IntToString(line, 0, ' ', 10)),
      error_(error), line_(line) {}

WinExcept::WinExcept(const char *text, std::int32_t error) : TVRExcept(text), error_(error), line_(0) {}

String SystemErrorText(std::int32_t error) {
    char buffer[512];
    // This strerror_r answers a pointer that need not be the buffer, so the result is what gets
    // copied.
    const char *text = strerror_r(error, buffer, sizeof buffer);
    return String(text, 511);
}

// Answers the template with %1 still in it, for the caller to fill.
const Message &SymbolNotFoundText() { return SymbolNotFoundMessage; }

const Message &SymbolNotFunctionText() { return SymbolNotFunctionMessage; }
