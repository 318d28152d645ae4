/*
 * Holds what the range elements share: keyword and number reading, the "not" and "any" flags, real
 * and integer intervals, and the list of prototypes. Registered prototypes serve twice, for
 * parsing a command line and, found by type id, as the source of clones to read saved fields into.
 * An interval lives as a centre and half-width; its setters convert from end points, and its two
 * flags record how it was given so that Print can list it the same way. Derived classes call the
 * base method first in Print, Write, Read and ParseModifier.
 */
#include "durv/ranges/RangeElement.h"

#include "kernel/commands/Command.h"
#include "kernel/core/List.h"
#include "kernel/core/Message.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "kernel/core/String.h"
#include "kernel/file/File.h"
#include "kernel/file/RangeFields.h"

namespace {

const KeywordPlain KwNot("not");
const KeywordPlain KwAny("any");
const KeywordPlain KwTolerance("tolerance");
const GeneralMessage NotText("Not ");
const GeneralMessage AnyText("Any ");
const GeneralMessage FromTo("From %1 to %2");
const GeneralMessage ToleranceText("Tolerance");

// Built on first use, so registration works at any time, static initialisation included.
std::vector<const RangeElement *> &Prototypes() {
    static std::vector<const RangeElement *> prototypes;
    return prototypes;
}

} // namespace

bool RangeElement::MatchesKeyword(const Message &keyword, Command &command, int &position) {
    int which = 0;
    const Message *const list[] = {&keyword, nullptr};
    return command.MatchKeywordList(list, &which, &position) == ReadOk;
}

int RangeElement::ChooseKeyword(Command &command, int &position,
                                std::initializer_list<const Message *> words) {
    std::vector<const Message *> list(words);
    // The list is passed as a bare pointer without a length, so a null has to end it.
    list.push_back(nullptr);
    int which = 0;
    // Positions count from 1, which leaves 0 free to mean that no word matched: the second of
    // three words gives 2.
    return command.MatchKeywordList(list.data(), &which, &position) == ReadOk ? which : 0;
}

double RangeElement::ReadRealParameter(Command &command, int &position) {
    double v = 0.0;
    // The position goes by address, so the check sees it as GetReal left it.
    command.CheckParameters(command.GetReal(&v, &position), &position);
    return v;
}

std::ostream &RangeElement::FieldLine(std::ostream &out, int indent, const Message &label) {
    // Field lines stand two deeper than the element's own line: 4 for an element listed at 2.
    return out << String(' ', unsigned(indent + 2)).Text() << label.Text() << " = ";
}

int RangeElement::ParseModifier(Command &command, int &position) {
    static const Message *const modifiers[] = {&KwNot, &KwAny, nullptr};
    int which = 0;
    // ReadOk is 0, so the return is taken only when neither word matched. The flags are set, not
    // toggled, so "not not" means the same as "not".
    if (const int code = command.MatchKeywordList(modifiers, &which, &position))
        return code;
    (which == 1 ? notFlag : anyFlag) = 1;
    return ReadOk;
}

// Keeps the upper end if it can, otherwise moves the whole interval up with its width unchanged.
// From 0 to 10, a low of 4 gives centre 7 and half-width 3; a low of 12 gives centre 17 and
// half-width 5, that is 12 to 22.
void RangeInterval::SetLow(double a) {
    const double high = High();
    if (a < high) {
        centre = 0.5 * (a + high);
        halfWidth = 0.5 * (high - a);
    } else {
        centre = a + halfWidth;
    }
    widthGiven = fromTo = 1;
}

// The mirror of SetLow. From 0 to 10, a high of 4 gives 0 to 4, while a high of -6 lies below the
// lower end and gives -16 to -6.
void RangeInterval::SetHigh(double b) {
    const double low = Low();
    if (b > low) {
        centre = 0.5 * (low + b);
        halfWidth = 0.5 * (b - low);
    } else {
        centre = b - halfWidth;
    }
    widthGiven = fromTo = 1;
}

void RangeInterval::SetCentre(double v) {
    centre = v;
    fromTo = 0;
}

void RangeInterval::SetHalfWidth(double t) {
    // The sign is dropped because Holds would accept nothing with a negative half-width.
    halfWidth = std::fabs(t);
    widthGiven = 1;
    fromTo = 0;
}

// Until both ends are in, centre and halfWidth serve as temporary storage for "from" and "to".
// Starting with both flags clear, "10" for i = 0 and "20" for i = 1 end as centre 15 and
// half-width 5, and either may come first. Text that is not a number counts as 0.
void RangeInterval::SetFromToText(const String &text, int i) {
    const double v = std::strtod(text.Text(), nullptr);
    if (i == 0) {
        centre = v;
        widthGiven = 1;
    } else {
        halfWidth = v;
        fromTo = 1;
    }
    if (widthGiven && fromTo) {
        const double from = centre;
        const double to = halfWidth;
        centre = 0.5 * (from + to);
        halfWidth = 0.5 * std::fabs(from - to);
    }
}

// With half-width 0 only the exact centre passes. A NaN fails, since its comparison is false.
bool RangeInterval::Holds(double value) const { return std::fabs(value - centre) <= halfWidth; }

int RangeInterval::ParseModifier(Command &command, int &position) {
    if (RangeElement::ParseModifier(command, position) == ReadOk)
        return ReadOk;
    static const Message *const own[] = {&KwTolerance, nullptr};
    int which = 0;
    if (command.MatchKeywordList(own, &which, &position) == ReadOk) {
        double t = 0.0;
        // Once "tolerance" is read a number must follow, so a failure here goes to the error check
        // instead of ending the modifiers quietly.
        command.CheckParameters(command.GetReal(&t, &position), &position);
        SetHalfWidth(t);
        valueRead_ = true;
        return ReadOk;
    }
    double a = 0.0;
    // A word that is not a number is no error at this point: it may start the next element, so it
    // is reported as merely not recognised.
    if (const int code = command.GetReal(&a, &position))
        return code == ReadBadConversion ? ReadUnrecognized : code;
    double b = 0.0;
    if (command.GetReal(&b, &position) == ReadOk) {
        // From centre 0 and half-width 0, "10 20" first moves the centre to 10, then widens to
        // centre 15 and half-width 5.
        SetLow(a);
        SetHigh(b);
    } else {
        // A lone number leaves the half-width alone, so a tolerance given before it still holds.
        SetCentre(a);
    }
    valueRead_ = true;
    return ReadOk;
}

// Sorts the ends, so low <= high holds after it: 9 and 4 give 4 to 9.
void RangeIdInterval::Set(int32_t a, int32_t b) {
    low = b < a ? b : a;
    high = b < a ? a : b;
}

int RangeIdInterval::ParseModifier(Command &command, int &position) {
    if (RangeElement::ParseModifier(command, position) == ReadOk)
        return ReadOk;
    int32_t a = 0;
    if (const int code = command.GetInt(&a, &position))
        return code == ReadBadConversion ? ReadUnrecognized : code;
    int32_t b = a;
    // A single number means an interval of one value. Resetting b keeps 7 as 7 to 7 whatever the
    // failed read left in it.
    if (command.GetInt(&b, &position) != ReadOk)
        b = a;
    Set(a, b);
    valueRead_ = true;
    return ReadOk;
}

// Only the address is kept, so the prototype must live as long as ranges are parsed or read.
void RegisterRangeElement(const RangeElement &prototype) { Prototypes().push_back(&prototype); }

int32_t RangeElementPrototypeCount() { return static_cast<int32_t>(Prototypes().size()); }

const RangeElement *RangeElementPrototype(int32_t index) {
    return index >= 0 && index < RangeElementPrototypeCount() ? Prototypes()[index] : nullptr;
}

// The clone starts with the prototype's field values, which Read then replaces. If two prototypes
// share an id, the one registered first is used.
std::unique_ptr<RangeElement> NewRangeElement(int32_t typeId) {
    for (const RangeElement *prototype : Prototypes())
        if (prototype->TypeId() == typeId)
            return prototype->Clone();
    return nullptr;
}

void RangeElement::Print(std::ostream &out, int indent) const {
    // Leaves the line open after the name and a space; the derived Print adds its values and ends
    // it.
    out << String(' ', unsigned(indent)).Text() << (notFlag ? NotText.Text() : "")
        << (anyFlag ? AnyText.Text() : "") << Name() << ' ';
}

void RangeElement::Write(RangeFieldWriter &out) const {
    // These two bytes, with the four of the type id, make up the minimum of 6 per element that
    // Range::Read checks the count against.
    out.U8(notFlag);
    out.U8(anyFlag);
}

void RangeElement::Read(RangeFieldReader &in) {
    notFlag = in.U8();
    anyFlag = in.U8();
}

void RangeInterval::Print(std::ostream &out, int indent) const {
    RangeElement::Print(out, indent);
    if (fromTo) {
        out << FormatMessageArgs(FromTo.Text(), RealToString(Low()).Text(), RealToString(High()).Text())
                   .Text()
            << std::endl;
        return;
    }
    out << centre << std::endl;
    // The tolerance is listed only if one was given, so a bare centre stays on one line.
    if (widthGiven)
        out << String(' ', unsigned(indent + 2)).Text() << ToleranceText.Text() << " = " << halfWidth
            << std::endl;
}

void RangeInterval::Write(RangeFieldWriter &out) const {
    RangeElement::Write(out);
    out.F64(centre);
    out.F64(halfWidth);
    out.U8(widthGiven);
    out.U8(fromTo);
}

void RangeInterval::Read(RangeFieldReader &in) {
    RangeElement::Read(in);
    centre = in.F64();
    halfWidth = in.F64();
    widthGiven = in.U8();
    fromTo = in.U8();
}

void RangeIdInterval::Print(std::ostream &out, int indent) const {
    RangeElement::Print(out, indent);
    if (low == high)
        out << low << std::endl;
    else
        out << FormatMessageArgs(FromTo.Text(), IntToString(low).Text(), IntToString(high).Text()).Text()
            << std::endl;
}

void RangeIdInterval::Write(RangeFieldWriter &out) const {
    RangeElement::Write(out);
    // The high end goes first, and Read takes it in that order; swapping one side alone would turn
    // 4 to 9 into low 9 and high 4.
    out.I32(high);
    out.I32(low);
}

void RangeIdInterval::Read(RangeFieldReader &in) {
    RangeElement::Read(in);
    high = in.I32();
    low = in.I32();
}
