/*
 * Draws each kind of primitive and works out its depth range. Drawing goes through the primitive's
 * list for facets, shaded discs, labels and outlines. Cones, spirals and tori only generate
 * four-cornered facets for a visitor, and DisplaySweep uses that same walk for drawing and for the
 * depth range, so both see one shape. ComputeDepth must run before depths are compared; it also
 * stores the window that the plane tests read.
 */
#include "graph/display/DisplayPrimitives.h"

#include "graph/display/DisplayList3D.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/window3d/Window3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Turn = 2.0 * std::numbers::pi;
// The steps of the generated shapes: cones and tubes in twentieths of a turn, tori in fortieths.
constexpr double Step = Turn * 0.05;
constexpr double RingStep = Turn * 0.025;
// Twenty-one points bound twenty facets, a full turn; the first point only starts the strip.
constexpr int ConeSteps = 21;
constexpr int TorusRings = 41;
constexpr int TorusPoints = 41;

Vec3f ToFloat(const Vector3D &v) { return Vec3f(float(v.x), float(v.y), float(v.z)); }

// Meant for angles that grow: 7.0 becomes about 0.717, while a negative angle or exactly one turn
// is returned unchanged.
double WrapDown(double a) {
    while (a > Turn)
        a -= Turn;
    return a;
}

} // namespace

// The range starts inverted so that the first point sets both ends. Sweeps and grids pass no
// points, then widen the empty range themselves; WidenDepth relies on the window stored here.
void DisplayPrimitive::DepthOfPoints(Window3D &w, const Vec3f *points, int count) {
    window = &w;
    nearDepth = 1e20f;
    farDepth = -1e20f;
    WidenDepth(points, count);
}

void DisplayPrimitive::WidenDepth(const Vec3f *points, int count) {
    for (int i = 0; i < count; ++i) {
        const float d = window->Depth(points[i]);
        nearDepth = std::min(nearDepth, d);
        farDepth = std::max(farDepth, d);
    }
}

void DisplaySphere::Draw(Window3D &window) {
    if (list->Shade()) {
        if (!window.Graphics())
            return;
        // A copy, because Transform gets it by address and the radius itself must stay in world
        // units.
        float size = radius;
        const Point2f c = window.Transform(centre, &size);
        if (!list->DrawShadedDisc(window, c, size, shadeRow))
            return;
    } else {
        window.SetStyleColor(window.ShownColor(colour));
        window.FillCircle3(centre, radius);
    }
    list->DrawLabel(window, centre, id);
    if (list->Outline()) {
        list->SelectOutline(window);
        window.Circle3(centre, radius);
    }
}

void DisplaySphere::ComputeDepth(Window3D &w) {
    window = &w;
    const float d = w.Depth(centre);
    nearDepth = d - radius;
    farDepth = d + radius;
}

void DisplayPolygon::Draw(Window3D &window) {
    // A dropped facet also drops the label, which otherwise sits at the mean of the vertices.
    if (vertices.size() < 3 ||
        !list->DrawFacet(window, vertices.data(), int(vertices.size()), colour, noFill))
        return;
    Vec3f sum;
    for (const Vec3f &v : vertices)
        sum += v;
    list->DrawLabel(window, sum * (1.0f / float(vertices.size())), id);
}

void DisplayPolygon::ComputeDepth(Window3D &w) { DepthOfPoints(w, vertices.data(), int(vertices.size())); }

void DisplayLine::Draw(Window3D &window) {
    window.SetPenColor(colour, true);
    window.Line3(first, second);
    list->DrawLabel(window, (first + second) * 0.5f, id);
}

void DisplayLine::ComputeDepth(Window3D &w) {
    const Vec3f ends[2] = {first, second};
    DepthOfPoints(w, ends, 2);
}

Vec3f DisplaySweep::ToWorld(const Vector3D &origin, double a, double b, double c) const {
    return ToFloat(origin + Matrix3::Apply(orientation, Vector3D(a, b, c)));
}

void DisplaySweep::Draw(Window3D &window) {
    // Facets are drawn in the order generated; the list's sort places only the whole primitive.
    ForEachFacet([&](const Vec3f *facet) { list->DrawFacet(window, facet, 4, colour, noFill); });
    list->DrawLabel(window, ToFloat(LabelPoint()), id);
}

void DisplaySweep::ComputeDepth(Window3D &w) {
    DepthOfPoints(w, nullptr, 0);
    ForEachFacet([&](const Vec3f *facet) { WidenDepth(facet, 4); });
}

void DisplayCone::ForEachFacet(const FacetVisitor &visit) const {
    Vec3f before[2];
    for (int k = 0; k < ConeSteps; ++k) {
        const double a = WrapDown(startAngle + k * Step);
        const Vec3f now[2] = {ToWorld(centre, radius1 * std::cos(a), radius1 * std::sin(a), -length / 2),
                              ToWorld(centre, radius2 * std::cos(a), radius2 * std::sin(a), length / 2)};
        if (k > 0) {
            // The corner order decides which way the normal in DrawFacet points, so it must stay
            // the same for each facet.
            const Vec3f facet[4] = {now[0], now[1], before[1], before[0]};
            visit(facet);
        }
        before[0] = now[0];
        before[1] = now[1];
    }
}

void DisplaySpiral::ForEachFacet(const FacetVisitor &visit) const {
    // A rise that never reaches the end would never end the sweep.
    if (!(pitch > 0.0) || !std::isfinite(pitch) || !std::isfinite(length))
        return;
    double h = 0.0;
    double a = startAngle;
    Vec3f inner, outer;
    // The small tolerance lets a summed height still reach the end, and MaxSteps bounds the count.
    // Pitch 2 and length 1 rise 0.1 a step, giving 11 points and 10 facets, half a turn; a
    // remainder shorter than a step is left off.
    for (int step = 0; h <= length + 1e-14 && step < MaxSteps; ++step) {
        const Vec3f innerNow = ToWorld(origin, innerRadius * std::cos(a), innerRadius * std::sin(a), h);
        const Vec3f outerNow = ToWorld(origin, outerRadius * std::cos(a), outerRadius * std::sin(a), h);
        if (step > 0) {
            // Turning the other way swaps the corners, so the normals keep to the same side along
            // the axis.
            const Vec3f right[4] = {outerNow, outer, inner, innerNow};
            const Vec3f left[4] = {outer, outerNow, innerNow, inner};
            visit(direction == 1 ? right : left);
        }
        inner = innerNow;
        outer = outerNow;
        a += direction * Step;
        if (direction == 1)
            a = WrapDown(a);
        else
            while (a < -Turn)
                a += Turn;
        h += pitch * 0.05;
    }
}

void DisplayTorus::ForEachFacet(const FacetVisitor &visit) const {
    // The angle b goes round the ring and t round the tube, with e the distance from the axis:
    // ring radius 5 and tube radius 1 give 6 at t = 0, and 5 at height 1 a quarter turn on.
    const auto point = [&](double b, double t) {
        const double e = ringRadius + tubeRadius * std::cos(t);
        return ToWorld(centre, e * std::cos(b), e * std::sin(b), tubeRadius * std::sin(t));
    };
    double b = startAngle;
    double t = 0.0;
    for (int ring = 0; ring < TorusRings; ++ring) {
        const double next = b + RingStep;
        Vec3f here, there;
        for (int m = 0; m < TorusPoints; ++m, t += Step) {
            const Vec3f hereNow = point(b, t), thereNow = point(next, t);
            if (m > 0) {
                const Vec3f facet[4] = {hereNow, thereNow, there, here};
                visit(facet);
            }
            here = hereNow;
            there = thereNow;
        }
        b = WrapDown(next);
    }
}

// Bits 0, 1 and 2 of the corner number step along x, y and z, so corner 5 is (i + 1, j, k + 1),
// and corners 0 and 7 lie opposite. The edges in Draw join corners that differ in one bit.
void DisplayCellGrid::CellCorners(std::int32_t i, std::int32_t j, std::int32_t k, Vec3f (&corners)[8]) const {
    for (int c = 0; c < 8; ++c)
        corners[c] = ToFloat(origin + Vector3D(i + (c & 1), j + (c >> 1 & 1), k + (c >> 2 & 1)) * size);
}

void DisplayCellGrid::Draw(Window3D &window) {
    static const int Edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                     {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    const std::uint32_t shown = window.ShownColor(colour);
    // Cells are numbered from 0 with z running fastest: with counts 2, 2, 2 cell (1, 0, 1) is
    // number 5.
    std::int32_t number = 0;
    Vec3f corners[8];
    for (std::int32_t i = 0; i < counts[0]; ++i)
        for (std::int32_t j = 0; j < counts[1]; ++j)
            for (std::int32_t k = 0; k < counts[2]; ++k, ++number) {
                CellCorners(i, j, k, corners);
                // Each cell again, since its label is written in the foreground colour.
                window.SetStyleColor(shown);
                window.SetStyleLineWidth(0);
                for (const auto &edge : Edges)
                    window.Line3(corners[edge[0]], corners[edge[1]]);
                list->DrawLabel(window, (corners[0] + corners[7]) * 0.5f, number);
            }
}

void DisplayCellGrid::ComputeDepth(Window3D &w) {
    // With a count of zero or less there are no cells and the range stays inverted.
    DepthOfPoints(w, nullptr, 0);
    Vec3f corners[8];
    for (std::int32_t i = 0; i < counts[0]; ++i)
        for (std::int32_t j = 0; j < counts[1]; ++j)
            for (std::int32_t k = 0; k < counts[2]; ++k) {
                CellCorners(i, j, k, corners);
                WidenDepth(corners, 8);
            }
}
