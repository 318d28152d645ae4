/*
 * Keeps an oriented line as a unit normal and as one angle; a setter works out whichever was not
 * given, then the offset, which needs the final origin and normal. Parse feeds a run of keywords
 * through the setters, turning degrees into radians. Write and Read move the stored values in one
 * fixed order and derive nothing.
 */
#include "kernel/maths/Plane2D.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numbers>

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/file/RangeFields.h"

namespace {

const KeywordPlain KwNormal("normal");
const KeywordPlain KwOrigin("origin");
const KeywordPlain KwDip("dip");
const GeneralMessage OriginLabel("Origin");
const GeneralMessage NormalLabel("Normal");
const GeneralMessage DipLabel("Dip");

constexpr double Degree = 0.017453292519943295;
constexpr int PaddingBytes = 7;

} // namespace

Vector2D DipNormal(double dip) { return Vector2D(std::sin(dip), std::cos(dip)); }

double Plane2D::DipOf(const Vector2D &n) {
    const double turn = 2.0 * std::numbers::pi;
    if (n.Length() == 0.0)
        return std::numbers::pi / 2.0;
    // Measured from +y towards +x for every direction, so that a normal along y is not taken as
    // one along x.
    double dip = std::numbers::pi / 2.0 - std::atan2(n.y, n.x);
    while (dip > turn)
        dip -= turn;
    while (dip < 0.0)
        dip += turn;
    return dip;
}

void Plane2D::SetOrigin(const Vector2D &point) {
    origin_ = point;
    // Brings a dip given outside one turn back into range: 450 degrees becomes 90.
    dip_ = DipOf(normal_);
    offset_ = normal_.Dot(origin_);
}

void Plane2D::SetNormal(const Vector2D &vector) {
    // A zero vector stays a zero normal, which gives the dip pi/2 and the offset 0.
    normal_ = UnitVector2D(vector);
    normalGiven_ = 1;
    dip_ = DipOf(normal_);
    offset_ = normal_.Dot(origin_);
}

void Plane2D::SetDip(double angle) {
    normalGiven_ = 0;
    dip_ = angle;
    normal_ = DipNormal(angle);
    offset_ = normal_.Dot(origin_);
}

void Plane2D::Print(std::ostream &out, int indent) const {
    const String blanks(' ', unsigned(std::clamp(indent, 1, 39)));
    const auto label = [&](const Message &text) -> std::ostream & {
        return out << blanks.Text() << std::setw(6) << text.Text() << ": ";
    };
    WriteVec2(label(OriginLabel), origin_) << std::endl;
    WriteVec2(label(NormalLabel), normal_) << std::endl;
    label(DipLabel) << dip_ / Degree << std::endl;
}

void Plane2D::Write(RangeFieldWriter &out) const {
    for (double v : {origin_.x, origin_.y, normal_.x, normal_.y, dip_, offset_})
        out.F64(v);
    out.U8(normalGiven_);
    for (int i = 0; i < PaddingBytes; ++i)
        out.U8(0);
}

void Plane2D::Read(RangeFieldReader &in) {
    // The order must match Write, since the record carries no field names.
    for (double *v : {&origin_.x, &origin_.y, &normal_.x, &normal_.y, &dip_, &offset_})
        *v = in.F64();
    normalGiven_ = in.U8();
    for (int i = 0; i < PaddingBytes; ++i)
        in.U8();
}

int Plane2D::Parse(Command &command, int &position) {
    static const Message *const keywords[] = {&KwNormal, &KwOrigin, &KwDip, nullptr};
    // Words take effect as they are read, so what was set before the first unmatched word stays
    // set when its code is returned. The later word wins: "normal 1 0 dip 0" ends with the normal
    // (0, 1).
    for (;;) {
        int which = 0;
        if (const int code = command.MatchKeywordList(keywords, &which, &position))
            return code;
        if (which == 3) {
            double angle = 0.0;
            command.CheckParameters(command.GetReal(&angle, &position), &position);
            SetDip(angle * Degree);
            continue;
        }
        double v[2];
        command.CheckParameters(command.GetVec2(v, &position), &position);
        if (which == 1)
            SetNormal(Vector2D(v[0], v[1]));
        else
            SetOrigin(Vector2D(v[0], v[1]));
    }
}
