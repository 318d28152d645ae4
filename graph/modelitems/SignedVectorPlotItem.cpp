/*
 * Draws bars whose width follows a signed value, straight onto the plot window. Draw settles the
 * maximum first, turns it into the width scale and only then calls the derived item's
 * DrawSegments, which hands each piece to DrawSegment. That method widens the bar in plot
 * coordinates and records the largest absolute value, which the caption reports once the drawing
 * is done.
 */
#include "graph/modelitems/SignedVectorPlotItem.h"

#include "graph/modelitems/VectorDrawing.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/subwindows/PlotWindow.h"
#include "graph/views/ModelView.h"
#include "graph/window3d/Window3D.h"
#include "kernel/core/Message.h"

#include <algorithm>
#include <cmath>

namespace {

const GeneralMessage FindingMaximumsText("<< Finding Maximums >>");
const GeneralMessage PositiveText("Positive");
const GeneralMessage NegativeText("Negative");

} // namespace

SignedVectorPlotItem::SignedVectorPlotItem(ModelView *view, bool prototype, float scale)
    : Item3D(view, prototype, scale) {}

std::int32_t SignedVectorPlotItem::MaxColors() { return 2; }
bool SignedVectorPlotItem::HasScale() { return true; }
bool SignedVectorPlotItem::HasMaximum() { return true; }
void SignedVectorPlotItem::BuildDisplayList() {}
String SignedVectorPlotItem::PositiveLabel() { return String(PositiveText.Text()); }
String SignedVectorPlotItem::NegativeLabel() { return String(NegativeText.Text()); }

void SignedVectorPlotItem::Draw() {
    // Goes past Item3D to the model-space draw, since nothing here is kept in a display list.
    ModelPlotItem::Draw();
    CaptionWindow *caption = Caption();
    if (caption) {
        caption->ColorEntry(PositiveLabel(), Color(0));
        caption->ColorEntry(NegativeLabel(), Color(1));
    }
    Window3D *window = Window();
    if (!window)
        return;
    float maximum = Maximum();
    if (AutoMaximum()) {
        // The notice lives to the closing brace, so it spans just the search for the maximum.
        CaptionNotice notice(caption, String(FindingMaximumsText.Text()));
        maximum = FindMaximum();
    }
    widthScale_ = VectorDrawing::LengthPerUnit(*window, maximum, Scale());
    if (widthScale_ == 0.0f) {
        VectorDrawing::WriteAllZero(caption);
        return;
    }
    // DrawSegment only ever raises this, so each drawing must start again from zero.
    largest_ = 0.0f;
    DrawSegments();
    VectorDrawing::WriteMaximumLines(caption, largest_, maximum, AutoMaximum());
}

void SignedVectorPlotItem::SetSignColor(float value) {
    if (::PlotWindow *plot = View()->Plot())
        plot->SetColor(DrawColor(value < 0.0f ? 1 : 0), false);
}

void SignedVectorPlotItem::DrawSegment(const Vector3D &a, const Vector3D &b, float valueA, float valueB) {
    largest_ = std::max({largest_, std::fabs(valueA), std::fabs(valueB)});
    Window3D *window = Window();
    if (!window)
        return;
    // Half-widths use absolute values; the sign shows in the colour alone.
    const float wa = std::fabs(valueA) * widthScale_;
    const float wb = std::fabs(valueB) * widthScale_;
    const Point2f pa = window->Transform(VectorDrawing::ToWindow(a));
    const Point2f pb = window->Transform(VectorDrawing::ToWindow(b));
    const float dx = pb.x - pa.x, dy = pb.y - pa.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The unit normal is taken after the transform, so the width lies in the plot whatever the
    // segment's direction in the model. The test avoids dividing by a zero length when both ends
    // fall on one plot point.
    const Point2f n = length > 0.0f ? Point2f{-dy / length, dx / length} : Point2f{0.0f, 0.0f};
    const Point2f a0{pa.x - wa * n.x, pa.y - wa * n.y}, a1{pa.x + wa * n.x, pa.y + wa * n.y};
    const Point2f b0{pb.x - wb * n.x, pb.y - wb * n.y}, b1{pb.x + wb * n.x, pb.y + wb * n.y};
    if (valueA * valueB >= 0.0f) {
        SetSignColor(valueA);
        // The corners run round the outline; swapping the last two would make the bar cross
        // itself.
        const Point2f bar[4] = {a0, a1, b1, b0};
        VectorDrawing::FillPlotPolygon(*window, bar, 4);
        return;
    }
    // Only values of strictly opposite sign get here, so the divisor is not zero and t lies
    // between 0 and 1. Values 3 and -1 give t = 3/4: the zero is three quarters of the way from a
    // to b.
    const float t = valueA / (valueA - valueB);
    const Point2f zero{pa.x + t * dx, pa.y + t * dy};
    SetSignColor(valueA);
    const Point2f first[3] = {a0, a1, zero};
    VectorDrawing::FillPlotPolygon(*window, first, 3);
    SetSignColor(valueB);
    const Point2f second[3] = {b1, zero, b0};
    VectorDrawing::FillPlotPolygon(*window, second, 3);
}

void SignedVectorPlotItem::DrawBar2D(const Vector2D &a, const Vector2D &b, float value) {
    // Equal end values cannot differ in sign, so this takes the single-polygon path.
    DrawSegment(Vector3D(a.x, a.y, 0.0), Vector3D(b.x, b.y, 0.0), value, value);
}

void SignedVectorPlotItem::Restore(File &stream) {
    if (RecordIsRecent())
        Item3D::Restore(stream);
    else
        ModelPlotItem::Restore(stream);
}
