/*
 * Draws labelled coordinate axes and handles their commands, listing, storage and transfer to a
 * client. The origin is either a model position or a fraction of the shown rectangle; a flag picks
 * which one counts, and both values are kept. Parsing and the setters change this state and mark
 * the view changed. Drawing runs the base class first, writes the caption, sets pen and font, and
 * then takes the two- or three-dimensional path, reading the shown rectangle afresh each time.
 */
#include "graph/charts/AxesPlotItem.h"

#include "graph/subwindows/CaptionWindow.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/window3d/Window3D.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"

#include <vector>

namespace {

const char *const ItemCategory = "Library Plot Item Command";
const Keyword KwAxes("axes", ItemCategory);
const Keyword KwPosition("position", ItemCategory);
const Keyword KwFix("fix", ItemCategory);

const GeneralMessage AxesName("Axes");
const GeneralMessage FixedCaption("  Fixed");
const GeneralMessage PositionCaption("  Pos: %1");
const GeneralMessage FixedAtLabel("    Fixed at : ");
const GeneralMessage PositionLabel("    Position : ");

constexpr float StartScale = 0.1f;
// The labels sit beyond the ends of the axes.
constexpr float LabelDistance = 1.2f;

} // namespace

AxesPlotItem::AxesPlotItem(ModelView *view, bool prototype) : ModelPlotItem(view, prototype, StartScale) {}

String AxesPlotItem::Name() { return String(AxesName.Text()); }

// Without a window the item counts as three-dimensional, the same choice Draw makes for its
// caption.
std::uint8_t AxesPlotItem::Dimension() {
    Window3D *window = Window();
    return window && !window->threeD ? 2 : 3;
}

std::unique_ptr<PlotItem> AxesPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    static const Message *const words[] = {&KwAxes, nullptr};
    int which = 0;
    if (command.MatchKeywordList(words, &which, position) != ReadOk)
        return nullptr;
    return CreateDefault(view);
}

std::unique_ptr<PlotItem> AxesPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<AxesPlotItem>(view);
}

// The flag alone switches the origin; the position and the fixed place keep their values, so
// switching back finds the earlier one.
void AxesPlotItem::SetFixed(bool fixed) {
    fixed_ = fixed;
    MarkViewChanged();
}

void AxesPlotItem::SetPosition(float x, float y, float z) {
    position_ = Vec3f(x, y, z);
    MarkViewChanged();
}

void AxesPlotItem::SetFixedAt(float x, float y) {
    fixedAt_ = {x, y};
    MarkViewChanged();
}

int AxesPlotItem::Parse(Command &command, int *position) {
    const int code = ModelPlotItem::Parse(command, position);
    // The item's own keywords are tried only when the base class did not recognize the word; its
    // success or error is returned as it is.
    if (code != ReadUnrecognized)
        return code;
    static const Message *const words[] = {&KwPosition, &KwFix, nullptr};
    int which = 0;
    if (const int matched = command.MatchKeywordList(words, &which, position); matched != ReadOk)
        return matched;
    double values[2];
    command.Vec2(values, position);
    // The match is 1 for the first word of the list, position; the other branch is fix.
    if (which == 1) {
        // The third coordinate is optional: position 1 2 places the origin at (1, 2, 0).
        double z = 0.0;
        if (command.GetReal(&z, position) != ReadOk)
            z = 0.0;
        SetFixed(false);
        SetPosition(float(values[0]), float(values[1]), float(z));
    } else {
        SetFixed(true);
        SetFixedAt(float(values[0]), float(values[1]));
    }
    return ReadOk;
}

void AxesPlotItem::WriteCaption(bool threeD) {
    CaptionWindow *caption = Caption();
    if (!caption)
        return;
    if (fixed_) {
        caption->WriteLine(String(FixedCaption.Text()));
        return;
    }
    // Axes at exactly (0, 0, 0) get no position in the caption. The test includes z, even when the
    // caption then shows just x and y.
    if (position_ == Vec3f())
        return;
    String place = String("(") + RealToString(position_.x) + "," + RealToString(position_.y);
    if (threeD)
        place = place + "," + RealToString(position_.z);
    caption->WriteLine(FormatMessageArgs(PositionCaption.Text(), (place + ")").Text()));
}

void AxesPlotItem::SelectFont(Window3D &window) {
    GraphicsWindow &graphics = *window.Graphics();
    const DeviceRect area = graphics.GetClientRect();
    const double width = double(area.right) - area.left;
    const double height = double(area.bottom) - area.top;
    // The font follows the axis scale: an area of 670 by 400 at scale 0.1 gives about 10 by 10.
    // The lower bound of 0 keeps a negative width from wrapping to a huge unsigned number.
    FontSpec font(std::uint32_t(std::max(0, TruncateToDevice(width * Scale() / 6.7))),
                  TruncateToDevice(height * Scale() * 0.25), FontSpec::AnyFamily, 0);
    font.face = String("Times New Roman");
    graphics.SetFont(font);
}

void AxesPlotItem::Draw() {
    ModelPlotItem::Draw();
    Window3D *window = Window();
    const bool threeD = !window || window->threeD;
    // The caption comes before the test for a drawing surface, so it is written even when nothing
    // can be drawn.
    WriteCaption(threeD);
    if (!window || !window->Graphics())
        return;
    GraphicsWindow &graphics = *window->Graphics();
    const std::uint32_t color = window->SetPenColor(Color(0), true);
    if (CaptionWindow *caption = Caption())
        caption->LineStyleEntry(graphics.Style().lineStyle, graphics.Style().lineWidth, color);
    SelectFont(*window);
    const float *shown = window->targetRange.Effective();
    const float width = shown[2] - shown[0];
    const float height = shown[3] - shown[1];
    if (threeD)
        Draw3D(*window, width, height);
    else
        Draw2D(*window, width, height);
}

void AxesPlotItem::Draw3D(Window3D &window, float width, float height) {
    const float *shown = window.targetRange.Effective();
    // A fixed place is interpolated in the shown rectangle and carried back into the model: with x
    // shown from -10 to 10, the fraction 0.25 gives -5. The resulting point moves through the
    // model as the camera moves, so it is worked out at each drawing.
    const Vec3f origin =
        fixed_ ? window.Unproject(shown[0] + width * fixedAt_.x, shown[1] + height * fixedAt_.y) : position_;
    // A shown width of 50 at scale 0.1 gives a length of 5. The perspective factor below is 1 for
    // a fixed origin, which Unproject puts at the depth distance; an origin twice as deep gets
    // axes twice as long.
    float length = width * Scale();
    // In perspective the triad keeps its size on the screen wherever it stands.
    if (window.perspective)
        length *= window.WorldToEye(origin).y / window.distance;
    const Vec3f ends[3] = {origin + Vec3f(length, 0, 0), origin + Vec3f(0, length, 0),
                           origin + Vec3f(0, 0, length)};
    // X and Y are one stroke through the origin; Z needs a new start there.
    window.MoveTo3(ends[0]);
    window.LineTo3(origin);
    window.LineTo3(ends[1]);
    window.MoveTo3(origin);
    window.LineTo3(ends[2]);
    // The merge mode is for the labels; copy mode is set again afterwards so that later drawing
    // does not inherit it.
    window.SetStyleMode(DrawingStyle::ModeMerge);
    const char *const labels[3] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis)
        window.Text3(origin + (ends[axis] - origin) * LabelDistance, String(labels[axis]));
    window.SetStyleMode(DrawingStyle::ModeCopy);
}

// The origin of fixed axes is the fixed place of the window here too, as the caption says.
void AxesPlotItem::Draw2D(Window3D &window, float width, float height) {
    const float *shown = window.targetRange.Effective();
    // The z of the position plays no part here, and the length needs no depth correction.
    const Point2f origin = fixed_ ? Point2f{shown[0] + width * fixedAt_.x, shown[1] + height * fixedAt_.y}
                                  : Point2f{position_.x, position_.y};
    const float length = width * Scale();
    window.MoveTo2({origin.x + length, origin.y});
    window.LineTo2(origin);
    window.LineTo2({origin.x, origin.y + length});
    window.SetStyleMode(DrawingStyle::ModeMerge);
    // With a length of 5 the label stands 6 from the origin, 1 beyond the end of the axis.
    window.Text2({origin.x + LabelDistance * length, origin.y}, String("X"));
    window.Text2({origin.x, origin.y + LabelDistance * length}, String("Y"));
    window.SetStyleMode(DrawingStyle::ModeCopy);
}

std::int32_t AxesPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                        std::int32_t itemNumber) {
    // The base class's Draw is called instead of this class's own, so the triad is not drawn in
    // the window here.
    ModelPlotItem::Draw();
    const ClientIdentity identity = Identity();
    ItemRecord record;
    record.name = identity.name;
    record.alias = identity.alias;
    record.view = std::uint16_t(viewNumber);
    record.item = std::uint16_t(itemNumber);
    record.kind = ClientKind;
    record.transparency = std::uint16_t(Transparency());
    record.colorCount = std::int32_t(identity.colors.size());
    // The record borrows the colours, so identity has to stay alive until SendAxes returns.
    record.colors = identity.colors.data();
    return client.SendAxes(FirstHandles(), record);
}

void AxesPlotItem::List(Console &console) {
    ModelPlotItem::List(console);
    // Both places are listed, whichever of them is in use.
    console << FixedAtLabel << "(" << RealToString(fixedAt_.x, 0, 2) << "," << RealToString(fixedAt_.y, 0, 2)
            << ")\n";
    console << PositionLabel << "(" << RealToString(position_.x, 1, 4) << ","
            << RealToString(position_.y, 1, 4) << "," << RealToString(position_.z, 1, 4) << ")\n";
}

void AxesPlotItem::Save(File &stream) {
    ModelPlotItem::Save(stream);
    // Restore reads the same sequence: the base class's data, one byte, then five floats. A change
    // of order or type here must be made there too.
    stream.WriteU8(fixed_);
    for (float value : {position_.x, position_.y, position_.z, fixedAt_.x, fixedAt_.y})
        stream.WriteF32(value);
}

void AxesPlotItem::Restore(File &stream) {
    ModelPlotItem::Restore(stream);
    fixed_ = stream.ReadU8();
    for (float *value : {&position_.x, &position_.y, &position_.z, &fixedAt_.x, &fixedAt_.y})
        *value = stream.ReadF32();
}

void AxesPlotItem::CopyFrom(PlotItem &other) {
    ModelPlotItem::CopyFrom(other);
    // An item of another type passes on just what the base class copies, and the axes keep their
    // own origin settings.
    if (auto *axes = dynamic_cast<AxesPlotItem *>(&other)) {
        fixed_ = axes->fixed_;
        position_ = axes->position_;
        fixedAt_ = axes->fixedAt_;
    }
}
