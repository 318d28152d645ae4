/*
 * Takes the range words off a command line, builds elements from them and combines their verdicts
 * on an object. Each word is offered to the prototypes in registration order, and the element that
 * results then reads its own modifiers.
 */
#include "durv/Range.h"

#include "kernel/Command.h"
#include "kernel/Message.h"

namespace {

const KeywordPlain KwRange("range");

std::unique_ptr<RangeElement> ParseElement(Command &command, int &position) {
    for (int32_t i = 0; i < RangeElementPrototypeCount(); ++i)
        if (std::unique_ptr<RangeElement> element = RangeElementPrototype(i)->Parse(command, position))
            return element;
    return nullptr;
}

} // namespace

void Range::Parse(Command &command) {
    elements_.clear();
    const int start = command.FindKeyword(String(KwRange));
    if (start < 0)
        return;
    // Lifts the token limit so that the words after "range" can be read; the limit set at the end
    // hides them again.
    command.SetLimit(CommandData::DefaultTokenLimit);
    int position = start + 1;
    while (std::unique_ptr<RangeElement> element = ParseElement(command, position)) {
        while (element->ParseModifier(command, position) == ReadOk) {
        }
        elements_.push_back(std::move(element));
    }
    if (command.HasMore(position))
        command.CheckParameters(ReadUnrecognized, &position);
    command.SetLimit(start);
}

bool Range::Contains(const Vector3D &position, ListNode *object) const {
    if (object == nullptr || elements_.empty())
        return true;
    bool accepted = true;
    // Elements combine as "and", but one marked "any" that passes accepts at once, even after an
    // earlier element has failed.
    for (const std::unique_ptr<RangeElement> &element : elements_) {
        const bool passes = element->Contains(position, object) != (element->notFlag != 0);
        if (element->anyFlag && passes)
            return true;
        if (!passes)
            accepted = false;
    }
    return accepted;
}
