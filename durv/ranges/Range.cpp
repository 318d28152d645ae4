/*
 * Turns the words after "range" into a list of elements and combines their verdicts on an object.
 * Parse lets the prototypes take words in turn, checks that none are left over or missing, and
 * only then names and stores the range. Contains works on the finished list. Files and process
 * channels share Write and Read and differ only in the field writer or reader handed to them.
 */
#include "durv/ranges/Range.h"

#include "durv/ranges/GenericRangeElements.h"
#include "durv/ranges/NamedRanges.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "kernel/file/RangeFields.h"

namespace {

const KeywordPlain KwRange("range");
const KeywordPlain KwName("name");
const ErrorMessage UnknownElementType("Unknown range element type %1");

// Named ranges can only refer to ranges stored before them, so a chain is never longer than the
// list; the bound guards against a damaged file.
constexpr int MaxNesting = 10000;

// The first prototype that accepts the words wins, so registration order decides between elements
// whose keywords could both match.
std::unique_ptr<RangeElement> ParseElement(Command &command, int &position) {
    for (int32_t i = 0; i < RangeElementPrototypeCount(); ++i)
        if (std::unique_ptr<RangeElement> element = RangeElementPrototype(i)->Parse(command, position))
            return element;
    return nullptr;
}

} // namespace

Range &Range::operator=(const Range &other) {
    if (this == &other)
        return *this;
    // The copies are made before the old elements are dropped, so a Clone that throws leaves this
    // range unchanged.
    std::vector<std::unique_ptr<RangeElement>> copies;
    for (const std::unique_ptr<RangeElement> &element : other.elements_)
        copies.push_back(element->Clone());
    elements_ = std::move(copies);
    name_ = other.name_;
    return *this;
}

RangeElement *Range::ElementAt(int32_t i) const {
    return i >= 0 && i < Count() ? elements_[std::size_t(i)].get() : nullptr;
}

void Range::RemoveAt(int32_t i) {
    if (i >= 0 && i < Count())
        elements_.erase(elements_.begin() + i);
}

void Range::Parse(Command &command) {
    // Cleared even when the line has no "range", which leaves an empty range that accepts
    // everything.
    elements_.clear();
    const int start = command.FindKeyword(String(KwRange));
    if (start < 0)
        return;
    // Opens up the words beyond any earlier limit, so that the whole range part can be read.
    command.SetLimit(CommandData::DefaultTokenLimit);
    int position = start + 1;
    String pending;
    // Where the first element that lacks its value ended.
    int lacking = -1;
    for (;;) {
        // Looked for between elements, so "name" may stand before, after or among them. If it
        // occurs twice, the later text replaces the earlier.
        if (command.HasMore(position) && String(KwName).CompareAbbrev(command.Token(position)) == 0) {
            ++position;
            pending = command.Text(&position);
            continue;
        }
        std::unique_ptr<RangeElement> element = ParseElement(command, position);
        if (!element)
            break;
        // Modifiers come in any order and number, so "10 tolerance 2" takes two passes: the value,
        // then the tolerance.
        while (element->ParseModifier(command, position) == ReadOk) {
        }
        // Only the first such place is kept, so the error points at the earliest gap in the line.
        if (lacking < 0 && element->LacksValue())
            lacking = position;
        elements_.push_back(std::move(element));
    }
    // Must be asked before the limit drops back to the "range" word, which hides the words in
    // question.
    const bool leftover = command.HasMore(position);
    command.SetLimit(start);
    // A line refused for its words keeps the stored range as it was. A word that is neither the
    // value nor an element is unrecognised; a value left out, missing.
    if (leftover)
        command.CheckParameters(ReadUnrecognized, &position);
    if (lacking >= 0)
        command.CheckParameters(ReadMissing, &lacking);
    if (!pending.IsEmpty()) {
        name_ = pending;
        NamedRanges::Store(*this);
    }
}

void Range::Refuse(Command &command) {
    int at = command.FindKeyword(String(KwRange));
    if (at >= 0)
        command.CheckParameters(ReadUnrecognized, &at);
}

bool Range::Contains(const Vector3D &position, ListItem *object) const {
    if (object == nullptr || elements_.empty())
        return true;
    bool accepted = true;
    for (const std::unique_ptr<RangeElement> &element : elements_) {
        // The comparison inverts the verdict when "not" is set: true != true gives false.
        const bool passes = element->Contains(position, object) != (element->notFlag != 0);
        // One passing "any" element accepts at once, whatever failed before it. With X failing and
        // a later "any" sphere passing, the result is true. An "any" element that fails counts as
        // a failure like the rest, so without a passing "any" all elements must pass.
        if (element->anyFlag && passes)
            return true;
        if (!passes)
            accepted = false;
    }
    return accepted;
}

bool Range::RefersTo(const String &name, int depth) const {
    // Too deep a chain is reported as a reference, so NoSelfReference is false and Store refuses
    // the range.
    if (depth > MaxNesting)
        return true;
    for (const std::unique_ptr<RangeElement> &element : elements_) {
        const auto *named = dynamic_cast<const RangeNamed *>(element.get());
        if (!named || !named->range)
            continue;
        // Compares names, not addresses, because the range being checked is usually a separate
        // object from the stored one of that name.
        if (named->range->Name().Compare(name) == 0 || named->range->RefersTo(name, depth + 1))
            return true;
    }
    return false;
}

bool Range::NoSelfReference() const { return name_.IsEmpty() || !RefersTo(name_, 0); }

void Range::Print(std::ostream &out) const {
    for (const std::unique_ptr<RangeElement> &element : elements_)
        element->Print(out, 2);
}

void Range::Write(RangeFieldWriter &out) const {
    out.Text(name_);
    out.I32(Count());
    for (const std::unique_ptr<RangeElement> &element : elements_) {
        // The id is written here rather than by the element, since Read needs it to create the
        // right class before the element can read its own fields.
        out.I32(element->TypeId());
        element->Write(out);
    }
}

void Range::Read(RangeFieldReader &in) {
    elements_.clear();
    name_ = in.Text();
    const int32_t count = in.I32();
    // Each element takes at least its type id and two flag bytes.
    in.CheckCount(count, 6);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t typeId = in.I32();
        std::unique_ptr<RangeElement> element = NewRangeElement(typeId);
        // The fields of an unknown type have no known length, so reading cannot skip them and go
        // on. Elements read before this point stay in the range.
        if (!element)
            throw TVRExcept(FormatMessageArgs(UnknownElementType.Text(), IntToString(typeId).Text()));
        element->Read(in);
        elements_.push_back(std::move(element));
    }
}

void Range::Save(File &stream) const {
    FileFieldWriter out(stream);
    Write(out);
}

void Range::Restore(File &stream) {
    FileFieldReader in(stream);
    Read(in);
}

void Range::Send(int32_t process) const {
    ChannelFieldWriter out(process);
    Write(out);
}

void Range::Receive(int32_t process) {
    ChannelFieldReader in(process);
    Read(in);
}

void Range::Relink() {
    for (const std::unique_ptr<RangeElement> &element : elements_)
        element->Relink();
}
