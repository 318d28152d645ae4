/*
 * Implements the plane's three geometric range elements: a circle, a band along a segment and one
 * side of a line. RegisterRangeElements2D registers one prototype of each; a prototype's Parse
 * answers its keyword with a fresh element, whose ParseModifier then takes the values one keyword
 * at a time. Contains tests a point, and Write and Read store and restore the element, so these
 * two must keep the same field order.
 */
#include "model2d/ranges/RangeElements2D.h"

#include <vector>

#include "durv/ranges/GenericRangeElements.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/file/RangeFields.h"

namespace {

// The first three words open an element in Parse; the others are modifiers inside one.
const KeywordPlain KwCircle("circle");
const KeywordPlain KwSegment("segment");
const KeywordPlain KwLine("line");
const KeywordPlain KwCenter("center");
const KeywordPlain KwRadius("radius");
const KeywordPlain KwEnd1("end1");
const KeywordPlain KwEnd2("end2");
const KeywordPlain KwDistance("distance");
const GeneralMessage CenterText("Center");
const GeneralMessage RadiusText("Radius");
const GeneralMessage End1Text("End1");
const GeneralMessage End2Text("End2");
const GeneralMessage DistanceText("Distance");

// Range elements are asked about points in space; the plane ignores z.
Vector2D InPlane(const Vector3D &p) { return Vector2D(p.x, p.y); }

Vector2D ReadVector(Command &command, int &position) {
    double v[2];
    command.CheckParameters(command.GetVec2(v, &position), &position);
    return Vector2D(v[0], v[1]);
}

void WriteVector(RangeFieldWriter &out, const Vector2D &v) {
    out.F64(v.x);
    out.F64(v.y);
}

Vector2D ReadVector(RangeFieldReader &in) {
    // Two separate statements fix the order of reading. As arguments of one constructor call the
    // reads could run in either order, and x and y could change places.
    const double x = in.F64();
    const double y = in.F64();
    return Vector2D(x, y);
}

} // namespace

std::unique_ptr<RangeElement> RangeCircle::Parse(Command &command, int &position) const {
    // Null means that the word belongs to some other element.
    return MatchesKeyword(KwCircle, command, position) ? std::make_unique<RangeCircle>() : nullptr;
}

bool RangeCircle::Contains(const Vector3D &p, ListItem *) const {
    // The rim belongs to the circle: with centre (1, 1) and radius 5 the point (4, 5) lies at
    // distance 5 and is inside.
    return (InPlane(p) - centre).Length() <= radius;
}

int RangeCircle::ParseModifier(Command &command, int &position) {
    // The modifiers common to all elements are tried first, so a word known there never reaches
    // the keywords below.
    if (RangeElement::ParseModifier(command, position) == ReadOk)
        return ReadOk;
    // The result is the keyword's place in the list, counted from 1, so the cases must follow the
    // order in the braces.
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

void RangeCircle::Print(std::ostream &out, int indent) const {
    RangeElement::Print(out, indent);
    out << std::endl;
    WriteVec2(FieldLine(out, indent, CenterText), centre) << std::endl;
    FieldLine(out, indent, RadiusText) << radius << std::endl;
}

void RangeCircle::Write(RangeFieldWriter &out) const {
    RangeElement::Write(out);
    WriteVector(out, centre);
    out.F64(radius);
}

void RangeCircle::Read(RangeFieldReader &in) {
    RangeElement::Read(in);
    centre = ReadVector(in);
    radius = in.F64();
}

std::unique_ptr<RangeElement> RangeSegment::Parse(Command &command, int &position) const {
    return MatchesKeyword(KwSegment, command, position) ? std::make_unique<RangeSegment>() : nullptr;
}

bool RangeSegment::Contains(const Vector3D &position, ListItem *) const {
    const Vector2D p = InPlane(position);
    const Vector2D axis = end2 - end1;
    const double length = axis.Length();
    // A segment of no length keeps a zero axis instead of dividing by zero. Then h is 0, the test
    // below passes, and the element acts as a circle of radius distance around end1.
    const Vector2D u = length != 0.0 ? axis * (1.0 / length) : axis;
    const double h = (p - end1).Dot(u);
    // The band ends square at both ends. For (0, 0) to (10, 0) with distance 2, the point (4, 2)
    // gives h = 4 and lies 2 off the axis, so it is inside; (11, 0) gives h = 11 and is outside,
    // though only 1 from the end.
    if (h < 0.0 || h > length)
        return false;
    return (p - (end1 + h * u)).Length() <= distance;
}

int RangeSegment::ParseModifier(Command &command, int &position) {
    if (RangeElement::ParseModifier(command, position) == ReadOk)
        return ReadOk;
    switch (ChooseKeyword(command, position, {&KwEnd1, &KwEnd2, &KwDistance})) {
    case 1:
        end1 = ReadVector(command, position);
        return ReadOk;
    case 2:
        end2 = ReadVector(command, position);
        return ReadOk;
    case 3:
        distance = ReadRealParameter(command, position);
        return ReadOk;
    default:
        return ReadUnrecognized;
    }
}

void RangeSegment::Print(std::ostream &out, int indent) const {
    RangeElement::Print(out, indent);
    out << std::endl;
    WriteVec2(FieldLine(out, indent, End1Text), end1) << std::endl;
    WriteVec2(FieldLine(out, indent, End2Text), end2) << std::endl;
    FieldLine(out, indent, DistanceText) << distance << std::endl;
}

void RangeSegment::Write(RangeFieldWriter &out) const {
    RangeElement::Write(out);
    WriteVector(out, end1);
    WriteVector(out, end2);
    out.F64(distance);
}

void RangeSegment::Read(RangeFieldReader &in) {
    RangeElement::Read(in);
    end1 = ReadVector(in);
    end2 = ReadVector(in);
    distance = in.F64();
}

std::unique_ptr<RangeElement> RangePlane2D::Parse(Command &command, int &position) const {
    return MatchesKeyword(KwLine, command, position) ? std::make_unique<RangePlane2D>() : nullptr;
}

bool RangePlane2D::Contains(const Vector3D &p, ListItem *) const {
    // The last argument is positive on the side the normal points to and negative on the other;
    // mode and distance decide which values hold.
    return RangePlane::SideHolds(mode, distance, InPlane(p).Dot(plane.Normal()) - plane.Offset());
}

int RangePlane2D::ParseModifier(Command &command, int &position) {
    if (RangeElement::ParseModifier(command, position) == ReadOk)
        return ReadOk;
    // Whether the line's own words were read is told by the position having moved, since the
    // result of plane.Parse is not used.
    const int start = position;
    plane.Parse(command, position);
    if (RangePlane::ParseSide(command, position, mode, distance))
        return ReadOk;
    // Line words without a side go on to the next element word or modifier ("line dip 30 not").
    return position != start ? ReadOk : ReadUnrecognized;
}

void RangePlane2D::Print(std::ostream &out, int indent) const {
    RangeElement::Print(out, indent);
    out << std::endl;
    plane.Print(out, indent + 2);
    RangePlane::PrintSide(out, indent, mode, distance);
}

void RangePlane2D::Write(RangeFieldWriter &out) const {
    RangeElement::Write(out);
    // The line goes out as one block of bytes, filled by its own writer, ahead of the distance and
    // mode.
    std::vector<uint8_t> record;
    ByteFieldWriter bytes(record);
    plane.Write(bytes);
    out.Block(record);
    out.F64(distance);
    out.U8(mode);
}

void RangePlane2D::Read(RangeFieldReader &in) {
    RangeElement::Read(in);
    // The buffer gets its size before the read, so RecordBytes has to equal the number of bytes
    // plane.Write produces.
    std::vector<uint8_t> record(Plane2D::RecordBytes);
    in.Block(record);
    ByteFieldReader bytes(record);
    plane.Read(bytes);
    distance = in.F64();
    mode = in.U8();
}

void RegisterRangeElements2D() {
    // Static, so that the references handed to the registration stay valid to the end of the
    // program. The prototypes serve only to recognise keywords and keep their default values.
    static const RangeCircle circle;
    static const RangeSegment segment;
    static const RangePlane2D line;
    RegisterGenericRangeElements(circle, segment, line);
}
