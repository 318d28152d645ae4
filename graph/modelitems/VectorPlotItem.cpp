/*
 * Draws arrows and discs scaled to a maximum, or collects the same arrows for an automation
 * client. Both paths run the derived item's DrawVectors: sending_ decides whether DrawArrow paints
 * or stores. For painting, Draw must first set the length scale and clear the largest value, which
 * DrawArrow and DrawDisc then raise and the caption reports. Sending uses unscaled model
 * coordinates and leaves both of those fields as they were.
 */
#include "graph/modelitems/VectorPlotItem.h"

#include "graph/modelitems/ClientGeometry.h"
#include "graph/modelitems/VectorDrawing.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/subwindows/PlotWindow.h"
#include "graph/surface/GraphicsPane.h"
#include "graph/views/ModelView.h"
#include "graph/window3d/Window3D.h"
#include "kernel/core/Message.h"
#include "kernel/core/Scoped.h"
#include "kernel/file/File.h"

#include <algorithm>

namespace {

const GeneralMessage FindingMaximumText("<< Finding Maximum >>");

} // namespace

VectorPlotItem::VectorPlotItem(ModelView *view, bool prototype, float scale)
    : ModelPlotItem(view, prototype, scale) {}

std::int32_t VectorPlotItem::MaxColors() { return 1; }
bool VectorPlotItem::HasScale() { return true; }
bool VectorPlotItem::HasMaximum() { return true; }

void VectorPlotItem::Draw() {
    ModelPlotItem::Draw();
    Window3D *window = Window();
    ::PlotWindow *plot = window ? View()->Plot() : nullptr;
    // Without a window and its plot there is nothing to scale against, so the maximum is not
    // searched for either.
    if (!plot)
        return;
    plot->SetColor(DrawColor(0), true);
    float maximum = Maximum();
    if (AutoMaximum()) {
        CaptionNotice notice(Caption(), String(FindingMaximumText.Text()));
        maximum = FindMaximum();
    }
    lengthScale_ = VectorDrawing::LengthPerUnit(*window, maximum, Scale());
    CaptionWindow *caption = Caption();
    // The largest value keeps its figure from the previous drawing when this returns.
    if (lengthScale_ == 0.0f) {
        VectorDrawing::WriteAllZero(caption);
        return;
    }
    largest_ = 0.0f;
    DrawVectors();
    // Must follow DrawVectors, which finds the largest value as it draws.
    VectorDrawing::WriteMaximumLines(caption, largest_, maximum, AutoMaximum());
    if (caption && plot->Surface()) {
        // Read after the drawing, so the caption shows the line style and colour the surface holds
        // at that point.
        const DrawingStyle &style = plot->Surface()->Style();
        caption->LineStyleEntry(style.lineStyle, style.lineWidth, style.color);
    }
}

void VectorPlotItem::DrawDisc(const Vector3D &point, float value) {
    if (sending_)
        return;
    largest_ = std::max(largest_, value);
    if (Window3D *window = Window())
        window->FillCircle3(VectorDrawing::ToWindow(point), value * lengthScale_);
}

void VectorPlotItem::DrawArrow2D(const Vector2D &point, const Vector2D &vector) {
    DrawArrow(Vector3D(point.x, point.y, 0.0), Vector3D(vector.x, vector.y, 0.0));
}

void VectorPlotItem::DrawArrow(const Vector3D &point, const Vector3D &vector) {
    // Stored as tail and head in model units, two vertices for each arrow, with no need of a
    // window.
    if (sending_) {
        if (vector.Length() == 0.0)
            return;
        sending_->points.insert(sending_->points.end(),
                                {ClientGeometry::Vertex(point), ClientGeometry::Vertex(point + vector)});
        sending_->longest = std::max(sending_->longest, vector.Length());
        return;
    }
    largest_ = std::max(largest_, float(vector.Length()));
    Window3D *window = Window();
    GraphicsWindow *graphics = window ? window->Graphics() : nullptr;
    if (!graphics)
        return;
    const Point2f b = window->Transform(VectorDrawing::ToWindow(point));
    // The vector is scaled in the model before the transform, so an arrow pointing towards the
    // viewer looks shorter.
    const Point2f t = window->Transform(VectorDrawing::ToWindow(point + double(lengthScale_) * vector));
    const float dx = t.x - b.x, dy = t.y - b.y;
    // The head takes the last headRatio_ of the drawn arrow, and each barb stands off by half that
    // ratio of its length. With the ratio 0.25, an arrow from (0, 0) to (8, 0) has h at (6, 0), e
    // = 0.125 and barbs at (6, 1) and (6, -1).
    const Point2f h{b.x + (1.0f - headRatio_) * dx, b.y + (1.0f - headRatio_) * dy};
    const float e = headRatio_ / 2.0f;
    const Point2f barbs[2] = {{h.x - e * dy, h.y + e * dx}, {h.x + e * dy, h.y - e * dx}};
    const DevicePoint tip = window->Map(t);
    graphics->MoveTo(window->Map(b));
    graphics->LineTo(tip);
    for (const Point2f &barb : barbs) {
        graphics->MoveTo(window->Map(barb));
        graphics->LineTo(tip);
    }
}

std::int32_t VectorPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                          std::int32_t itemNumber) {
    ClientPicture picture = StartPicture(viewNumber, itemNumber, FixedClientFlags());
    // Declared outside the inner block because sending_ points at it there and the points are
    // still needed for the call afterwards.
    SentArrows sent;
    {
        // Puts sending_ back at the closing brace, so later draws paint again.
        Scoped<SentArrows *> sending(sending_, &sent);
        DrawVectors();
    }
    picture.value = sent.longest;
    const std::int32_t status = SendPicture(client, &PlotClient::SendArrows, 0, picture, sent.points);
    return status == 0 ? 0 : PlotClient::Failed;
}

void VectorPlotItem::CopyFrom(PlotItem &other) {
    ModelPlotItem::CopyFrom(other);
    // An item of another kind passes on only what the base copies.
    if (auto *source = dynamic_cast<VectorPlotItem *>(&other))
        headRatio_ = source->headRatio_;
}

void VectorPlotItem::Save(File &stream) {
    ModelPlotItem::Save(stream);
    // The head ratio follows the base record; Restore has to read in this same order.
    stream.WriteF32(headRatio_);
}

void VectorPlotItem::Restore(File &stream) {
    ModelPlotItem::Restore(stream);
    headRatio_ = stream.ReadF32();
}
