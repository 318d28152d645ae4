/*
 * Holds a viewpoint in one of three modes: first person keeps an eye position and direction, model
 * mode a centre, rotation and distance, plane mode a centre, normal and angle. UpdateEye reduces
 * the last two to an eye, BuildViewMatrix turns the eye into matrices, and Update runs both before
 * it sets the target range. Rows 0, 1 and 2 of the view matrix point right, forward and up, so
 * depth is the eye-space y. Move, Rotate and Magnify change parameters and need an Update
 * afterwards to reach the target range. Saving, restoring and process transfer share one field
 * order.
 */
#include "graph/camera/Camera.h"

#include "graph/camera/CameraMath.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"
#include "kernel/file/RangeFields.h"
#include "kernel/process/ProcessComm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <numbers>
#include <vector>

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// Angles are held in radians; multiplying by this converts from degrees and dividing converts
// back, so 22.5 degrees is about 0.393.
constexpr float Degree = Pi / 180.0f;
constexpr float Behind = 1e20f;
// Restore and ReceiveState allocate this many bytes for the cutting plane, so it has to match what
// Plane::Write produces.
constexpr int PlaneRecordBytes = 80;

const GeneralMessage ModeLabel("      View Mode: ");
const GeneralMessage FirstPersonName("First Person");
const GeneralMessage ModelName("Model");
const GeneralMessage PlaneName("Plane");
const GeneralMessage EyeDirectionLabel("  Eye Direction: ");
const GeneralMessage EyeVerticalLabel("   Eye Vertical: ");
const GeneralMessage EyePositionLabel("   Eye Position: ");
const GeneralMessage ModelCentreLabel("   Model Center: ");
const GeneralMessage RotationLabel("       Rotation: ");
const GeneralMessage EyeDistanceLabel("   Eye Distance: ");
const GeneralMessage NormalLabel("         Normal: ");
const GeneralMessage DipLabel("            Dip: ");
const GeneralMessage DipDirectionLabel("  Dip Direction: ");
const GeneralMessage OriginLabel("         Origin: ");
const GeneralMessage PerspectiveLabel("    Perspective: ");
const GeneralMessage ViewingAngleLabel("  Viewing Angle: ");
const GeneralMessage MagnificationLabel("  Magnification: ");
const GeneralMessage ViewSizeLabel("      View Size: ");
const GeneralMessage CuttingPlaneLabel(" Cutting Plane : ");
const GeneralMessage AutoText("Auto");

Vec3f ToFloat(const Vector3D &v) { return Vec3f(float(v.x), float(v.y), float(v.z)); }

Plane DefaultCuttingPlane() {
    Plane plane;
    plane.SetOrigin(Vector3D(0.0, 0.0, 0.0));
    plane.SetNormal(Vector3D(0.0, 0.0, 1.0));
    return plane;
}

// The width is repeated for each component because setw holds for one output only. The scale
// serves unit changes, such as radians to degrees in List.
std::ostream &WriteVector(std::ostream &out, const Vec3f &v, int width, float scale = 1.0f) {
    return out << '(' << std::setw(width) << v.x * scale << ',' << std::setw(width) << v.y * scale << ','
               << std::setw(width) << v.z * scale << ')';
}

std::ostream &WriteVector(std::ostream &out, const Vector3D &v, int width) {
    return out << '(' << std::setw(width) << v.x << ',' << std::setw(width) << v.y << ',' << std::setw(width)
               << v.z << ')';
}

// "Auto" or the vector.
void WriteAutoVector(std::ostream &out, bool automatic, const Vec3f &v, int width) {
    if (automatic)
        out << AutoText.Text();
    else
        WriteVector(out, v, width);
    out << '\n';
}

void WriteAutoValue(std::ostream &out, bool automatic, float value, int width) {
    if (automatic)
        out << AutoText.Text();
    else
        out << std::setw(width) << value;
    out << '\n';
}

// One field of the record as little-endian bytes, and back.
struct FieldCodec {
    // Lowest byte first whatever the machine's own order: 0x01020304 with count 4 gives 04 03 02
    // 01.
    static void Encode(std::vector<std::uint8_t> &bytes, std::uint32_t bits, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(std::uint8_t(bits >> (8 * i)));
    }
    static std::uint32_t Decode(const std::vector<std::uint8_t> &bytes, std::size_t at, int count) {
        std::uint32_t bits = 0;
        for (int i = 0; i < count; ++i)
            bits |= std::uint32_t(bytes[at + std::size_t(i)]) << (8 * i);
        return bits;
    }
    // Copying the bytes keeps the exact bit pattern, where a numeric cast would drop the fraction.
    static std::uint32_t Bits(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return bits;
    }
    static float Float(std::uint32_t bits) {
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }

    static void Put(std::vector<std::uint8_t> &b, const std::int32_t &v) { Encode(b, std::uint32_t(v), 4); }
    static void Put(std::vector<std::uint8_t> &b, const std::uint8_t &v) { Encode(b, v, 1); }
    static void Put(std::vector<std::uint8_t> &b, const float &v) { Encode(b, Bits(v), 4); }
    static void Put(std::vector<std::uint8_t> &b, const Vec3f &v) {
        for (float f : {v.x, v.y, v.z})
            Encode(b, Bits(f), 4);
    }
    static void Put(std::vector<std::uint8_t> &b, const CuttingPlane &p) {
        ByteFieldWriter writer(b);
        p.Get().Write(writer);
    }

    static void Get(const std::vector<std::uint8_t> &b, std::int32_t &v) {
        v = std::int32_t(Decode(b, 0, 4));
    }
    static void Get(const std::vector<std::uint8_t> &b, std::uint8_t &v) { v = b[0]; }
    static void Get(const std::vector<std::uint8_t> &b, float &v) { v = Float(Decode(b, 0, 4)); }
    static void Get(const std::vector<std::uint8_t> &b, Vec3f &v) {
        v = Vec3f(Float(Decode(b, 0, 4)), Float(Decode(b, 4, 4)), Float(Decode(b, 8, 4)));
    }
    static void Get(const std::vector<std::uint8_t> &b, CuttingPlane &p) {
        ByteFieldReader reader(b);
        Plane plane;
        plane.Read(reader);
        p.Set(plane);
    }

    // Each size must equal the number of bytes Put makes for the same type, because the readers
    // allocate by it before Get decodes.
    static int Size(const std::int32_t &) { return 4; }
    static int Size(const std::uint8_t &) { return 1; }
    static int Size(const float &) { return 4; }
    static int Size(const Vec3f &) { return 12; }
    static int Size(const CuttingPlane &) { return PlaneRecordBytes; }
};

} // namespace

// Set by Move outside first person, by Rotate in model mode and by Magnify. UpdateEye clears it in
// model mode and then takes viewMatrix as it stands in place of building one from the rotation.
// One flag serves all cameras.
bool &Camera::KeepMatrix() {
    static bool keep = false;
    return keep;
}

Camera::Camera() : cuttingPlane(Plane()) { Reset(); }

// The order here is both the file format and the packet sequence, so moving, adding or removing a
// field changes both. The matrices are left out because BuildViewMatrix makes them again from the
// eye direction and vertical.
template <typename Field> void Camera::VisitRecord(Field &&field) {
    field(mode);
    field(eyePosition);
    field(eyeDirection);
    field(eyeVertical);
    field(autoEyePosition);
    field(centre);
    field(rotation);
    field(distance);
    field(autoCentre);
    field(autoDistance);
    field(planeNormal);
    field(dip);
    field(dipDirection);
    field(zAngle);
    field(normalGiven);
    field(rotationIncrement);
    field(magnification);
    field(viewingAngle);
    field(viewSize);
    field(perspective);
    field(autoViewSize);
    field(eyeDepthOffset);
    field(cuttingPlane);
}

// Starts in model mode with the automatic flags on, so UpdateEye leaves the eye alone until both a
// centre and a distance are given.
void Camera::Reset() {
    mode = ModelMode;
    eyePosition = Vec3f(0, -10, 0);
    eyeDirection = Vec3f(0, 1, 0);
    eyeVertical = Vec3f(0, 0, 1);
    autoEyePosition = 1;
    centre = Vec3f();
    rotation = Vec3f();
    distance = 1.0f;
    autoCentre = 1;
    autoDistance = 1;
    planeNormal = Vec3f(0, 1, 0);
    dip = 0.0f;
    dipDirection = Pi;
    zAngle = 0.0f;
    rotationIncrement = 10.0f * Degree;
    magnification = 1.0f;
    viewingAngle = 22.5f * Degree;
    viewSize = 10.0f;
    perspective = 1;
    autoViewSize = 1;
    facingSign = 1.0f;
    targetRange.SetAuto();
    cuttingPlane.Set(DefaultCuttingPlane());
}

// Keeps the mode and resets the zoom plus the settings that belong to that mode; the parameters of
// the other modes, the viewing angle and the cutting plane stay.
void Camera::ResetForMode() {
    autoViewSize = 1;
    magnification = 1.0f;
    autoDistance = 1;
    normalGiven = 1;
    if (mode == FirstPerson) {
        autoEyePosition = 1;
        eyeDirection = Vec3f(0, -1, 0);
        eyeVertical = Vec3f(0, 0, 1);
    } else if (mode == ModelMode) {
        autoCentre = 1;
        rotation = Vec3f();
    } else if (mode == PlaneMode) {
        autoCentre = 1;
        SetNormal(Vec3f(0, 1, 0));
        zAngle = 0.0f;
    }
}

void Camera::Copy(const Camera &o) {
    targetRange.CopyTarget(o.targetRange);
    mode = o.mode;
    eyePosition = o.eyePosition;
    eyeDirection = o.eyeDirection;
    eyeVertical = o.eyeVertical;
    magnification = o.magnification;
    viewingAngle = o.viewingAngle;
    viewSize = o.viewSize;
    autoEyePosition = o.autoEyePosition;
    autoViewSize = o.autoViewSize;
    centre = o.centre;
    rotation = o.rotation;
    distance = o.distance;
    autoCentre = o.autoCentre;
    autoDistance = o.autoDistance;
    planeNormal = o.planeNormal;
    dip = o.dip;
    dipDirection = o.dipDirection;
    zAngle = o.zAngle;
    // The matrices come along, so they match the copied orientation before any Update of this
    // camera.
    viewMatrix = o.viewMatrix;
    inverseMatrix = o.inverseMatrix;
    rotationIncrement = o.rotationIncrement;
    perspective = o.perspective;
    cuttingPlane.Set(o.cuttingPlane.Get());
}

// Clearing the flag marks the centre as given, which UpdateEye requires before it places the eye.
void Camera::SetPoint(const Vec3f &v) {
    centre = v;
    autoCentre = 0;
}

void Camera::SetDirection(const Vec3f &v) { eyeDirection = Vec3f::Unit(v); }

void Camera::SetUp(const Vec3f &v) { eyeVertical = Vec3f::Unit(v); }

// Normal and dip angles describe the same plane, so each setter recomputes the other form;
// normalGiven remembers which one was entered.
void Camera::SetNormal(const Vec3f &v) {
    planeNormal = Vec3f::Unit(v);
    double d = 0.0, dd = 0.0;
    DipFromNormal(Vector3D(planeNormal.x, planeNormal.y, planeNormal.z), d, dd);
    dip = float(d);
    dipDirection = float(dd);
    normalGiven = 1;
}

// Combines the new dip with the stored dip direction, both in radians, to renew the normal.
void Camera::SetDip(float angle) {
    dip = angle;
    planeNormal = ToFloat(NormalFromDip(dip, dipDirection));
    normalGiven = 0;
}

void Camera::SetDipDirection(float angle) {
    dipDirection = angle;
    planeNormal = ToFloat(NormalFromDip(dip, dipDirection));
    normalGiven = 0;
}

// In perspective a point at depth `distance` keeps its size and one twice as deep is halved: with
// distance 10, the eye-space point (4, 20, 2) gives f = 0.5 and the result (2, 1). A parallel
// projection drops the depth and leaves *size unchanged.
Point2f Camera::Project(const Vec3f &p, float *size) const {
    const Vec3f e = WorldToEye(p);
    if (!perspective)
        return Point2f{e.x, e.z};
    // At or behind the eye the division would fail or mirror the point, so it is thrown far out on
    // its own side instead.
    if (e.y <= 0.0f)
        return Point2f{e.x * Behind, e.z * Behind};
    const float f = distance / e.y;
    if (size)
        *size *= f;
    return Point2f{e.x * f, e.z * f};
}

// Measures the box's corners along the right, up and view axes through c and returns the distance
// from c at which the box fits the viewing angle. The direction must not be parallel to
// eyeVertical, as their cross product gives the right axis.
float Camera::FitDistance(const Box3f &box, const Vec3f &direction, const Vec3f &c) const {
    const Vec3f d = Vec3f::Unit(direction);
    const Vec3f r = Vec3f::Unit(Vec3f::Cross(d, eyeVertical));
    const Vec3f u = Vec3f::Unit(Vec3f::Cross(r, d));
    float xmin = 1e20f, xmax = -1e20f, ymin = 1e20f, ymax = -1e20f, zmin = 1e20f;
    for (int i = 0; i < 8; ++i) {
        const Vec3f q = box.Corner(i) - c;
        const float x = q.Dot(r), y = q.Dot(u), z = q.Dot(d);
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
        zmin = std::min(zmin, z);
    }
    // Half the larger span plus a tenth, over the tangent of the half angle, is the distance to
    // the nearest corner's depth; subtracting zmin, negative for corners in front of c, moves the
    // eye back to clear it. A cube of side 2 around c, seen face on at 22.5 degrees, gives 1.1 /
    // 0.199 + 1, about 6.53.
    return 1.1f * std::max(xmax - xmin, ymax - ymin) * 0.5f / std::tan(viewingAngle / 2.0f) - zmin;
}

// The reverse of the last step in UpdateEye: the centre lies `distance` ahead of the eye.
void Camera::CentreFromEye() {
    centre = eyePosition + distance * eyeDirection;
    autoCentre = 0;
}

// Goes through SetNormal so that the dip angles follow the new normal.
void Camera::SetPlaneFromMatrix(const Matrix3f &m) {
    Vec3f n;
    float z = 0.0f;
    PlaneFromMatrix(m, n, z);
    SetNormal(n);
    zAngle = z;
}

// Runs while `mode` still holds the old mode. An automatic eye position is no basis for a centre,
// so the centre then stays as it was.
void Camera::EnterModelMode() {
    if (mode == FirstPerson && !autoEyePosition)
        CentreFromEye();
}

void Camera::EnterPlaneMode() {
    if (mode == ModelMode) {
        SetPlaneFromMatrix(RotationFromAngles(rotation));
    } else if (mode == FirstPerson && !autoEyePosition) {
        Matrix3f m;
        // Forward and up go into rows 1 and 2, the same rows UpdateEye reads from a rotation
        // matrix.
        m.SetRow(1, eyeDirection);
        m.SetRow(2, eyeVertical);
        CentreFromEye();
        SetPlaneFromMatrix(m);
    }
}

// The old mode's parameters are converted to the new mode's before `mode` changes, because the
// helpers test the old value. Assigning first would make UpdateEye return at once for first
// person.
void Camera::SetMode(std::int32_t m) {
    if (m == FirstPerson)
        UpdateEye();
    else if (m == ModelMode)
        EnterModelMode();
    else if (m == PlaneMode)
        EnterPlaneMode();
    mode = m;
}

// Derives the eye from the centre, distance and orientation. First person holds the eye itself,
// and an automatic centre or distance is not yet a usable value, so in those cases nothing
// changes.
void Camera::UpdateEye() {
    if (mode == FirstPerson || autoCentre || autoDistance)
        return;
    if (mode == ModelMode) {
        Matrix3f m;
        // The flag is used up here, so the next call builds the matrix from the rotation again
        // unless another change sets it.
        if (KeepMatrix()) {
            m = viewMatrix;
            KeepMatrix() = false;
        } else {
            WrapRotation();
            m = RotationFromAngles(rotation);
        }
        eyeDirection = Vec3f::Unit(m.Row(1));
        eyeVertical = Vec3f::Unit(m.Row(2));
    } else if (mode == PlaneMode) {
        // The eye looks against the normal: (0, 1, 0) gives the direction (0, -1, 0). The angle
        // turns the up direction around that normal.
        eyeDirection = Vec3f::Unit(-planeNormal);
        eyeVertical = Vec3f::Unit(RotatedPerpendicular(planeNormal, zAngle));
    } else {
        return;
    }
    // A centre at the origin, distance 10 and direction (0, 1, 0) put the eye at (0, -10, 0). The
    // position now counts as known, so a later change out of first person can use it.
    eyePosition = centre - distance * eyeDirection;
    autoEyePosition = 0;
}

// Up is recomputed from the other two rows, so eyeVertical need not be perpendicular to the
// direction, only not parallel to it. Direction (0, 1, 0) with vertical (0, 0, 1) gives right (1,
// 0, 0).
void Camera::BuildViewMatrix() {
    const Vec3f row1 = Vec3f::Unit(eyeDirection);
    const Vec3f row0 = Vec3f::Unit(Vec3f::Cross(row1, eyeVertical));
    viewMatrix.SetRow(0, row0);
    viewMatrix.SetRow(1, row1);
    viewMatrix.SetRow(2, Vec3f::Unit(Vec3f::Cross(row0, row1)));
    inverseMatrix = viewMatrix.Inverse();
}

// The eye must be settled first, since the matrices, the depth offset and the facing test all read
// it.
void Camera::Update() {
    UpdateEye();
    BuildViewMatrix();
    float w;
    if (perspective) {
        // Becomes half the width seen at `distance`: 22.5 degrees, distance 10 and magnification 2
        // give 0.199 * 10 * 2 = 3.98, then 1.99, then 0.99. A zero width is replaced by 1 so that
        // the range does not collapse.
        w = std::tan(viewingAngle / 2.0f) * distance * 2.0f;
        if (w == 0.0f)
            w = 1.0f;
        if (magnification != 0.0f)
            w /= magnification;
        w /= 2.0f;
    } else {
        // Magnification plays no part here because Magnify has already divided viewSize by the
        // same factor.
        w = viewSize / 2.0f;
    }
    targetRange.Set(-w, -w, w, w);
    eyeDepthOffset = eyePosition.Dot(eyeDirection);
    const Vector3D &n = cuttingPlane.Get().Normal();
    // The sign is -1 when the cutting plane's normal points away from the eye, else 1, also when
    // seen edge on. Fire runs only when the sign flips, not on each Update.
    const float s = ToFloat(n).Dot(eyeDirection) > 0.0f ? -1.0f : 1.0f;
    if (s != facingSign) {
        facingSign = s;
        cuttingPlane.Fire(0, nullptr);
    }
}

// The step is given in eye axes and turned to world axes by the inverse matrix. First person moves
// the eye; the other modes move the centre the opposite way, so the model appears to follow the
// step.
void Camera::Move(const Vec3f &v) {
    const Vec3f w = inverseMatrix.Transform(v);
    if (mode == FirstPerson) {
        eyePosition += w;
        autoEyePosition = 0;
        return;
    }
    KeepMatrix() = true;
    centre -= w;
    autoCentre = 0;
}

void Camera::Rotate(const Vec3f &v) {
    if (mode == FirstPerson) {
        const Matrix3f r = RotationFromAngles(v);
        // Takes a vector into eye space, turns it there and brings it back, so the turn is about
        // the viewer's own axes. Both vectors use the same matrices, which change only at the next
        // BuildViewMatrix.
        const auto turn = [&](const Vec3f &a) {
            return Vec3f::Unit(inverseMatrix.Transform(r.Transform(viewMatrix.Transform(a))));
        };
        eyeDirection = turn(eyeDirection);
        eyeVertical = turn(eyeVertical);
    } else if (mode == ModelMode) {
        rotation += v;
        WrapRotation();
        // Built at once and kept by the flag, so the next UpdateEye uses this matrix.
        viewMatrix = RotationFromAngles(rotation);
        KeepMatrix() = true;
    } else if (mode == PlaneMode) {
        // The rotation keys reset the plane orientation to the model-mode one.
        viewMatrix = RotationFromAngles(rotation);
        SetPlaneFromMatrix(viewMatrix);
    }
}

// Perspective reads the magnification and parallel projection the view size, so both change and a
// later switch keeps the zoom: a factor of 2 takes them from 1 and 10 to 2 and 5. The factor must
// not be zero.
void Camera::Magnify(float f) {
    KeepMatrix() = true;
    magnification *= f;
    viewSize /= f;
}

void Camera::Zoom(float f) { Magnify(f); }

void Camera::ZoomToRect(const DeviceRect &r) {
    // Rectangles under 4 device units either way are ignored, which also keeps the divisions at
    // the end away from zero extents.
    if (std::abs(r.right - r.left) < 4 || std::abs(r.bottom - r.top) < 4)
        return;
    const TargetRange &t = targetRange;
    // Undoes the target range's mapping of scale and offset. An axis may be flipped, so the
    // corners are sorted afterwards.
    const Point2f a{(r.left - t.OffsetX()) / t.ScaleX(), (r.top - t.OffsetY()) / t.ScaleY()};
    const Point2f b{(r.right - t.OffsetX()) / t.ScaleX(), (r.bottom - t.OffsetY()) / t.ScaleY()};
    const float umin = std::min(a.x, b.x), umax = std::max(a.x, b.x);
    const float vmin = std::min(a.y, b.y), vmax = std::max(a.y, b.y);
    const Vec3f p = Unproject((umin + umax) / 2.0f, (vmin + vmax) / 2.0f);
    if (perspective) {
        const std::int32_t remembered = mode;
        // Places the eye while the old mode is still set, as UpdateEye does nothing in first
        // person. The eye then turns toward p in place, and SetMode carries a known eye back by
        // putting the centre `distance` ahead of it.
        UpdateEye();
        mode = FirstPerson;
        SetDirection(p - eyePosition);
        SetMode(remembered);
    } else {
        const Vec3f d = p - eyePosition;
        // Removes the part along the view direction, leaving a sideways slide: direction (0, 1, 0)
        // and d = (3, 8, 1) give (3, 0, 1).
        const Vec3f v = d - d.Dot(eyeDirection) * eyeDirection;
        if (mode == FirstPerson) {
            eyePosition += v;
            autoEyePosition = 0;
        } else {
            SetPoint(centre + v);
        }
    }
    const float *e = t.Effective();
    // The smaller ratio keeps the whole rectangle visible: a range of 8 by 8 and a rectangle of 2
    // by 4 give the factor 2, not 4.
    Magnify(std::min((e[2] - e[0]) / (umax - umin), (e[3] - e[1]) / (vmax - vmin)));
}

// Brings each angle into one turn, from just under 0 to just under 2 Pi: 7 becomes about 0.717 and
// -1 about 5.283.
void Camera::WrapRotation() {
    constexpr float Turn = 2.0f * Pi;
    // Rounding can leave an angle a hair below a full turn; with this margin it becomes a hair
    // below 0 instead, so it reads as 0 and not 360 degrees.
    constexpr float Slack = 1e-5f;
    for (float *a : {&rotation.x, &rotation.y, &rotation.z}) {
        if (*a >= -Slack && *a < Turn - Slack)
            continue;
        // The remainder is exact: a huge angle, whose turns a float cannot count, costs no more.
        *a = std::fmod(*a, Turn);
        if (*a < -Slack)
            *a += Turn;
        if (*a >= Turn - Slack)
            *a -= Turn;
    }
}

// The target range comes first, then the fields one by one without tags or lengths, so Restore
// must read them in exactly this order.
void Camera::Save(File &stream) {
    targetRange.Save(stream);
    VisitRecord([&](const auto &field) {
        std::vector<std::uint8_t> bytes;
        FieldCodec::Put(bytes, field);
        stream.Write(bytes.data(), int(bytes.size()));
    });
}

void Camera::Restore(File &stream) {
    targetRange.Restore(stream);
    VisitRecord([&](auto &field) {
        std::vector<std::uint8_t> bytes(std::size_t(FieldCodec::Size(field)));
        stream.Read(bytes.data(), int(bytes.size()));
        FieldCodec::Get(bytes, field);
    });
    // Only the eye vectors were read, so the matrices still describe the old view until this call.
    BuildViewMatrix();
}

// Each field travels as its own packet after the target range; the other process must run
// ReceiveState, which takes them in the same order.
void Camera::SendState(std::int32_t process) {
    targetRange.Send(process);
    VisitRecord([&](const auto &field) {
        std::vector<std::uint8_t> bytes;
        FieldCodec::Put(bytes, field);
        CommSend(process, bytes.data(), std::int32_t(bytes.size()), PacketType::Data, 0);
    });
}

void Camera::ReceiveState(std::int32_t process) {
    targetRange.Receive(process);
    VisitRecord([&](auto &field) {
        std::vector<std::uint8_t> bytes(std::size_t(FieldCodec::Size(field)));
        CommReceiveValue(process, bytes.data(), std::uint32_t(bytes.size()));
        FieldCodec::Get(bytes, field);
    });
    BuildViewMatrix();
}

// The fixed, scientific and precision settings persist on the stream, so the sections switch them
// where they differ, and the last ones remain set for the caller.
void Camera::List(std::ostream &out) const {
    out << std::fixed << std::setprecision(4) << ModeLabel.Text();
    out << (mode == FirstPerson ? FirstPersonName : mode == ModelMode ? ModelName : PlaneName).Text() << '\n';
    if (mode == FirstPerson) {
        WriteVector(out << EyeDirectionLabel.Text(), eyeDirection, 7) << '\n';
        WriteVector(out << EyeVerticalLabel.Text(), eyeVertical, 7) << '\n';
        out << std::scientific << EyePositionLabel.Text();
        WriteAutoVector(out, autoEyePosition, eyePosition, 10);
    } else if (mode == ModelMode) {
        out << std::scientific << ModelCentreLabel.Text();
        WriteAutoVector(out, autoCentre, centre, 10);
        // The scale turns the stored radians into degrees.
        WriteVector(out << RotationLabel.Text(), rotation, 10, 1.0f / Degree) << '\n';
        out << EyeDistanceLabel.Text();
        WriteAutoValue(out, autoDistance, distance, 10);
    } else {
        WriteVector(out << NormalLabel.Text(), planeNormal, 7) << '\n';
        out << DipLabel.Text() << std::setw(9) << dip / Degree << '\n';
        out << DipDirectionLabel.Text() << std::setw(9) << dipDirection / Degree << '\n';
        out << std::scientific << OriginLabel.Text();
        WriteAutoVector(out, autoCentre, centre, 10);
        out << EyeDistanceLabel.Text();
        WriteAutoValue(out, autoDistance, distance, 10);
    }
    out << PerspectiveLabel.Text() << OnOffText(perspective).Text() << '\n';
    if (perspective) {
        // Back to fixed notation, which the mode sections above may have left as scientific.
        out << std::fixed << ViewingAngleLabel.Text() << std::setw(8) << viewingAngle / Degree << '\n';
        out << MagnificationLabel.Text() << std::setw(10) << magnification << '\n';
    } else {
        out << std::scientific << ViewSizeLabel.Text();
        WriteAutoValue(out, autoViewSize, viewSize, 10);
    }
    const Plane &plane = cuttingPlane.Get();
    out << CuttingPlaneLabel.Text() << '\n';
    WriteVector(out << std::scientific << std::setprecision(3) << OriginLabel.Text(), plane.Origin(), 10)
        << '\n';
    WriteVector(out << std::fixed << NormalLabel.Text(), plane.Normal(), 6) << '\n';
    out << std::setprecision(2) << DipLabel.Text() << std::setw(5) << plane.Dip() * 180.0 / std::numbers::pi
        << '\n';
    out << DipDirectionLabel.Text() << std::setw(5) << plane.DipDirection() * 180.0 / std::numbers::pi
        << '\n';
}
