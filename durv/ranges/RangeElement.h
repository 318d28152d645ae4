#pragma once

#include "kernel/maths/Vector3D.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>

class Command;
class File;
class RangeFieldReader;
class RangeFieldWriter;
class ListItem;
class Message;
class String;

// One test of a range: an object's position or property against the element's parameters. The
// "not" flag inverts the answer; an element with the "any" flag accepts alone. Elements belong to
// their range, which saves them as a list: per element its type id and its fields.
class RangeElement {
public:
    virtual ~RangeElement() = default;

    virtual int32_t TypeId() const = 0;
    virtual const char *Name() const = 0;
    // On a prototype: a new element when the token at the position is its keyword (the position
    // moves past it), else null.
    virtual std::unique_ptr<RangeElement> Parse(Command &command, int &position) const = 0;
    // A copy: flags and parameters. On a prototype, a new default element of its type.
    virtual std::unique_ptr<RangeElement> Clone() const = 0;
    // The test before "not" is applied; object may be null.
    virtual bool Contains(const Vector3D &position, ListItem *object) const = 0;
    // Consumes "not", "any" or one of the element's own groups and answers 0, else the reader code.
    virtual int ParseModifier(Command &command, int &position);
    // After the parse: whether the value the element's keyword must be followed by never came (an
    // interval's numbers, a group's name).
    virtual bool LacksValue() const { return false; }
    // The indentation, "Not ", "Any ", the name and a blank; elements continue the line.
    virtual void Print(std::ostream &out, int indent) const;
    // The two flag bytes, then the element's own fields, to the save file or the process channel.
    virtual void Write(RangeFieldWriter &out) const;
    virtual void Read(RangeFieldReader &in);
    // Turns saved list indices back into references, after every section was read.
    virtual void Relink() {}
    // The range dialog's numeric parameters: how many it shows, and setting the i-th from text.
    virtual int ValueCount() const { return 0; }
    virtual void SetValueText(const String &, int) {}

    uint8_t notFlag = 0;
    uint8_t anyFlag = 0;

protected:
    // True, with the position moved past it, when the token is the keyword.
    static bool MatchesKeyword(const Message &keyword, Command &command, int &position);
    // The word at the position matched against the keywords: its number from 1, or 0 when none
    // matches (nothing consumed).
    static int ChooseKeyword(Command &command, int &position, std::initializer_list<const Message *> words);
    // A real after a keyword; a missing or bad one raises the parameter error.
    static double ReadRealParameter(Command &command, int &position);
    // A field's line of the listing: the indentation + 2, the label and " = ".
    static std::ostream &FieldLine(std::ostream &out, int indent, const Message &label);
};

// A closed real interval: centre and half-width, given as one value (centre, default half-width
// 1e-6 in single precision), two values (from, to) or "tolerance".
class RangeInterval : public RangeElement {
public:
    int ParseModifier(Command &command, int &position) override;
    bool LacksValue() const override { return !valueRead_; }
    void Print(std::ostream &out, int indent) const override;
    void Write(RangeFieldWriter &out) const override;
    void Read(RangeFieldReader &in) override;
    double Low() const { return centre - halfWidth; }
    double High() const { return centre + halfWidth; }
    void SetCentre(double v);
    void SetHalfWidth(double t);
    void SetLow(double a);
    void SetHigh(double b);
    bool Holds(double value) const;
    // The dialog's "from" (0) and "to" (1): once both are given the interval runs between them,
    // in either order.
    void SetFromToText(const String &text, int i);

    double centre = 0.0;
    double halfWidth = static_cast<double>(1e-6f);
    uint8_t widthGiven = 0;
    uint8_t fromTo = 0;

private:
    bool valueRead_ = false;
};

// A closed integer interval given as one integer or two (in either order).
class RangeIdInterval : public RangeElement {
public:
    int ParseModifier(Command &command, int &position) override;
    bool LacksValue() const override { return !valueRead_; }
    void Print(std::ostream &out, int indent) const override;
    void Write(RangeFieldWriter &out) const override;
    void Read(RangeFieldReader &in) override;
    void Set(int32_t a, int32_t b);
    bool Holds(int32_t value) const { return low <= value && value <= high; }

    int32_t low = 0;
    int32_t high = 0;

private:
    bool valueRead_ = false;
};

// The prototypes in registration order: the order in which a range tries them.
void RegisterRangeElement(const RangeElement &prototype);
int32_t RangeElementPrototypeCount();
const RangeElement *RangeElementPrototype(int32_t index);
// A new default element of that type id; null for an unknown one.
std::unique_ptr<RangeElement> NewRangeElement(int32_t typeId);
// X, Y, named range, annulus, Z, the three shapes and DURV function, in this order; the shapes are
// the sphere, cylinder and plane in three dimensions, the circle, segment and line in two. Only the
// first call registers.
void RegisterGenericRangeElements(const RangeElement &sphere, const RangeElement &cylinder,
                                  const RangeElement &plane);
void RegisterGenericRangeElements();
