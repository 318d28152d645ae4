/*
 * Builds the elements of a range from command words and tests values against them. Registered
 * prototypes answer a fresh element when their keyword comes next, and that element's
 * ParseModifier is called repeatedly until it answers something other than ReadOk. Coordinate
 * intervals are kept as a centre and a half-width, id intervals as a low and a high end.
 */
#include "durv/RangeElement.h"

#include "kernel/Command.h"
#include "kernel/List.h"
#include "kernel/Message.h"

#include <cmath>
#include <vector>

namespace {

const KeywordPlain KwNot("not");
const KeywordPlain KwAny("any");
const KeywordPlain KwTolerance("tolerance");
const KeywordPlain KwX("x");
const KeywordPlain KwY("y");
const KeywordPlain KwZ("z");

// A static inside the function exists by the first registration, whatever the order in which other
// static objects are built.
std::vector<const RangeElement *> &Prototypes() {
    static std::vector<const RangeElement *> prototypes;
    return prototypes;
}

class RangeX : public RangeInterval {
public:
    int32_t TypeId() const override { return 2; }
    const char *Name() const override { return "X"; }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return MatchesKeyword(KwX, command, position) ? std::make_unique<RangeX>() : nullptr;
    }
    bool Contains(const Vector3D &p, ListNode *) const override { return Holds(p.x); }
};

class RangeY : public RangeInterval {
public:
    int32_t TypeId() const override { return 3; }
    const char *Name() const override { return "Y"; }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return MatchesKeyword(KwY, command, position) ? std::make_unique<RangeY>() : nullptr;
    }
    bool Contains(const Vector3D &p, ListNode *) const override { return Holds(p.y); }
};

class RangeZ : public RangeInterval {
public:
    int32_t TypeId() const override { return 4; }
    const char *Name() const override { return "Z"; }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override {
        return MatchesKeyword(KwZ, command, position) ? std::make_unique<RangeZ>() : nullptr;
    }
    bool Contains(const Vector3D &p, ListNode *) const override { return Holds(p.z); }
};

} // namespace

bool RangeElement::MatchesKeyword(const Message &keyword, Command &command, int &position) {
    int which = 0;
    const Message *const list[] = {&keyword, nullptr};
    return command.MatchKeywordList(list, &which, &position) == ReadOk;
}

int RangeElement::ParseModifier(Command &command, int &position) {
    static const Message *const modifiers[] = {&KwNot, &KwAny, nullptr};
    int which = 0;
    // Matches count from 1, so 1 is "not" and the other match is "any".
    if (const int code = command.MatchKeywordList(modifiers, &which, &position))
        return code;
    (which == 1 ? notFlag : anyFlag) = 1;
    return ReadOk;
}

// Below the high end the interval is stretched; otherwise it is moved with its width kept. With
// half-width 0.5 and high end 1, SetLow(2) gives centre 2.5; from low end 2, SetHigh(6) then gives
// centre 4 and half-width 2.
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

// Both ends belong to the interval.
bool RangeInterval::Holds(double value) const { return std::fabs(value - centre) <= halfWidth; }

int RangeInterval::ParseModifier(Command &command, int &position) {
    if (RangeElement::ParseModifier(command, position) == ReadOk)
        return ReadOk;
    static const Message *const own[] = {&KwTolerance, nullptr};
    int which = 0;
    if (command.MatchKeywordList(own, &which, &position) == ReadOk) {
        double t = 0.0;
        command.CheckParameters(command.GetReal(&t, &position), &position);
        halfWidth = std::fabs(t);
        widthGiven = 1;
        fromTo = 0;
        return ReadOk;
    }
    double a = 0.0;
    // A word that is no number is not an error here: it ends this element's modifiers, and the
    // next element may take it.
    if (const int code = command.GetReal(&a, &position))
        return code == ReadBadConversion ? ReadUnrecognized : code;
    double b = 0.0;
    if (command.GetReal(&b, &position) == ReadOk) {
        SetLow(a);
        SetHigh(b);
    } else {
        // A lone number moves the centre and leaves the half-width, so "x 5 tolerance 2" and "x
        // tolerance 2 5" both hold 3 to 7.
        centre = a;
        fromTo = 0;
    }
    return ReadOk;
}

// Takes the ends in either order: 7 and 3 give 3 to 7.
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
    // A single id is an interval of one; b is set again because a failed read may have changed it.
    if (command.GetInt(&b, &position) != ReadOk)
        b = a;
    Set(a, b);
    return ReadOk;
}

// Keeps the pointer alone, so the prototype must outlive all parsing.
void RegisterRangeElement(const RangeElement &prototype) { Prototypes().push_back(&prototype); }

int32_t RangeElementPrototypeCount() { return static_cast<int32_t>(Prototypes().size()); }

const RangeElement *RangeElementPrototype(int32_t index) {
    return index >= 0 && index < RangeElementPrototypeCount() ? Prototypes()[index] : nullptr;
}

void RegisterGenericRangeElements() {
    static const RangeX x;
    static const RangeY y;
    static const RangeZ z;
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterRangeElement(x);
    RegisterRangeElement(y);
    RegisterRangeElement(z);
}
