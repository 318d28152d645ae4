#pragma once

#include "kernel/core/Registry.h"

#include <iosfwd>

// A registered text: a keyword or a message (placeholders %1 to %6) with its category. Messages
// are static objects; each registrar fixes a category and appends the record to the TextRegistry.
class Message {
public:
    Message(const char *text, const char *category);
    Message(const Message &) = delete;
    Message &operator=(const Message &) = delete;

    const char *Text() const { return text_; }
    const char *Category() const { return category_; }
    // Number of characters of the text.
    int Length() const;

private:
    const char *text_;
    const char *category_;
};

// "Library General": general texts of the kernel and the shared subsystems.
class GeneralMessage : public Message {
public:
    explicit GeneralMessage(const char *text);
};

// "Library Error": error texts of the kernel and the shared subsystems.
class ErrorMessage : public Message {
public:
    explicit ErrorMessage(const char *text);
};

// A command keyword of the family named by its category.
class Keyword : public Message {
public:
    Keyword(const char *text, const char *category);
};

// "Library Commands": keywords of the kernel's commands and parameter readers.
class KeywordPlain : public Keyword {
public:
    explicit KeywordPlain(const char *text);
};

// "GRN Commands": keywords of the particle model's commands.
class ModelCommandKeyword : public Keyword {
public:
    explicit ModelCommandKeyword(const char *text);
};

// "GRN Errors".
class ModelErrorMessage : public Message {
public:
    explicit ModelErrorMessage(const char *text);
};

// "GRN General".
class ModelGeneralMessage : public Message {
public:
    explicit ModelGeneralMessage(const char *text);
};

// "DURV Errors".
class DurvErrorMessage : public Message {
public:
    explicit DurvErrorMessage(const char *text);
};

// "DURV General".
class DurvGeneralMessage : public Message {
public:
    explicit DurvGeneralMessage(const char *text);
};

// The catalogue of every registered text, in registration order.
class TextRegistry : public Registry {
public:
    static TextRegistry &Instance();
    const Message *At(std::uint32_t index) const { return static_cast<const Message *>(Registry::At(index)); }

private:
    TextRegistry() = default;
};

std::ostream &WriteMessage(std::ostream &stream, const Message &message);
std::ostream &operator<<(std::ostream &stream, const Message &message);

// The registered texts "On"/"Off" and "Yes"/"No".
const Message &OnOffText(bool flag);
const Message &YesNoText(bool flag);
