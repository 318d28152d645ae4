/*
 * Holds a view's number and name, each with a flag telling whether it counts, and turns such a key
 * into text, compares it, parses it from a command and streams it. The flags, not the values,
 * decide: a number 0 or an empty name is still given once its flag is set, so constructors and
 * setters write value and flag together.
 */
#include "graph/views/ViewKey.h"

#include "kernel/commands/Command.h"
#include "kernel/commands/ObjectIds.h"
#include "kernel/file/File.h"

ViewKey::ViewKey(std::int32_t number) : number_(number), hasNumber_(1) {}

ViewKey::ViewKey(const String &name) : name_(name), hasName_(1) {}

ViewKey::ViewKey(std::int32_t number, const String &name)
    : name_(name), number_(number), hasName_(1), hasNumber_(1) {}

void ViewKey::SetName(const String &name) {
    name_ = name;
    hasName_ = 1;
}

void ViewKey::SetNumber(std::int32_t number) {
    number_ = number;
    hasNumber_ = 1;
}

String ViewKey::Text() const {
    if (HasName() && HasNumber())
        return IntToString(number_) + "\\" + name_;
    if (HasName())
        return name_;
    return IntToString(HasNumber() ? number_ : 0);
}

// The key's own flags are tested because an unset part still holds a value: wanted number 0 must
// not match the key "stress", whose number_ is 0 by default.
bool ViewKey::Matches(const ViewKey &wanted) const {
    if (wanted.IsEmpty())
        return IsEmpty();
    const bool numberMatches = HasNumber() && number_ == wanted.number_;
    const bool nameMatches = HasName() && name_.Compare(wanted.name_) == 0;
    if (wanted.HasNumber() && wanted.HasName())
        return numberMatches && nameMatches;
    return wanted.HasNumber() ? numberMatches : nameMatches;
}

ViewKey ViewKey::Parse(Command &command) {
    const int start = command.Position();
    std::int32_t count = 0;
    // A negative number answers as a count of 1 without being consumed: it is no count here.
    if (command.ReadCount(&count) == ReadOk && command.Position() != start)
        return ViewKey(count);
    // Taken before Text reads the parameter, so an oversized number is reported at its start.
    const int at = command.Position();
    const String text = command.Text();
    const int slash = text.Find('\\');
    if (slash < 0)
        return ViewKey(text);
    // Read unsigned, a number past the largest id would wrap to a negative one.
    const std::uint32_t number = text.Substr(0, slash).ToUnsigned();
    if (number > std::uint32_t(LargestObjectId))
        command.CheckParameters(ReadBadConversion, &at);
    return ViewKey(std::int32_t(number), text.Substr(slash + 1, int(MaxParsedName)));
}

// Values go out even when their flags are off; Restore reads the same order.
void ViewKey::Save(File &stream) {
    WriteStringToStream(stream, name_);
    stream.WriteI32(number_);
    stream.WriteU8(hasName_);
    stream.WriteU8(hasNumber_);
}

void ViewKey::Restore(File &stream) {
    ReadStringFromStream(stream, name_);
    number_ = stream.ReadI32();
    hasName_ = stream.ReadU8();
    hasNumber_ = stream.ReadU8();
}
