/*
 * Implements the elements a range is built from: coordinates, named ranges, sphere, cylinder,
 * plane, annulus and DURV functions. Prototypes are registered at the end; a prototype's Parse
 * returns a new element when the command fits and null when it does not, and ParseModifier then
 * fills in the details. Contains decides whether a point lies inside. Write and Read must handle
 * the same fields in the same order. References to ranges and symbols travel by name on a channel
 * but by number otherwise, and then stay unresolved until Relink.
 */
#include "durv/ranges/GenericRangeElements.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "durv/language/DurvStatement.h"
#include "durv/ranges/NamedRanges.h"
#include "durv/ranges/Range.h"
#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/Symbol.h"
#include "kernel/commands/Command.h"
#include "kernel/core/List.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"

namespace {

const KeywordPlain KwX("x");
const KeywordPlain KwY("y");
const KeywordPlain KwZ("z");
const KeywordPlain KwSphere("sphere");
const KeywordPlain KwCylinder("cylinder");
const KeywordPlain KwPlane("plane");
const KeywordPlain KwAnnulus("annulus");
const KeywordPlain KwDurv("durv");
// Center and radius serve both sphere and annulus, and radius the cylinder too; the annulus reads
// two numbers after it where the others read one.
const KeywordPlain KwCenter("center");
const KeywordPlain KwRadius("radius");
const KeywordPlain KwEnd1("end1");
const KeywordPlain KwEnd2("end2");
const KeywordPlain KwAbove("above");
const KeywordPlain KwBelow("below");
const KeywordPlain KwDistance("distance");

const GeneralMessage NamedRangeName("Named Range");
const GeneralMessage RangeNameText("Range '%1'");
const GeneralMessage DurvFunctionName("%1 (DURV function)");
const GeneralMessage CenterText("Center");
const GeneralMessage RadiusText("Radius");
const GeneralMessage End1Text("End1");
const GeneralMessage End2Text("End2");
const GeneralMessage AboveText("Above");
const GeneralMessage BelowText("Below");
const GeneralMessage DistanceText("Distance");
const GeneralMessage FromTo("From %1 to %2");
const ErrorMessage NoSuchSymbol("DURV symbol %1 does not exist");
const ErrorMessage NotAFunction("DURV symbol %1 is not a function");
const ErrorMessage NotRangeFunction("DURV symbol %1 is not a range element function");
// Used when an element arrives over a channel: the name comes from the sender, so the message says
// on which processor the lookup failed.
const ErrorMessage NoSuchSymbolThere("DURV symbol %1 does not exist on processor %2");
const ErrorMessage NotAFunctionThere("DURV symbol %1 is not a function on processor %2");

// Leaves position behind the numbers for the next modifier, since both calls get its address.
Vector3D ReadVector(Command &command, int &position) {
    double v[3];
    command.CheckParameters(command.GetVec3(v, &position), &position);
    return Vector3D(v[0], v[1], v[2]);
}

void WriteVector(RangeFieldWriter &out, const Vector3D &v) {
    out.F64(v.x);
    out.F64(v.y);
    out.F64(v.z);
}

Vector3D ReadVector(RangeFieldReader &in) {
    // Read into locals one at a time, because C++ does not fix the order in which constructor
    // arguments are evaluated; reading inside the call could swap the components.
    const double x = in.F64();
    const double y = in.F64();
    const double z = in.F64();
    return Vector3D(x, y, z);
}

} // namespace

// Null tells the caller that the command does not start this element, so it is not an error. The
// other keyword elements answer in the same way.
std::unique_ptr<RangeElement> RangeX::Parse(Command &command, int &position) const {
    return MatchesKeyword(KwX, command, position) ? std::make_unique<RangeX>() : nullptr;
}

std::unique_ptr<RangeElement> RangeY::Parse(Command &command, int &position) const {
    return MatchesKeyword(KwY, command, position) ? std::make_unique<RangeY>() : nullptr;
}

std::unique_ptr<RangeElement> RangeZ::Parse(Command &command, int &position) const {
    return MatchesKeyword(KwZ, command, position) ? std::make_unique<RangeZ>() : nullptr;
}

const char *RangeNamed::Name() const {
    // The text is kept in the member because a pointer into a local String would dangle after the
    // return. Each call replaces it, so an earlier pointer should not be held. Without a range, or
    // with an unnamed one, the general text is used.
    name_ = range && !range->Name().IsEmpty() ? FormatMessageArgs(RangeNameText.Text(), range->Name().Text())
                                              : String(NamedRangeName);
    return name_.Text();
}

// There is no keyword here: the token itself has to be the name of a stored range.
std::unique_ptr<RangeElement> RangeNamed::Parse(Command &command, int &position) const {
    if (!command.HasMore(position))
        return nullptr;
    Range *stored = NamedRanges::Find(command.Token(position));
    if (!stored)
        return nullptr;
    // Moved only after a match, so a failed attempt leaves the token for other elements.
    ++position;
    auto element = std::make_unique<RangeNamed>();
    // The element points at the stored range and makes no copy, so Contains asks the stored range
    // itself.
    element->range = stored;
    return element;
}

bool RangeNamed::Contains(const Vector3D &p, ListItem *object) const {
    // An element without a range restricts nothing and accepts every point.
    return !range || range->Contains(p, object);
}

void RangeNamed::Print(std::ostream &out, int indent) const {
    RangeElement::Print(out, indent);
    out << std::endl;
}

void RangeNamed::Write(RangeFieldWriter &out) const {
    RangeElement::Write(out);
    // On a channel the receiver looks the name up among its own ranges; otherwise the position in
    // the list is written and Relink turns it back into a pointer.
    if (out.ToChannel())
        out.Text(range ? range->Name() : String());
    else
        out.I32(NamedRanges::IndexOf(range));
}

void RangeNamed::Read(RangeFieldReader &in) {
    RangeElement::Read(in);
    // Cleared first, so no old pointer survives the read. In the numbered case the element accepts
    // every point until Relink has run.
    range = nullptr;
    if (in.FromChannel())
        range = NamedRanges::Find(in.Text());
    else
        savedIndex_ = in.I32();
}

// Must run after the named ranges have been loaded. The saved number is one above the index At
// takes: 3 is looked up as 2.
void RangeNamed::Relink() { range = NamedRanges::At(savedIndex_ - 1); }

std::unique_ptr<RangeElement> RangeSphere::Parse(Command &command, int &position) const {
    return MatchesKeyword(KwSphere, command, position) ? std::make_unique<RangeSphere>() : nullptr;
}

// The surface belongs to the sphere, and a negative radius contains no point.
bool RangeSphere::Contains(const Vector3D &p, ListItem *) const { return (p - centre).Length() <= radius; }

// Values 0 to 2 are the components of the centre and 3 is the radius; other indices are ignored.
// Text without a leading number gives 0.
void RangeSphere::SetValueText(const String &text, int i) {
    const double v = std::strtod(text.Text(), nullptr);
    if (i == 3)
        radius = v;
    else if (i >= 0 && i < 3)
        centre.Component(i) = v;
}

int RangeSphere::ParseModifier(Command &command, int &position) {
    // The base class gets the first chance, so modifiers common to all elements work here too;
    // only what it does not accept is compared with the keywords below.
    if (RangeElement::ParseModifier(command, position) == ReadOk)
        return ReadOk;
    // The result is the keyword's place in the list, counted from 1, so the list and the case
    // numbers have to be changed together.
    switch (ChooseKeyword(command, position, {&KwCenter, &KwRadius})) {
    case 1:
        centre = ReadVector(command, position);
        return ReadOk;
    case 2:
        radius = ReadRealParameter(command, position);
        return ReadOk;
    default:
        return ReadUnrecognized;
    }
}

void RangeSphere::Print(std::ostream &out, int indent) const {
    RangeElement::Print(out, indent);
    out << std::endl;
    WriteTriple(FieldLine(out, indent, CenterText), centre) << std::endl;
    FieldLine(out, indent, RadiusText) << radius << std::endl;
}

void RangeSphere::Write(RangeFieldWriter &out) const {
    RangeElement::Write(out);
    WriteVector(out, centre);
    out.F64(radius);
}

// Mirrors Write: base fields, centre, radius. A change to one without the other would shift all
// fields that follow.
void RangeSphere::Read(RangeFieldReader &in) {
    RangeElement::Read(in);
    centre = ReadVector(in);
    radius = in.F64();
}

std::unique_ptr<RangeElement> RangeCylinder::Parse(Command &command, int &position) const {
    return MatchesKeyword(KwCylinder, command, position) ? std::make_unique<RangeCylinder>() : nullptr;
}

// Projects the point onto the axis and measures its distance from there. With ends (0,0,0) and
// (0,0,10), the point (3,4,5) gives s = 5 and a distance of 5, so it is inside for a radius of 5
// or more.
bool RangeCylinder::Contains(const Vector3D &p, ListItem *) const {
    const Vector3D axis = end2 - end1;
    const double length = axis.Length();
    const Vector3D u = Vector3D::Unit(axis);
    const double s = u.Dot(p) - u.Dot(end1);
    // Points beyond either end are outside; the end faces themselves still count as inside.
    if (s < 0.0 || s > length)
        return false;
    return (p - (end1 + s * u)).Length() <= radius;
}

int RangeCylinder::ParseModifier(Command &command, int &position) {
    if (RangeElement::ParseModifier(command, position) == ReadOk)
        return ReadOk;
    // Each call reads one modifier, so the ends and the radius can be given in any order, and a
    // repeated one replaces the earlier value.
    switch (ChooseKeyword(command, position, {&KwEnd1, &KwEnd2, &KwRadius})) {
    case 1:
        end1 = ReadVector(command, position);
        return ReadOk;
    case 2:
        end2 = ReadVector(command, position);
        return ReadOk;
    case 3:
        radius = ReadRealParameter(command, position);
        return ReadOk;
    default:
        return ReadUnrecognized;
    }
}

void RangeCylinder::Print(std::ostream &out, int indent) const {
    RangeElement::Print(out, indent);
    out << std::endl;
    WriteTriple(FieldLine(out, indent, End1Text), end1) << std::endl;
    WriteTriple(FieldLine(out, indent, End2Text), end2) << std::endl;
    FieldLine(out, indent, RadiusText) << radius << std::endl;
}

void RangeCylinder::Write(RangeFieldWriter &out) const {
    RangeElement::Write(out);
    WriteVector(out, end1);
    WriteVector(out, end2);
    out.F64(radius);
}

// The two ends must be read in the order written, or the axis would be reversed.
void RangeCylinder::Read(RangeFieldReader &in) {
    RangeElement::Read(in);
    end1 = ReadVector(in);
    end2 = ReadVector(in);
    radius = in.F64();
}

std::unique_ptr<RangeElement> RangePlane::Parse(Command &command, int &position) const {
    return MatchesKeyword(KwPlane, command, position) ? std::make_unique<RangePlane>() : nullptr;
}

// Tests a signed distance s from the plane. Points on the plane satisfy both above and below, and
// the distance mode accepts both sides: with distance 2, s = -2 holds and s = 2.5 does not. An
// unknown mode accepts nothing.
bool RangePlane::SideHolds(uint8_t mode, double distance, double s) {
    switch (mode) {
    case Above:
        return s >= 0.0;
    case Below:
        return s <= 0.0;
    case Within:
        return std::fabs(s) <= distance;
    default:
        return false;
    }
}

// Only the distance keyword takes a number; above and below leave the stored distance as it was,
// and it is then not used by SideHolds.
bool RangePlane::ParseSide(Command &command, int &position, uint8_t &mode, double &distance) {
    switch (ChooseKeyword(command, position, {&KwAbove, &KwBelow, &KwDistance})) {
    case 1:
        mode = Above;
        return true;
    case 2:
        mode = Below;
        return true;
    case 3:
        mode = Within;
        distance = ReadRealParameter(command, position);
        return true;
    default:
        return false;
    }
}

void RangePlane::PrintSide(std::ostream &out, int indent, uint8_t mode, double distance) {
    out << String(' ', unsigned(indent + 2)).Text();
    if (mode == Above)
        out << AboveText.Text() << std::endl;
    else if (mode == Below)
        out << BelowText.Text() << std::endl;
    else
        out << DistanceText.Text() << " = " << distance << std::endl;
}

bool RangePlane::Contains(const Vector3D &p, ListItem *) const {
    // The normal's product with the point less the offset is the signed value: normal (0,0,1),
    // offset 2 and z = 5 give 3, which is above.
    return SideHolds(mode, distance, plane.Normal().Dot(p) - plane.Offset());
}

int RangePlane::ParseModifier(Command &command, int &position) {
    if (RangeElement::ParseModifier(command, position) == ReadOk)
        return ReadOk;
    // The plane's own keywords come before the side keywords, so a word known to both would be
    // taken by the plane.
    if (plane.ReadKeyword(command, position) == ReadOk)
        return ReadOk;
    return ParseSide(command, position, mode, distance) ? ReadOk : ReadUnrecognized;
}

void RangePlane::Print(std::ostream &out, int indent) const {
    RangeElement::Print(out, indent);
    out << std::endl;
    plane.Print(out, indent + 2);
    PrintSide(out, indent, mode, distance);
}

void RangePlane::Write(RangeFieldWriter &out) const {
    RangeElement::Write(out);
    plane.Write(out);
    // The distance is written in every mode, which keeps the record the same length, and the mode
    // follows it as one byte.
    out.F64(distance);
    out.U8(mode);
}

void RangePlane::Read(RangeFieldReader &in) {
    RangeElement::Read(in);
    plane.Read(in);
    distance = in.F64();
    mode = in.U8();
}

std::unique_ptr<RangeElement> RangeAnnulus::Parse(Command &command, int &position) const {
    return MatchesKeyword(KwAnnulus, command, position) ? std::make_unique<RangeAnnulus>() : nullptr;
}

// Measures the full three-dimensional distance, so z counts as well, and both limits belong to the
// annulus. twoComponents plays no part in the test.
bool RangeAnnulus::Contains(const Vector3D &p, ListItem *) const {
    const double d = (p - centre).Length();
    return inner <= d && d <= outer;
}

int RangeAnnulus::ParseModifier(Command &command, int &position) {
    if (RangeElement::ParseModifier(command, position) == ReadOk)
        return ReadOk;
    switch (ChooseKeyword(command, position, {&KwCenter, &KwRadius})) {
    case 1: {
        double v[2];
        command.CheckParameters(command.GetVec2(v, &position), &position);
        double z = 0.0;
        // The third number is optional. When none can be read, the centre gets z = 0 and the flag
        // makes Print show two components again.
        twoComponents = command.GetReal(&z, &position) == ReadOk ? 0 : 1;
        centre = Vector3D(v[0], v[1], twoComponents ? 0.0 : z);
        return ReadOk;
    }
    case 2: {
        const double a = ReadRealParameter(command, position);
        const double b = ReadRealParameter(command, position);
        // The two radii may come in either order: 5 and 2 give inner 2 and outer 5. Contains needs
        // inner not above outer, or it would accept nothing.
        inner = std::min(a, b);
        outer = std::max(a, b);
        return ReadOk;
    }
    default:
        return ReadUnrecognized;
    }
}

void RangeAnnulus::Print(std::ostream &out, int indent) const {
    RangeElement::Print(out, indent);
    out << std::endl;
    FieldLine(out, indent, CenterText) << '(' << centre.x << ',' << centre.y;
    if (!twoComponents)
        out << ',' << centre.z;
    out << ')' << std::endl;
    out << String(' ', unsigned(indent + 2)).Text() << RadiusText.Text() << ' '
        << FormatMessageArgs(FromTo.Text(), RealToString(inner).Text(), RealToString(outer).Text()).Text()
        << std::endl;
}

void RangeAnnulus::Write(RangeFieldWriter &out) const {
    RangeElement::Write(out);
    WriteVector(out, centre);
    out.F64(inner);
    out.F64(outer);
    // Stored along with the centre, because a z of 0 alone does not tell whether it was given.
    out.U8(twoComponents);
}

void RangeAnnulus::Read(RangeFieldReader &in) {
    RangeElement::Read(in);
    centre = ReadVector(in);
    inner = in.F64();
    outer = in.F64();
    twoComponents = in.U8();
}

const char *RangeDurv::Name() const {
    // Kept in the member for the same reason as in RangeNamed; without a function the name part is
    // left blank.
    name_ = FormatMessageArgs(DurvFunctionName.Text(), function ? function->name.Text() : "");
    return name_.Text();
}

std::unique_ptr<RangeElement> RangeDurv::Parse(Command &command, int &position) const {
    if (!MatchesKeyword(KwDurv, command, position))
        return nullptr;
    String name;
    // The qualified call uses Command's own GetString even if a derived class overrides it.
    command.CheckParameters(command.Command::GetString(&name, nullptr, true, &position), &position);
    Symbol *symbol = Durv::LookupSymbol(name.Text(), int(name.Length()), false);
    // The keyword has matched by now, so a bad name raises an error instead of returning null. The
    // three tests go from existence to code to kind, each with its own message, and the code is
    // known to be there before the kind is asked for.
    if (!symbol)
        throw TVRExcept(FormatMessageArgs(NoSuchSymbol.Text(), name.Text()));
    if (!symbol->code)
        throw TVRExcept(FormatMessageArgs(NotAFunction.Text(), name.Text()));
    if (symbol->FunctionKind() != DurvStatement::RangeElement)
        throw TVRExcept(FormatMessageArgs(NotRangeFunction.Text(), name.Text()));
    auto element = std::make_unique<RangeDurv>();
    element->function = symbol;
    return element;
}

// Hands the function its arguments in four slots: the object in 0 and the coordinates in 1 to 3.
// They are set anew for each point and must all be in place before Evaluate runs.
bool RangeDurv::Contains(const Vector3D &p, ListItem *object) const {
    if (!function)
        return true;
    if (object)
        Durv::DurvcallSlot(0).SetPointer(object, object->KindId());
    else
        Durv::DurvcallSlot(0).SetPointer(static_cast<void *>(nullptr), 0);
    Durv::DurvcallSlot(1).SetFloat(p.x);
    Durv::DurvcallSlot(2).SetFloat(p.y);
    Durv::DurvcallSlot(3).SetFloat(p.z);
    // Preset to 1, so unless the evaluation changes the value the point counts as inside.
    function->value.SetInt(1);
    DurvSymbol::Evaluate(function);
    // The full 32-bit range is allowed, so any non-zero integer, negative ones included, means
    // inside.
    return function->value.GetIntInRange(INT32_MIN, INT32_MAX) != 0;
}

void RangeDurv::Print(std::ostream &out, int indent) const {
    RangeElement::Print(out, indent);
    out << std::endl;
}

void RangeDurv::Write(RangeFieldWriter &out) const {
    RangeElement::Write(out);
    if (out.ToChannel())
        out.Text(function ? function->name : String());
    else
        out.I32(function ? function->Index() : 0);
}

void RangeDurv::Read(RangeFieldReader &in) {
    RangeElement::Read(in);
    function = nullptr;
    if (!in.FromChannel()) {
        // Only the number is kept for now; until Relink sets the function, Contains accepts every
        // point.
        savedIndex_ = in.I32();
        return;
    }
    const String name = in.Text();
    const String process = IntToString(in.Process());
    Symbol *symbol = Durv::LookupSymbol(name.Text(), int(name.Length()), false);
    if (!symbol)
        throw TVRExcept(FormatMessageArgs(NoSuchSymbolThere.Text(), name.Text(), process.Text()));
    if (!symbol->code)
        throw TVRExcept(FormatMessageArgs(NotAFunctionThere.Text(), name.Text(), process.Text()));
    // Assigned only after both tests, so a failed lookup leaves the element without a function.
    function = symbol;
}

// Needs the symbols to be loaded already. Unlike the number in RangeNamed, this index is passed on
// unchanged.
void RangeDurv::Relink() { function = Durv::SymbolAt(savedIndex_); }

// The caller supplies the sphere, cylinder and plane prototypes, so it can put in types derived
// from the ones here.
void RegisterGenericRangeElements(const RangeElement &sphere, const RangeElement &cylinder,
                                  const RangeElement &plane) {
    // Static, so that references handed to the registry do not dangle when this function returns.
    static const RangeX x;
    static const RangeY y;
    static const RangeNamed named;
    static const RangeAnnulus annulus;
    static const RangeZ z;
    static const RangeDurv durv;
    static bool registered = false;
    // The first call decides: later calls do nothing, even with other prototypes. A caller with
    // its own sphere, cylinder or plane must therefore come before the version without arguments.
    if (registered)
        return;
    registered = true;
    // This list, not the declarations above, sets the order of registration.
    for (const RangeElement *prototype : std::initializer_list<const RangeElement *>{
             &x, &y, &named, &annulus, &z, &sphere, &cylinder, &plane, &durv})
        RegisterRangeElement(*prototype);
}

// Registers the plain shapes; they are static for the same reason as the prototypes above.
void RegisterGenericRangeElements() {
    static const RangeSphere sphere;
    static const RangeCylinder cylinder;
    static const RangePlane plane;
    RegisterGenericRangeElements(sphere, cylinder, plane);
}
