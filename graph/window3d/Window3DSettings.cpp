/*
 * Turns commands and keys into changes of a window's camera, 2D range and cutting plane, and
 * writes the same settings back out as commands or saved data. ParseOption and HandleKey branch on
 * threeD to a 3D or a 2D handler, and both sides share moveIncrement. Quantities marked automatic
 * keep a flag until AutoFit or MoveIncrement can derive a value from the model or the range. The
 * option parser reports changes through MarkChanged, and those to the view's orientation or the
 * cutting plane also through MarkDepthStale, which tells the owner to sort again.
 */
#include "graph/window3d/Window3D.h"

#include "graph/camera/CameraMath.h"
#include "graph/devices/DeviceExcept.h"
#include "graph/devices/KeyCodes.h"
#include "graph/window3d/Window3DOwner.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numbers>
#include <sstream>
#include <string>

namespace {

// Commands give angles in degrees while the camera keeps radians: multiply by this when reading
// and divide when writing, so 90 is stored as about 1.5708 and written as 90.
constexpr float Degree = std::numbers::pi_v<float> / 180.0f;
// Extents from this x on are the view's "no model".
constexpr float NoExtent = 1e19f;

const char *const ViewCategory = "Library View Command";
const Keyword Kw3D("3d", ViewCategory);
const Keyword KwPerspective("perspective", ViewCategory);
const Keyword KwAngle("angle", ViewCategory);
const Keyword KwSize("size", ViewCategory);
const Keyword KwPosition("position", ViewCategory);
const Keyword KwDirection("direction", ViewCategory);
const Keyword KwVertical("vertical", ViewCategory);
const Keyword KwCenter("center", ViewCategory);
const Keyword KwRotation("rotation", ViewCategory);
const Keyword KwDistance("distance", ViewCategory);
const Keyword KwMode("mode", ViewCategory);
const Keyword KwMagnification("magnification", ViewCategory);
const Keyword KwNormal("normal", ViewCategory);
const Keyword KwDip("dip", ViewCategory);
const Keyword KwDd("dd", ViewCategory);
const Keyword KwOrigin("origin", ViewCategory);
const Keyword KwZangle("zangle", ViewCategory);
const Keyword KwMoveIncrement("moveincrement", ViewCategory);
const Keyword KwRotIncrement("rotincrement", ViewCategory);
const Keyword KwEyeDistance("eyedistance", ViewCategory);
const Keyword KwPlane("plane", ViewCategory);
const Keyword KwFirstPerson("firstperson", ViewCategory);
const Keyword KwModel("model", ViewCategory);
const Keyword KwAutomatic("automatic", ViewCategory);

const ErrorMessage NotFirstPersonText("Viewport is not in first person mode");
const ErrorMessage NotModelText("Viewport is not in model mode");
const ErrorMessage NotPlaneText("Viewport is not in plane mode");
const ErrorMessage NotModelOrPlaneText("Viewport is not in model or plane mode");

const GeneralMessage MoveIncrementLabel(" Move Increment: ");
const GeneralMessage OutputLabel("     3D Output : ");
const GeneralMessage AutoText("Auto");

// The numbers follow the order of Options3D, whose first word matches as 1. A new option must go
// in at the same place in both, or the words after it run the wrong case.
enum Option {
    OptPerspective = 1,
    OptAngle,
    OptSize,
    OptPosition,
    OptDirection,
    OptVertical,
    OptCenter,
    OptRotation,
    OptDistance,
    OptMode,
    OptMagnification,
    OptNormal,
    OptDip,
    OptDd,
    OptOrigin,
    OptZangle,
    OptMoveIncrement,
    OptRotIncrement,
    OptEyeDistance,
    OptPlane
};

const Message *const Options3D[] = {
    &KwPerspective, &KwAngle,    &KwSize,          &KwPosition,      &KwDirection,   &KwVertical, &KwCenter,
    &KwRotation,    &KwDistance, &KwMode,          &KwMagnification, &KwNormal,      &KwDip,      &KwDd,
    &KwOrigin,      &KwZangle,   &KwMoveIncrement, &KwRotIncrement,  &KwEyeDistance, &KwPlane,    nullptr};
// The first word matches as 1, which is what Parse2D tests for size.
const Message *const Options2D[] = {&KwSize, &KwMoveIncrement, nullptr};
// Listed in the order of the mode values: OptMode subtracts 1 from the 1-based choice, and
// WriteCommands indexes this array with mode.
const Message *const ModeWords[] = {&KwFirstPerson, &KwModel, &KwPlane, nullptr};
const Message *const AutomaticWord[] = {&KwAutomatic, nullptr};

// General format, default precision.
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Six decimals and no exponent: 45 becomes 45.000000, and 0.00001 becomes 0.000010 where Number
// gives 1e-05.
std::string Fixed(double value) {
    std::ostringstream out;
    out << std::fixed << value;
    return out.str();
}

// No blanks inside, so a vector stays one word of the command line, as in (1,2,3). The scale turns
// radians into degrees for the rotation.
template <typename V> std::string Vector(const V &v, double scale = 1.0) {
    std::ostringstream out;
    out << '(' << v.x * scale << ',' << v.y * scale << ',' << v.z * scale << ')';
    return out.str();
}

// One command line: the non-null prefix words, then the words of the setting, joined by single
// blanks (a cutting plane given by dip and dip direction needs more words than JoinWords takes).
void Line(std::ostream &out, const char *const (&prefix)[3], std::initializer_list<std::string> words) {
    // Empty before the first word and a blank after it, so a null prefix word leaves no stray
    // blank: view, null, null followed by 3d and on gives "view 3d on".
    const char *separator = "";
    for (const char *word : prefix)
        if (word) {
            out << separator << word;
            separator = " ";
        }
    for (const std::string &word : words) {
        out << separator << word;
        separator = " ";
    }
    out << '\n';
}

const char *OnOff(bool on) { return on ? "on" : "off"; }

} // namespace

void Window3D::MarkChanged() const {
    if (owner_)
        owner_->MarkChanged();
}

void Window3D::MarkDepthStale() const {
    if (owner_)
        owner_->MarkDepthStale();
}

// Called before an option's values are read, so a refused option changes nothing. asDevice picks
// DeviceExcept over TVRExcept, which only zangle asks for here.
void Window3D::RequireMode(bool allowed, const char *refusal, bool asDevice) const {
    if (allowed)
        return;
    if (asDevice)
        throw DeviceExcept(refusal);
    throw TVRExcept(refusal);
}

// Callers try this before reading a number. On true they only mark the quantity automatic and
// leave its value to be fitted later; on false the number is still to be read.
bool Window3D::Automatic(Command &command) const {
    int which = 0;
    return command.MatchKeywordList(AutomaticWord, &which) == ReadOk;
}

Vec3f Window3D::ReadVector(Command &command, float scale) const {
    double v[3];
    command.Vec3(v);
    return Vec3f(float(v[0]), float(v[1]), float(v[2])) * scale;
}

int Window3D::ParseOption(Command &command) {
    static const Message *const words[] = {&Kw3D, nullptr};
    int which = 0;
    // The word 3d is tried before the other options in either dimension, so a window can be
    // switched both ways. Other words go to the option list of the current dimension.
    if (command.MatchKeywordList(words, &which) != ReadOk)
        return threeD ? Parse3D(command) : Parse2D(command);
    const bool on = command.Bool();
    // Repeating the current state does nothing: 3d on in a window that is already 3D keeps its
    // camera, while a real switch resets it.
    if (on != bool(threeD)) {
        threeD = on;
        FullReset();
        MarkChanged();
        MarkDepthStale();
    }
    return ReadOk;
}

// Reads one 3D option with its values. A non-zero code means that no option was matched, and it
// goes back to the caller as it is. Cases that break reach MarkChanged at the end, while the early
// returns skip it. The flag depth is set by the cases for direction, rotation, normal, dip, dip
// direction and cutting plane, after which the display lists must be sorted again.
int Window3D::Parse3D(Command &command) {
    int which = 0;
    if (const int code = command.MatchKeywordList(Options3D, &which))
        return code;
    const bool firstPerson = mode == FirstPerson, model = mode == ModelMode, plane = mode == PlaneMode;
    bool depth = false;
    switch (which) {
    case OptPerspective:
        perspective = command.Bool();
        break;
    case OptAngle:
        viewingAngle = float(command.Real()) * Degree;
        break;
    case OptSize:
        // Automatic only raises the flag; AutoFit works out the size once the model has an extent.
        if (Automatic(command)) {
            autoViewSize = 1;
            return ReadOk;
        }
        viewSize = float(command.Real());
        autoViewSize = 0;
        // In perspective the number is just kept for the parallel projection, so nothing is marked
        // changed.
        if (perspective)
            return ReadOk;
        break;
    case OptPosition:
        RequireMode(firstPerson, NotFirstPersonText.Text());
        if (Automatic(command)) {
            autoEyePosition = 1;
            return ReadOk;
        }
        eyePosition = ReadVector(command);
        autoEyePosition = 0;
        break;
    case OptDirection:
        RequireMode(firstPerson, NotFirstPersonText.Text());
        SetDirection(ReadVector(command));
        depth = true;
        break;
    case OptVertical:
        RequireMode(firstPerson, NotFirstPersonText.Text());
        SetUp(ReadVector(command));
        break;
    // Both words set the same point, which serves as the centre in model mode and as the origin in
    // plane mode.
    case OptCenter:
    case OptOrigin:
        RequireMode(!firstPerson, NotModelOrPlaneText.Text());
        if (Automatic(command)) {
            autoCentre = 1;
            return ReadOk;
        }
        SetPoint(ReadVector(command));
        break;
    case OptRotation: {
        RequireMode(model, NotModelText.Text());
        // The position is taken before the read, so that a component that is not finite can be
        // reported with its own token. The local rotation hides the member, which stays untouched
        // until all three components have passed.
        const int first = command.Position();
        const Vec3f rotation = ReadVector(command, Degree);
        const float angles[3] = {rotation.x, rotation.y, rotation.z};
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(angles[i]))
                throw ConvertExcept(first + i, command.Token(first + i));
        SetRotation(rotation);
        depth = true;
        break;
    }
    case OptDistance:
    case OptEyeDistance:
        RequireMode(!firstPerson, NotModelOrPlaneText.Text());
        if (Automatic(command)) {
            autoDistance = 1;
            return ReadOk;
        }
        // The sign is dropped, so -5 is stored as 5. Clearing the flag below keeps AutoFit from
        // replacing the given distance.
        distance = std::fabs(float(command.Real()));
        autoDistance = 0;
        break;
    case OptMode:
        SetMode(command.ChooseFromList(ModeWords) - 1);
        break;
    case OptMagnification:
        magnification = std::fabs(float(command.Real()));
        break;
    case OptNormal:
        RequireMode(plane, NotPlaneText.Text());
        SetNormal(ReadVector(command));
        depth = true;
        break;
    case OptDip:
        RequireMode(plane, NotPlaneText.Text());
        SetDip(float(command.Real()) * Degree);
        depth = true;
        break;
    case OptDd:
        RequireMode(plane, NotPlaneText.Text());
        SetDipDirection(float(command.Real()) * Degree);
        depth = true;
        break;
    case OptZangle:
        RequireMode(plane, NotPlaneText.Text(), true);
        zAngle = float(command.Real()) * Degree;
        break;
    case OptMoveIncrement:
        moveIncrement = std::fabs(float(command.Real()));
        autoMoveIncrement = 0;
        break;
    case OptRotIncrement:
        rotationIncrement = std::fabs(float(command.Real())) * Degree;
        break;
    case OptPlane: {
        // Parsing works on a copy, so an exception from GetPlane leaves the window's cutting plane
        // as it was.
        Plane copy = cuttingPlane.Get();
        command.GetPlane(&copy);
        cuttingPlane.Set(copy);
        depth = true;
        break;
    }
    }
    MarkChanged();
    if (depth)
        MarkDepthStale();
    return ReadOk;
}

int Window3D::Parse2D(Command &command) {
    int which = 0;
    if (const int code = command.MatchKeywordList(Options2D, &which))
        return code;
    if (which == 1) {
        if (Automatic(command)) {
            targetRange.SetAuto();
            return ReadOk;
        }
        float v[4];
        for (float &value : v)
            value = float(command.Real());
        // The command gives both x values and then both y values, while Set takes two corners. For
        // size 0 10 -5 5 the call is Set(0, -5, 10, 5).
        targetRange.Set(v[0], v[2], v[1], v[3]);
    } else {
        moveIncrement = std::fabs(float(command.Real()));
        autoMoveIncrement = 0;
    }
    MarkChanged();
    return ReadOk;
}

void Window3D::FullReset() {
    MarkChanged();
    MarkDepthStale();
    Reset();
}

void Window3D::ResetCamera() {
    MarkChanged();
    ResetForMode();
}

void Window3D::Rotate(const Vec3f &v) {
    MarkChanged();
    MarkDepthStale();
    // The qualified name is needed: a plain Rotate would call this method again without end.
    Camera::Rotate(v);
}

void Window3D::ZoomToRect(const DeviceRect &r) {
    if (threeD)
        Camera::ZoomToRect(r);
    else
        targetRange.ZoomToRect(r.left, r.top, r.right, r.bottom);
    MarkChanged();
}

// The first call on an automatic increment fixes it at a fifth of the shorter side of the
// effective range and clears the flag, so later changes of the range no longer alter it. A range
// 10 wide and 4 high gives 0.2 * 4 = 0.8. Code that must leave the increment automatic has to read
// the field and its flag instead.
float Window3D::MoveIncrement() {
    if (autoMoveIncrement) {
        const float *e = targetRange.Effective();
        moveIncrement = 0.2f * std::min(e[2] - e[0], e[3] - e[1]);
        autoMoveIncrement = 0;
    }
    return moveIncrement;
}

// True means that the key was used; false leaves it to the caller.
bool Window3D::HandleKey(std::uint32_t key) { return threeD ? Key3D(key) : Key2D(key); }

void Window3D::MoveCuttingPlane(float step) {
    Plane plane = cuttingPlane.Get();
    // Shifts the origin along the normal, and a negative step goes the other way. With origin
    // (0,0,1), normal (0,0,1) and step 2 the new origin is (0,0,3).
    plane.SetOrigin(plane.Origin() + plane.Normal() * double(step));
    cuttingPlane.Set(plane);
}

bool Window3D::Key3D(std::uint32_t key) {
    const float r = rotationIncrement;
    // Derived only for the keys that move: any other key leaves an automatic increment automatic.
    const auto step = [this] {
        // Dividing by the magnification shortens the step as it grows: an increment of 2 at
        // magnification 4 moves by 0.5. At zero magnification the increment is used undivided to
        // avoid a division by zero.
        return magnification != 0.0f ? MoveIncrement() / magnification : MoveIncrement();
    };
    switch (key) {
    case '+':
    case '-': {
        // Both increments double or halve together, so plus followed by minus restores them.
        // Calling MoveIncrement() gives an automatic increment its starting value before it is
        // scaled.
        const float f = key == '+' ? 2.0f : 0.5f;
        rotationIncrement *= f;
        moveIncrement = MoveIncrement() * f;
        return true;
    }
    case 'm':
        Zoom(1.25f);
        return true;
    case 'M':
        Zoom(0.8f);
        return true;
    case 'x':
    case 'X':
        Rotate(Vec3f(key == 'x' ? r : -r, 0, 0));
        return true;
    case 'y':
    case 'Y':
        Rotate(Vec3f(0, key == 'y' ? r : -r, 0));
        return true;
    case 'z':
    case 'Z':
        Rotate(Vec3f(0, 0, key == 'z' ? r : -r));
        return true;
    case '\\':
    case '|':
        // Both keys step the same way round: first person to plane, plane to model, model to first
        // person.
        SetMode(mode == FirstPerson ? PlaneMode : mode == ModelMode ? FirstPerson : ModelMode);
        return true;
    case KeyCodes::PageUp:
    case KeyCodes::PageDown:
        MoveCuttingPlane(key == KeyCodes::PageUp ? step() : -step());
        return true;
    case KeyCodes::Home:
    case KeyCodes::End:
        Move(Vec3f(0, key == KeyCodes::Home ? step() : -step(), 0));
        return true;
    case KeyCodes::Left:
    case KeyCodes::Right:
        Move(Vec3f(key == KeyCodes::Left ? -step() : step(), 0, 0));
        return true;
    case KeyCodes::Up:
    case KeyCodes::Down:
        Move(Vec3f(0, 0, key == KeyCodes::Up ? step() : -step()));
        return true;
    case KeyCodes::Insert:
    case KeyCodes::Delete:
        // Insert followed by Delete leaves 0.9 * 1.1 = 0.99 of the old distance. Clearing the flag
        // keeps AutoFit from overwriting the distance chosen by key.
        distance *= key == KeyCodes::Insert ? 0.9f : 1.1f;
        autoDistance = 0;
        return true;
    default:
        if (key == KeyCodes::WithCtrl('R')) {
            ResetCamera();
            return true;
        }
        return false;
    }
}

bool Window3D::Key2D(std::uint32_t key) {
    // Derived only for the keys that move, as in Key3D.
    const auto a = [this] { return MoveIncrement(); };
    const float *t = targetRange.Target();
    float x0 = t[0], y0 = t[1], x1 = t[2], y1 = t[3];
    switch (key) {
    case '+':
    case '-':
        // The factors are reciprocals, 1.25 * 0.8 = 1, so plus and minus undo each other.
        moveIncrement = a() * (key == '+' ? 1.25f : 0.8f);
        return true;
    case 'M':
    case 'm': {
        const float f = key == 'M' ? 1.25f : 0.8f;
        // Scales the half sides about the centre, which stays in place. With M, an x range of 0 to
        // 10 has centre 5 and half width 5 * 1.25 = 6.25, giving -1.25 to 11.25.
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 * f, hy = (y1 - y0) / 2 * f;
        targetRange.Set(cx - hx, cy - hy, cx + hx, cy + hy);
        // Scaled by the same factor as the range, so that an increment already set keeps its share
        // of the view.
        moveIncrement = a() * f;
        return true;
    }
    case KeyCodes::Left:
    case KeyCodes::Right: {
        // The range moves, not the drawing: with a step of 2, Left turns 0 to 10 into 2 to 12 and
        // so shows what lies at larger x.
        const float d = key == KeyCodes::Left ? a() : -a();
        targetRange.Set(x0 + d, y0, x1 + d, y1);
        return true;
    }
    case KeyCodes::Up:
    case KeyCodes::Down: {
        const float d = key == KeyCodes::Up ? -a() : a();
        targetRange.Set(x0, y0 + d, x1, y1 + d);
        return true;
    }
    default:
        if (key == KeyCodes::WithCtrl('R')) {
            targetRange.SetAuto();
            return true;
        }
        return false;
    }
}

// Replaces automatic settings with values computed from the model's extent and leaves given values
// alone. Without an owner or items it does nothing. In 3D, a model without an extent leaves the
// flags set, so a later call can still fit the view.
void Window3D::AutoFit() {
    if (!owner_ || owner_->MaxDimension() <= 0)
        return;
    if (!threeD) {
        if (targetRange.IsAuto()) {
            const Box3f box = owner_->ModelExtent();
            // The box holds minimum x, y, z and then maximum x, y, z, so elements 0, 1, 3 and 4
            // are the x and y corners and z is left out.
            targetRange.Set(box.v[0], box.v[1], box.v[3], box.v[4]);
        }
        return;
    }
    Box3f box;
    // Starts out as "no model", so valid() is false when fetch finds nothing that needs the
    // extent.
    box.v[0] = NoExtent;
    const auto fetch = [&](bool needed) {
        if (needed)
            box = owner_->ModelExtent();
    };
    const auto valid = [&] { return box.v[0] < NoExtent; };
    // At distance d the viewing angle spans 2 * tangent * d. For 60 degrees and a distance of 10
    // that is 2 * 0.577 * 10, about 11.5.
    const float tangent = std::tan(viewingAngle / 2.0f);
    if (mode == FirstPerson) {
        fetch(autoEyePosition || (autoViewSize && !perspective));
        const Vec3f m = box.Centre();
        if (autoEyePosition || autoViewSize || autoDistance) {
            const float e = FitDistance(box, eyeDirection, m);
            if (valid() && autoDistance) {
                distance = e;
                autoDistance = 0;
            }
        }
        if (valid() && autoEyePosition) {
            // Relies on the distance settled just above. The eye is set back from the box's centre
            // against its direction: centre (0,0,0), direction (0,1,0) and distance 10 put it at
            // (0,-10,0).
            eyePosition = m - distance * eyeDirection;
            autoEyePosition = 0;
        }
        if (valid() && autoViewSize) {
            viewSize = 2.0f * tangent * distance;
            autoViewSize = 0;
        }
    } else {
        fetch(autoCentre || autoDistance || autoViewSize);
        const Vec3f m = box.Centre();
        if (valid() && autoCentre)
            SetPoint(m);
        if (autoDistance || autoViewSize) {
            // FitDistance takes a looking direction, as with eyeDirection above. In plane mode
            // that is against the plane's normal; in model mode it comes from the rotation matrix.
            const Vec3f direction = mode == PlaneMode ? -planeNormal : RotationFromAngles(rotation).Row(1);
            const float e = FitDistance(box, direction, m);
            if (valid() && autoDistance) {
                distance = e;
                autoDistance = 0;
            }
            if (valid() && autoViewSize) {
                // Uses the fitted distance e and not the member, so the size still suits the model
                // when the distance was given by hand.
                viewSize = 2.0f * tangent * e;
                autoViewSize = 0;
            }
        }
    }
    Update();
}

void Window3D::List(Console &console) {
    if (threeD)
        Camera::List(console);
    else
        targetRange.List(console);
    console << MoveIncrementLabel.Text();
    // Tests the flag instead of calling MoveIncrement(), so listing leaves an automatic increment
    // automatic.
    if (autoMoveIncrement)
        console << AutoText.Text();
    else
        console << moveIncrement;
    console << '\n' << OutputLabel.Text() << OnOffText(threeD).Text() << '\n';
}

// Writes one command per setting in an order that ParseOption can read back. The 3d line comes
// first because it decides which parser takes the rest, and mode comes before position, rotation,
// dip and the like, which RequireMode refuses in another mode.
void Window3D::WriteCommands(std::ostream &out, const char *w1, const char *w2, const char *w3) {
    const char *const prefix[3] = {w1, w2, w3};
    const auto automaticOr = [](bool automatic, const std::string &value) {
        return automatic ? std::string(KwAutomatic.Text()) : value;
    };
    Line(out, prefix, {Kw3D.Text(), OnOff(threeD)});
    if (threeD) {
        Line(out, prefix, {KwPerspective.Text(), OnOff(perspective)});
        if (perspective)
            Line(out, prefix, {KwAngle.Text(), Number(viewingAngle / Degree)});
        else
            Line(out, prefix, {KwSize.Text(), automaticOr(autoViewSize, Number(viewSize))});
        Line(out, prefix, {KwRotIncrement.Text(), Number(rotationIncrement / Degree)});
        Line(out, prefix, {KwMagnification.Text(), Number(magnification)});
        // The clamp keeps a mode outside 0 to 2 from reaching the closing null of ModeWords or
        // beyond.
        Line(out, prefix, {KwMode.Text(), ModeWords[std::clamp(mode, 0, 2)]->Text()});
        if (mode == FirstPerson) {
            Line(out, prefix, {KwPosition.Text(), automaticOr(autoEyePosition, Vector(eyePosition))});
            Line(out, prefix, {KwDirection.Text(), Vector(eyeDirection)});
            Line(out, prefix, {KwVertical.Text(), Vector(eyeVertical)});
        } else if (mode == ModelMode) {
            Line(out, prefix, {KwRotation.Text(), Vector(rotation, 1.0 / Degree)});
            Line(out, prefix, {KwCenter.Text(), automaticOr(autoCentre, Vector(centre))});
            Line(out, prefix, {KwDistance.Text(), automaticOr(autoDistance, Number(distance))});
        } else {
            Line(out, prefix, {KwOrigin.Text(), automaticOr(autoCentre, Vector(centre))});
            // Writes the normal or the two dip angles, whichever form the orientation was given
            // in.
            if (normalGiven) {
                Line(out, prefix, {KwNormal.Text(), Vector(planeNormal)});
            } else {
                Line(out, prefix, {KwDip.Text(), Fixed(dip / Degree)});
                Line(out, prefix, {KwDd.Text(), Fixed(dipDirection / Degree)});
            }
            Line(out, prefix, {KwZangle.Text(), Number(zAngle / Degree)});
            // Written in plane mode too, so that the exported view keeps its distance.
            Line(out, prefix, {KwDistance.Text(), automaticOr(autoDistance, Number(distance))});
        }
        const Plane &plane = cuttingPlane.Get();
        const double toDegrees = 180.0 / std::numbers::pi;
        if (plane.NormalGiven())
            Line(out, prefix,
                 {KwPlane.Text(), KwOrigin.Text(), Vector(plane.Origin()), KwNormal.Text(),
                  Vector(plane.Normal())});
        else
            Line(out, prefix,
                 {KwPlane.Text(), KwOrigin.Text(), Vector(plane.Origin()), KwDip.Text(),
                  Fixed(plane.Dip() * toDegrees), KwDd.Text(), Fixed(plane.DipDirection() * toDegrees)});
    } else {
        // Stored as x0, y0, x1, y1 but written as 0, 2, 1, 3, because size takes both x values
        // first; Parse2D reverses this.
        const float *t = targetRange.Target();
        if (targetRange.IsAuto())
            Line(out, prefix, {KwSize.Text(), KwAutomatic.Text()});
        else
            Line(out, prefix, {KwSize.Text(), Number(t[0]), Number(t[2]), Number(t[1]), Number(t[3])});
    }
    // Goes through MoveIncrement(), so an automatic increment is fixed here and written as a
    // number.
    Line(out, prefix, {KwMoveIncrement.Text(), Number(MoveIncrement())});
}

void Window3D::WriteCommands(const String &prefix, const String &setWord, File &stream) {
    std::string first = prefix.Text();
    // Line puts its own blank after each word, so trailing blanks here would be doubled. A prefix
    // of blanks alone ends up empty and is passed as null, which Line skips.
    while (!first.empty() && first.back() == ' ')
        first.pop_back();
    std::ostringstream out;
    WriteCommands(out, first.empty() ? nullptr : first.c_str(), setWord.Text(), nullptr);
    const std::string text = out.str();
    stream.Write(text.data(), std::int32_t(text.size()));
}

void Window3D::CopyFrom(ViewWindow &other) {
    PlotWindow::CopyFrom(other);
    // Null when the other window is of another kind; then only the PlotWindow part is copied.
    const auto *source = dynamic_cast<const Window3D *>(&other);
    if (!source)
        return;
    threeD = source->threeD;
    Copy(*source);
    moveIncrement = source->moveIncrement;
    autoMoveIncrement = source->autoMoveIncrement;
}

// Restore reads the same fields in the same order and widths. Change both together, or every value
// after the difference is misread.
void Window3D::Save(File &stream) {
    PlotWindow::Save(stream);
    Camera::Save(stream);
    stream.WriteU8(threeD);
    stream.WriteF32(moveIncrement);
    stream.WriteU8(autoMoveIncrement);
}

void Window3D::Restore(File &stream) {
    PlotWindow::Restore(stream);
    Camera::Restore(stream);
    threeD = stream.ReadU8();
    moveIncrement = stream.ReadF32();
    autoMoveIncrement = stream.ReadU8();
}
