/*
 * Declares the tests a range is built from: axis intervals, solids, planes, other named ranges and
 * user functions. A registered prototype of each class parses a command line through Parse, which
 * returns a new element or null; ParseModifier then takes the words that follow. Range asks each
 * element's Contains for a verdict and applies the "not" and "any" flags itself, so an element
 * reports only its own plain test. Clone copies prototypes and stored elements, while Write and
 * Read carry the fields to files and other processes under the number that TypeId returns.
 */
#pragma once

#include "durv/ranges/RangeElement.h"
#include "kernel/core/String.h"
#include "kernel/file/RangeFields.h"
#include "kernel/maths/Plane.h"

// Only pointers to these two are used here, so the declarations are enough.
class Range;
class Symbol;

// The generic range elements other than the intervals' base classes.

// An interval on one coordinate (0 for x, 1 for y, 2 for z); Element is the final class, so
// that a copy keeps its type.
template <class Element, int Axis> class RangeAxisInterval : public RangeInterval {
public:
    // Needs each derived class to pass itself as Element, as RangeX does; with another class the
    // cast would treat the object as something it is not.
    std::unique_ptr<RangeElement> Clone() const override {
        return std::make_unique<Element>(static_cast<const Element &>(*this));
    }
    int ValueCount() const override { return 2; }
    void SetValueText(const String &text, int i) override { SetFromToText(text, i); }
    // Both ends count as inside, since Holds compares the distance from the centre with <=. The
    // object plays no part, only the one coordinate.
    bool Contains(const Vector3D &p, ListItem *) const override { return Holds(p.Component(Axis)); }
};

class RangeX : public RangeAxisInterval<RangeX, 0> {
public:
    // Range::Write puts this number before the element's fields, and NewRangeElement looks it up
    // to choose the class to read. It must differ from that of every other registered prototype,
    // and changing it makes existing files unreadable or read as another type.
    int32_t TypeId() const override { return 2; }
    const char *Name() const override { return "X"; }
    // Called on the shared prototype, hence const: the values read go into a new element. Null
    // makes the caller try the next prototype at the same position.
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override;
};

class RangeY : public RangeAxisInterval<RangeY, 1> {
public:
    int32_t TypeId() const override { return 3; }
    const char *Name() const override { return "Y"; }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override;
};

class RangeZ : public RangeAxisInterval<RangeZ, 2> {
public:
    int32_t TypeId() const override { return 4; }
    const char *Name() const override { return "Z"; }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override;
};

// A stored named range, used by its name; it follows the stored range's contents.
class RangeNamed : public RangeElement {
public:
    int32_t TypeId() const override { return 1; }
    const char *Name() const override;
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override;
    // The copy holds the same range pointer, so original and copy follow one stored range rather
    // than separate copies of its contents.
    std::unique_ptr<RangeElement> Clone() const override { return std::make_unique<RangeNamed>(*this); }
    bool Contains(const Vector3D &p, ListItem *object) const override;
    void Print(std::ostream &out, int indent) const override;
    void Write(RangeFieldWriter &out) const override;
    void Read(RangeFieldReader &in) override;
    // Called through Range::Relink, which passes the call on to each element in turn.
    void Relink() override;

    // May be null: Range::RefersTo skips such an element when it looks for self-reference.
    Range *range = nullptr;

private:
    int32_t savedIndex_ = 0;
    // Mutable so that const methods such as Name can change it.
    mutable String name_;
};

class RangeSphere : public RangeElement {
public:
    int32_t TypeId() const override { return 5; }
    const char *Name() const override { return "Sphere"; }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override;
    // The member-wise copy takes the flags of the base class along with the centre and radius.
    std::unique_ptr<RangeElement> Clone() const override { return std::make_unique<RangeSphere>(*this); }
    // Centre x, y, z and radius.
    int ValueCount() const override { return 4; }
    void SetValueText(const String &text, int i) override;
    bool Contains(const Vector3D &p, ListItem *) const override;
    // Range::Parse repeats this call until it returns a code other than ReadOk. An override may
    // therefore return ReadOk only after moving position past the words it took, or the loop would
    // not end.
    int ParseModifier(Command &command, int &position) override;
    void Print(std::ostream &out, int indent) const override;
    // No field lengths are stored, so Read must take the same fields in the same order and sizes.
    // A mismatch shifts everything that follows, including the next element's type id.
    void Write(RangeFieldWriter &out) const override;
    void Read(RangeFieldReader &in) override;

    Vector3D centre;
    double radius = 0.0;
};

// Unlike RangeSphere, this class and those after it leave ValueCount and SetValueText to the base
// class.
class RangeCylinder : public RangeElement {
public:
    int32_t TypeId() const override { return 7; }
    const char *Name() const override { return "Cylinder"; }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override;
    std::unique_ptr<RangeElement> Clone() const override { return std::make_unique<RangeCylinder>(*this); }
    bool Contains(const Vector3D &p, ListItem *) const override;
    int ParseModifier(Command &command, int &position) override;
    void Print(std::ostream &out, int indent) const override;
    void Write(RangeFieldWriter &out) const override;
    void Read(RangeFieldReader &in) override;

    Vector3D end1;
    Vector3D end2;
    double radius = 0.0;
};

class RangePlane : public RangeElement {
public:
    enum Mode : uint8_t { Above = 1, Below = 2, Within = 3 };

    int32_t TypeId() const override { return 9; }
    const char *Name() const override { return "Plane"; }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override;
    std::unique_ptr<RangeElement> Clone() const override { return std::make_unique<RangePlane>(*this); }
    bool Contains(const Vector3D &p, ListItem *) const override;
    int ParseModifier(Command &command, int &position) override;
    void Print(std::ostream &out, int indent) const override;
    void Write(RangeFieldWriter &out) const override;
    void Read(RangeFieldReader &in) override;
    // The caller must pass one of the Mode values, as nothing is checked here.
    void SetMode(uint8_t m) { mode = m; }

    // The side of a plane or line that a mode and distance accept: s is the signed distance.
    static bool SideHolds(uint8_t mode, double distance, double s);
    // "above", "below" or "distance" d into mode and distance; false, nothing read, for other words.
    static bool ParseSide(Command &command, int &position, uint8_t &mode, double &distance);
    // The side's listing line.
    static void PrintSide(std::ostream &out, int indent, uint8_t mode, double distance);

    // Kept as a plain byte rather than a Mode, which lets ParseSide fill it through its uint8_t
    // reference.
    uint8_t mode = Above;
    double distance = 0.0;
    Plane plane;
};

class RangeAnnulus : public RangeElement {
public:
    int32_t TypeId() const override { return 11; }
    const char *Name() const override { return "Annulus"; }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override;
    std::unique_ptr<RangeElement> Clone() const override { return std::make_unique<RangeAnnulus>(*this); }
    bool Contains(const Vector3D &p, ListItem *) const override;
    int ParseModifier(Command &command, int &position) override;
    void Print(std::ostream &out, int indent) const override;
    void Write(RangeFieldWriter &out) const override;
    void Read(RangeFieldReader &in) override;

    Vector3D centre;
    double inner = 0.0;
    double outer = 0.0;
    uint8_t twoComponents = 0;
};

// A user's range-element DURV function decides: it sees the object in callback argument 0 and the
// position in arguments 1 to 3; a value other than 0 accepts.
class RangeDurv : public RangeElement {
public:
    int32_t TypeId() const override { return 12; }
    const char *Name() const override;
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override;
    std::unique_ptr<RangeElement> Clone() const override { return std::make_unique<RangeDurv>(*this); }
    bool Contains(const Vector3D &p, ListItem *object) const override;
    void Print(std::ostream &out, int indent) const override;
    void Write(RangeFieldWriter &out) const override;
    void Read(RangeFieldReader &in) override;
    void Relink() override;

    // A plain pointer, null until set; clones of this element share the same Symbol.
    Symbol *function = nullptr;

private:
    int32_t savedIndex_ = 0;
    mutable String name_;
};
