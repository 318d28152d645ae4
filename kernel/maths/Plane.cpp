/*
 * Keeps a plane in two descriptions at once, a unit normal and a pair of angles, and works out one
 * from the other whenever either is set. The setters end in Derive, which needs the final origin
 * and normal, because Intersect measures against the stored offset. ReadKeyword goes through the
 * setters and turns degrees into radians; Write and Read move the stored values as they are,
 * offset included, and derive nothing.
 */
#include "kernel/maths/Plane.h"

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
const KeywordPlain KwDipDirection("dd");
const GeneralMessage OriginLabel("Origin");
const GeneralMessage NormalLabel("Normal");
const GeneralMessage DipLabel("Dip");
const GeneralMessage DipDirectionLabel("Dip D.");

constexpr double Degree = 0.017453292519943295;
constexpr int PaddingBytes = 7;

// Brings an angle into the range from 0 up to, but not including, 2 pi: -pi/2 becomes 3 pi/2. The
// second loop also catches a tiny negative angle that the first rounds to exactly one turn.
double IntoTurn(double angle) {
    const double turn = 2.0 * std::numbers::pi;
    while (angle < 0.0)
        angle += turn;
    while (angle >= turn)
        angle -= turn;
    return angle;
}

} // namespace

// The dip tilts the normal away from +z, the direction turns it from +y towards +x: 90 degrees for
// both gives (1, 0, 0).
Vector3D NormalFromDip(double dip, double dipDirection) {
    return Vector3D::Unit(Vector3D(std::sin(dip) * std::sin(dipDirection),
                                   std::sin(dip) * std::cos(dipDirection), std::cos(dip)));
}

void DipFromNormal(const Vector3D &normal, double &dip, double &dipDirection) {
    const Vector3D n = Vector3D::Unit(normal);
    const double h = std::sqrt(n.x * n.x + n.y * n.y);
    const double p = h != 0.0 ? n.x / h : n.x;
    const double q = h != 0.0 ? n.y / h : n.y;
    // No guard against a zero second argument: the two-argument arctangent gives 90 degrees there,
    // so that a normal along x has the dip direction 90 and a horizontal normal the dip 90.
    dipDirection = IntoTurn(std::atan2(p, q));
    const Vector3D v = Vector3D::Unit(Vector3D(0.0, h, n.z));
    dip = IntoTurn(std::atan2(v.y, v.z));
}

std::ostream &WriteTriple(std::ostream &out, const Vector3D &v) {
    return out << '(' << v.x << ',' << v.y << ',' << v.z << ')';
}

void Plane::Derive() { offset_ = normal_.Dot(origin_); }

void Plane::SetOrigin(const Vector3D &point) {
    origin_ = point;
    // Taking the angles afresh from the normal also normalizes angles given earlier: a dip of -30
    // degrees with direction 0 becomes 30 and 180.
    DipFromNormal(normal_, dip_, dipDirection_);
    Derive();
}

void Plane::SetNormal(const Vector3D &vector) {
    normal_ = Vector3D::Unit(vector);
    normalGiven_ = 1;
    DipFromNormal(normal_, dip_, dipDirection_);
    Derive();
}

// The angle is stored as given and combined with the direction already held, so dip and direction
// may be set one after the other in either order.
void Plane::SetDip(double angle) {
    dip_ = angle;
    normalGiven_ = 0;
    normal_ = NormalFromDip(dip_, dipDirection_);
    Derive();
}

void Plane::SetDipDirection(double angle) {
    dipDirection_ = angle;
    normalGiven_ = 0;
    normal_ = NormalFromDip(dip_, dipDirection_);
    Derive();
}

int Plane::Intersect(const Vector3D &a, const Vector3D &b, Vector3D *point, double *fraction) const {
    const double da = normal_.Dot(a) - offset_;
    const double db = normal_.Dot(b) - offset_;
    // The product is positive only with both ends strictly on one side; an end lying in the plane
    // counts as a crossing.
    if (da * db > 0.0)
        return da < 0.0 ? BothBelow : BothAbove;
    const double sum = std::fabs(da) + std::fabs(db);
    // The signed distances have opposite signs or include a zero, so their absolute values add up
    // to the whole span: da = -1 and db = 3 give t = 1/4.
    const double t = sum != 0.0 ? std::fabs(da) / sum : 0.0;
    if (point)
        *point = a + (b - a) * t;
    if (fraction)
        *fraction = t;
    return da < 0.0 || db > 0.0 ? CrossesUpward : CrossesDownward;
}

void Plane::Print(std::ostream &out, int indent) const {
    const String blanks(' ', unsigned(std::clamp(indent, 1, 39)));
    const auto label = [&](const Message &text) -> std::ostream & {
        return out << blanks.Text() << std::setw(6) << text.Text() << ": ";
    };
    WriteTriple(label(OriginLabel), origin_) << std::endl;
    WriteTriple(label(NormalLabel), normal_) << std::endl;
    label(DipLabel) << dip_ / Degree << std::endl;
    label(DipDirectionLabel) << dipDirection_ / Degree << std::endl;
}

void Plane::Write(RangeFieldWriter &out) const {
    for (double v :
         {origin_.x, origin_.y, origin_.z, normal_.x, normal_.y, normal_.z, dip_, dipDirection_, offset_})
        out.F64(v);
    out.U8(normalGiven_);
    // Nine doubles, the flag and this padding make 72 + 1 + 7 = 80 bytes.
    for (int i = 0; i < PaddingBytes; ++i)
        out.U8(0);
}

void Plane::Read(RangeFieldReader &in) {
    for (double *v : {&origin_.x, &origin_.y, &origin_.z, &normal_.x, &normal_.y, &normal_.z, &dip_,
                      &dipDirection_, &offset_})
        *v = in.F64();
    normalGiven_ = in.U8();
    // The padding has to be consumed too, or the next record would be read seven bytes early.
    for (int i = 0; i < PaddingBytes; ++i)
        in.U8();
}

int Plane::ReadKeyword(Command &command, int &position) {
    static const Message *const keywords[] = {&KwNormal, &KwOrigin, &KwDip, &KwDipDirection, nullptr};
    int which = 0;
    if (const int code = command.MatchKeywordList(keywords, &which, &position))
        return code;
    // The match counts from 1 in list order: 1 and 2 take a vector, 3 and 4 an angle. Reordering
    // the keywords means changing these tests.
    if (which <= 2) {
        double v[3];
        command.CheckParameters(command.GetVec3(v, &position), &position);
        if (which == 1)
            SetNormal(Vector3D(v[0], v[1], v[2]));
        else
            SetOrigin(Vector3D(v[0], v[1], v[2]));
        return ReadOk;
    }
    double angle = 0.0;
    command.CheckParameters(command.GetReal(&angle, &position), &position);
    if (which == 3)
        SetDip(angle * Degree);
    else
        SetDipDirection(angle * Degree);
    return ReadOk;
}
