/*
 * Builds the text that describes a window's view: a title naming mode and projection, the camera's
 * numbers, and the cutting plane. The three caption methods format values with Real and Format and
 * hand finished lines to the owner through CaptionLine or CaptionRight, which pick the column.
 * Angles are held in radians and turned into degrees only as they are printed. In a 2D window only
 * the camera part writes anything, namely the view's ranges; the 3D lines need an owner whose
 * items have a dimension above zero.
 */
#include "graph/window3d/Window3D.h"

#include "graph/devices/GraphicsDevice.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/window3d/Window3DOwner.h"
#include "kernel/core/Message.h"

#include <numbers>

namespace {

constexpr double ToDegrees = 180.0 / std::numbers::pi;
// Passed as int to RealToString. The function Format below hides the enum's name, so after it the
// type can only be written as enum Format; the enumerators are unaffected.
enum Format { Fixed = 0, Scientific = 1, General = 2 };
constexpr int Precision = 3;

const GeneralMessage SettingsText("Settings:  ");
const GeneralMessage FirstPersonText("First Person");
const GeneralMessage ModelText("Model");
const GeneralMessage PlaneText("Plane");
const GeneralMessage PerspectiveText("Perspective");
const GeneralMessage ParallelText("Parallel");
const GeneralMessage EyePositionText("Eye Position:");
const GeneralMessage EyeDirectionText("Eye Direction:");
const GeneralMessage EyeVerticalText("Eye Vertical:");
const GeneralMessage CenterText("Center:");
const GeneralMessage RotationText("Rotation");
const GeneralMessage DistText("Dist: %1");
const GeneralMessage OriginText("Origin:");
const GeneralMessage NormalText("Normal:");
const GeneralMessage DipText("Dip: %1");
const GeneralMessage DdText(" DD: %1");
const GeneralMessage ZAngleText("ZAng: %1");
const GeneralMessage MagnificationText("Mag.: %1");
const GeneralMessage AngleText("Ang.: %1");
const GeneralMessage SizeText("Size: %1");
const GeneralMessage IncrementsText("Increments:");
const GeneralMessage MoveText("  Move: %1");
const GeneralMessage RotText("  Rot.: %1");
const GeneralMessage ViewSizeText("View Size:");
const GeneralMessage RangeXText("  X: %1 <=> %2");
const GeneralMessage RangeYText("  Y: %1 <=> %2");
const GeneralMessage IncrementText(" Increment:");
const GeneralMessage PlaneOriginText("Plane Origin:");
const GeneralMessage PlaneNormalText("Plane Normal:");
const GeneralMessage PlaneOrientationText("Plane Orientation:");
const GeneralMessage XText(" X: %1");
const GeneralMessage YText(" Y: %1");
const GeneralMessage ZText(" Z: %1");

String Real(double value, int format, int width) { return RealToString(value, format, Precision, width); }

String Format(const Message &text, const String &a, const String &b = String()) {
    return FormatMessageArgs(text.Text(), a.Text(), b.Text());
}

} // namespace

// Guards all 3D caption text, so a view without items, where MaxDimension is 0, gets none.
bool Window3D::ShowsModel() const { return threeD && owner_ && owner_->MaxDimension() > 0; }

// Without an owner the text is dropped, so the 2D branch of CaptionCamera needs no test of its
// own.
void Window3D::CaptionLine(const String &text) const {
    if (owner_)
        owner_->WriteCaptionLine(text);
}

void Window3D::CaptionRight(const String &text) const {
    if (owner_)
        owner_->WriteCaptionSecondColumn(text);
}

// Writes a heading and three component lines to one column. V needs only x, y and z that can be
// multiplied by a double. As a template defined in this source file, it cannot be instantiated
// from another one unless the definition moves to a header.
template <typename V>
void Window3D::CaptionVector(const char *heading, const V &v, int format, int width, double scale,
                             bool right) const {
    const auto write = [&](const String &text) { right ? CaptionRight(text) : CaptionLine(text); };
    write(String(heading));
    write(Format(XText, Real(v.x * scale, format, width)));
    write(Format(YText, Real(v.y * scale, format, width)));
    write(Format(ZText, Real(v.z * scale, format, width)));
}

void Window3D::CaptionTitle() {
    if (!ShowsModel())
        return;
    // Any mode other than the first two is named Plane, matching the final else in CaptionCamera.
    const Message &name = mode == FirstPerson ? FirstPersonText : mode == ModelMode ? ModelText : PlaneText;
    CaptionLine(String(SettingsText.Text()) + name.Text() +
                (perspective ? PerspectiveText : ParallelText).Text());
}

void Window3D::CaptionCamera() {
    const bool screen = graphics_ && graphics_->Device() && graphics_->Device()->IsWindow();
    if (!threeD) {
        // The array holds x0, y0, x1, y1, so {0, -5, 10, 5} reads as X from 0 to 10 and Y from -5
        // to 5.
        const float *e = targetRange.Effective();
        CaptionLine(String(ViewSizeText.Text()));
        CaptionLine(Format(RangeXText, Real(e[0], Scientific, 10), Real(e[2], Scientific, 10)));
        CaptionLine(Format(RangeYText, Real(e[1], Scientific, 10), Real(e[3], Scientific, 10)));
        // Increments are the step sizes of the key commands, so they are listed only when the
        // device is a window.
        if (screen)
            CaptionLine(String(IncrementText.Text()) + RealToString(moveIncrement));
        return;
    }
    if (!ShowsModel())
        return;
    if (mode == FirstPerson) {
        CaptionVector(EyePositionText.Text(), eyePosition, Scientific, 10, 1.0, false);
        CaptionVector(EyeDirectionText.Text(), eyeDirection, Fixed, 6, 1.0, true);
        CaptionVector(EyeVerticalText.Text(), eyeVertical, Fixed, 6, 1.0, false);
    } else if (mode == ModelMode) {
        CaptionVector(CenterText.Text(), centre, Scientific, 10, 1.0, false);
        // The rotation vector holds radians, hence the scale: a component of pi/2 prints as 90.
        CaptionVector(RotationText.Text(), rotation, Fixed, 7, ToDegrees, true);
        CaptionLine(Format(DistText, Real(distance, Scientific, 10)));
    } else {
        CaptionVector(OriginText.Text(), centre, Scientific, 10, 1.0, false);
        CaptionVector(NormalText.Text(), planeNormal, Fixed, 6, 1.0, true);
        CaptionLine(Format(DipText, Real(dip * ToDegrees, Fixed, 7)));
        CaptionLine(Format(DdText, Real(dipDirection * ToDegrees, Fixed, 7)));
        CaptionRight(Format(ZAngleText, Real(zAngle * ToDegrees, Fixed, 7)));
        CaptionRight(Format(DistText, Real(distance, Scientific, 10)));
    }
    // Only the numbers that belong to the current projection are shown; WriteCommands makes the
    // same split between angle and size.
    if (perspective) {
        CaptionRight(Format(MagnificationText, Real(magnification, General, 8)));
        CaptionRight(Format(AngleText, Real(viewingAngle * ToDegrees, Fixed, 7)));
    } else {
        CaptionRight(Format(SizeText, Real(viewSize, Scientific, 10)));
    }
    if (screen) {
        CaptionLine(String(IncrementsText.Text()));
        CaptionLine(Format(MoveText, Real(moveIncrement, Scientific, 10)));
        CaptionLine(Format(RotText, Real(rotationIncrement * ToDegrees, Fixed, 8)));
    }
}

void Window3D::CaptionPlane() {
    if (!ShowsModel())
        return;
    const Plane &plane = cuttingPlane.Get();
    CaptionVector(PlaneOriginText.Text(), plane.Origin(), Scientific, 10, 1.0, false);
    // The plane is shown in the form it was given in, and the return keeps the dip lines from
    // following a normal.
    if (plane.NormalGiven()) {
        CaptionVector(PlaneNormalText.Text(), plane.Normal(), Fixed, 5, 1.0, true);
        return;
    }
    CaptionRight(String(PlaneOrientationText.Text()));
    CaptionRight(Format(DipText, Real(plane.Dip() * ToDegrees, Fixed, 7)));
    CaptionRight(Format(DdText, Real(plane.DipDirection() * ToDegrees, Fixed, 7)));
}
