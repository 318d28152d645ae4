#pragma once

#include <cstdint>

class String;

// The one error-text buffer: every exception's constructor fills it, every handler reads it.
constexpr int LastErrorTextSize = 1024;
char *LastErrorText();

// Base of the system's exceptions. The object carries no text: its constructor copies the text
// (at most 1023 characters; "Unknown exception" for none) into LastErrorText.
class TVRExcept {
public:
    explicit TVRExcept(const char *text = nullptr);
    explicit TVRExcept(const String &text);
    virtual ~TVRExcept() = default;
};

// "Memory allocation error".
class MemExcept : public TVRExcept {
public:
    MemExcept();
};

// "ESC key pressed to halt"; the command loop prints it only when the report flag is set.
class ESCInterrupt : public TVRExcept {
public:
    explicit ESCInterrupt(bool report = true);
    bool Report() const { return report_; }

private:
    std::uint8_t report_;
};

// Base of the command-line errors.
class CommandExcept : public TVRExcept {
public:
    using TVRExcept::TVRExcept;
};

// "Bad conversion parameter %1 (%2)".
class ConvertExcept : public CommandExcept {
public:
    ConvertExcept(std::int32_t position, const String &token);
    std::int32_t Position() const { return position_; }

private:
    std::int32_t position_;
};

// "Missing parameter %1".
class MissingExcept : public CommandExcept {
public:
    explicit MissingExcept(std::int32_t position);
    std::int32_t Position() const { return position_; }

private:
    std::int32_t position_;
};

// "Unrecognized parameter %1 (%2)".
class UnrecognizedExcept : public CommandExcept {
public:
    UnrecognizedExcept(std::int32_t position, const String &token);
    std::int32_t Position() const { return position_; }

private:
    std::int32_t position_;
};

// "Bad command (%1)", with the unrecognised command.
class BadCommandExcept : public CommandExcept {
public:
    explicit BadCommandExcept(const String &command);
};

// "Macro recursion error".
class RecursionExcept : public CommandExcept {
public:
    RecursionExcept();
};

// A failing system call: the system's text for the error code, " File " and the source module,
// " Line " and the source line.
class WinExcept : public TVRExcept {
public:
    WinExcept(std::int32_t error, std::int32_t line, const char *module);
    // A failure the caller names itself (the common dialogs' error names): the text as given.
    WinExcept(const char *text, std::int32_t error);
    std::int32_t Error() const { return error_; }
    std::int32_t Line() const { return line_; }

private:
    std::int32_t error_;
    std::int32_t line_;
};

// Texts of the DURV symbol exceptions, raised by the DURV symbol code.
class Message;
const Message &SymbolNotFoundText();
const Message &SymbolNotFunctionText();

// The system's text for an error code (errno), at most 511 characters.
String SystemErrorText(std::int32_t error);
