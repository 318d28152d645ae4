/*
 * Gives each program text a category and enters it in one shared registry as it is constructed.
 * Most of the classes differ only in the category they pass down, and printing a message writes
 * the text it holds at that moment.
 */
#include "kernel/core/Message.h"

#include <cstring>
#include <ostream>

// The text is held as a pointer and not copied, so the caller's string must outlive the message,
// as a literal does.
Message::Message(const char *text, const char *category) : text_(text), category_(category) {
    TextRegistry::Instance().Add(this);
}

int Message::Length() const { return static_cast<int>(std::strlen(text_)); }

GeneralMessage::GeneralMessage(const char *text) : Message(text, "Library General") {}

ErrorMessage::ErrorMessage(const char *text) : Message(text, "Library Error") {}

Keyword::Keyword(const char *text, const char *category) : Message(text, category) {}

KeywordPlain::KeywordPlain(const char *text) : Keyword(text, "Library Commands") {}

ModelCommandKeyword::ModelCommandKeyword(const char *text) : Keyword(text, "GRN Commands") {}

ModelErrorMessage::ModelErrorMessage(const char *text) : Message(text, "GRN Errors") {}

ModelGeneralMessage::ModelGeneralMessage(const char *text) : Message(text, "GRN General") {}

DurvErrorMessage::DurvErrorMessage(const char *text) : Message(text, "DURV Errors") {}

DurvGeneralMessage::DurvGeneralMessage(const char *text) : Message(text, "DURV General") {}

TextRegistry &TextRegistry::Instance() {
    // Built by the first call, so static messages of any file can register. It is complete before
    // that message is, and is therefore destroyed after it.
    static TextRegistry registry;
    return registry;
}

std::ostream &WriteMessage(std::ostream &stream, const Message &message) { return stream << message.Text(); }

std::ostream &operator<<(std::ostream &stream, const Message &message) {
    return WriteMessage(stream, message);
}

namespace {
const GeneralMessage OnText("On");
const GeneralMessage OffText("Off");
const GeneralMessage YesText("Yes");
const GeneralMessage NoText("No");
} // namespace

const Message &OnOffText(bool flag) { return flag ? OnText : OffText; }

const Message &YesNoText(bool flag) { return flag ? YesText : NoText; }
