/*
 * Collects drawing primitives, builds colour tables for a window and draws the list. Adding
 * methods append a primitive owned by this list and, for the shaded kinds, note the palette row of
 * its colour. Draw calls Prepare, sorts if needed, then lets each primitive draw itself, which
 * calls back into the facet, disc and label methods here. Shading must be switched before
 * primitives are added, because the row is chosen then, and Prepare must follow the last addition,
 * because its table has one row per palette entry.
 */
#include "graph/display/DisplayList3D.h"

#include "graph/display/DisplayPrimitives.h"
#include "graph/style/DrawingStyle.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/window3d/Window3D.h"

#include <algorithm>
#include <cmath>

namespace {

// Labels get a named face only when large enough to read.
constexpr std::int32_t SmallestNamedFont = 5;

int ColourDistance(const Color &a, const Color &b) {
    const int r = a.red - b.red, g = a.green - b.green, u = a.blue - b.blue;
    return r * r + g * g + u * u;
}

} // namespace

void DisplayList3D::AddSphere(const Vec3f &centre, float radius, const Color &colour, std::int32_t id) {
    DisplaySphere &s = Add<DisplaySphere>(colour);
    s.centre = centre;
    s.radius = radius;
    // The row is a palette index, not a colour. It stays good because the palette only grows until
    // Clear, which also deletes the primitives held here.
    s.shadeRow = ShadeRowOf(colour);
    s.id = id;
}

void DisplayList3D::AddPolygon(const Vec3f *vertices, std::int32_t count, const Color &colour,
                               std::int32_t id, bool noFill) {
    DisplayPolygon &p = Add<DisplayPolygon>(colour);
    p.vertices.assign(vertices, vertices + std::max(count, 0));
    p.id = id;
    p.noFill = noFill;
}

void DisplayList3D::AddLine(const Vec3f &first, const Vec3f &second, const Color &colour, std::int32_t id) {
    DisplayLine &l = Add<DisplayLine>(colour);
    l.first = first;
    l.second = second;
    l.id = id;
}

void DisplayList3D::AddCone(const Vector3D &centre, double length, double radius1, double radius2,
                            double startAngle, const Matrix3 &orientation, const Color &colour,
                            std::int32_t id, bool noFill) {
    DisplayCone &c = Add<DisplayCone>(colour);
    c.centre = centre;
    c.length = length;
    c.radius1 = radius1;
    c.radius2 = radius2;
    c.startAngle = startAngle;
    c.orientation = orientation;
    c.shadeRow = ShadeRowOf(colour);
    c.id = id;
    c.noFill = noFill;
}

void DisplayList3D::AddSpiral(const Vector3D &labelPoint, const Vector3D &origin, double length,
                              double innerRadius, double outerRadius, double pitch, double startAngle,
                              std::int32_t direction, const Matrix3 &orientation, const Color &colour,
                              std::int32_t id, bool noFill) {
    DisplaySpiral &s = Add<DisplaySpiral>(colour);
    s.labelPoint = labelPoint;
    s.origin = origin;
    s.length = length;
    s.innerRadius = innerRadius;
    s.outerRadius = outerRadius;
    s.pitch = pitch;
    s.startAngle = startAngle;
    s.direction = direction;
    s.orientation = orientation;
    s.shadeRow = ShadeRowOf(colour);
    s.id = id;
    s.noFill = noFill;
}

void DisplayList3D::AddTorus(const Vector3D &centre, double tubeRadius, double ringRadius, double startAngle,
                             const Matrix3 &orientation, const Color &colour, std::int32_t id, bool noFill) {
    DisplayTorus &t = Add<DisplayTorus>(colour);
    t.centre = centre;
    t.tubeRadius = tubeRadius;
    t.ringRadius = ringRadius;
    t.startAngle = startAngle;
    t.orientation = orientation;
    t.shadeRow = ShadeRowOf(colour);
    t.id = id;
    t.noFill = noFill;
}

void DisplayList3D::AddCellGrid(const Vector3D &origin, std::int32_t nx, std::int32_t ny, std::int32_t nz,
                                double size, const Color &colour, std::int32_t id) {
    DisplayCellGrid &g = Add<DisplayCellGrid>(colour);
    g.origin = origin;
    g.counts[0] = nx;
    g.counts[1] = ny;
    g.counts[2] = nz;
    g.size = size;
    g.shadeRow = ShadeRowOf(colour);
    g.id = id;
}

// Colours close to an existing entry share it, so the shade a group of near colours gets depends
// on which was added first.
std::uint8_t DisplayList3D::PaletteIndex(const Color &colour) {
    for (std::size_t i = 0; i < palette_.size(); ++i)
        if (palette_[i].IsClose(colour))
            return std::uint8_t(i);
    if (palette_.size() < std::size_t(MaxPalette)) {
        palette_.push_back(colour);
        return std::uint8_t(palette_.size() - 1);
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < palette_.size(); ++i)
        if (ColourDistance(palette_[i], colour) < ColourDistance(palette_[best], colour))
            best = i;
    return std::uint8_t(best);
}

// The lower bound of 2 keeps the divisor n - 1 in ShadeIntensity above zero.
void DisplayList3D::SetNumShade(int n) { numShade_ = std::clamp(n, 2, 20); }

void DisplayList3D::SetLabelSize(float widthFraction, float heightFraction) {
    labelWidth_ = widthFraction;
    labelHeight_ = heightFraction;
}

void DisplayList3D::SetOutline(bool on, const Color &colour) {
    outline_ = on;
    outlineColour_ = colour;
}

// Flipping and two-sidedness are not copied, nor is anything Prepare derives, so this list needs
// its own Prepare before it draws.
void DisplayList3D::CopySettings(const DisplayList3D &o) {
    shade_ = o.shade_;
    numShade_ = o.numShade_;
    showIds_ = o.showIds_;
    labelWidth_ = o.labelWidth_;
    labelHeight_ = o.labelHeight_;
    outline_ = o.outline_;
    outlineColour_ = o.outlineColour_;
    sort_ = o.sort_;
}

void DisplayList3D::Clear() {
    primitives_.clear();
    discRadii_.clear();
    shadeRows_.clear();
    palette_.clear();
    unsorted_ = true;
}

void DisplayList3D::Append(DisplayList3D &other) {
    for (auto &primitive : other.primitives_)
        primitives_.push_back(std::move(primitive));
    other.primitives_.clear();
    unsorted_ = true;
}

// Equals sqrt(1 - (i / n)^2), the radius of a unit sphere's cross-section at height i / n: for n =
// 10, disc 0 gives 1, disc 6 gives 0.8 and disc 9 about 0.44.
float DisplayList3D::DiscRadius(int i, int n) { return std::cos(std::asin(float(i) / float(n))); }

// Rises evenly from 0.3 / 1.3, about 0.23, at j = 0 to 1 at j = n - 1, so the lowest shade keeps
// some intensity; n must be at least 2.
double DisplayList3D::ShadeIntensity(int j, int n) { return (double(j) / double(n - 1) + 0.3) / 1.3; }

void DisplayList3D::Prepare(Window3D &window) {
    if (shade_) {
        const int n = numShade_;
        discRadii_.resize(std::size_t(n));
        for (int i = 0; i < n; ++i)
            discRadii_[std::size_t(i)] = DiscRadius(i, n);
        // Rebuilt whole on each call, so that colours added since the last one get a row and the
        // row numbers match the palette.
        shadeRows_.assign(palette_.size(), std::vector<std::uint32_t>(std::size_t(n)));
        for (std::size_t p = 0; p < palette_.size(); ++p)
            for (int j = 0; j < n; ++j) {
                Color c = palette_[p];
                c.Shade(ShadeIntensity(j, n));
                shadeRows_[p][std::size_t(j)] = window.ShownColor(c);
            }
    }
    if (outline_)
        outlineDevice_ = window.DeviceColor(outlineColour_);
    if (showIds_ && window.Graphics()) {
        const DeviceSize size = window.Graphics()->GetSize();
        FontSpec request;
        request.width = std::uint32_t(std::max(0, std::int32_t(float(size.width) * labelWidth_)));
        request.height = std::int32_t(float(size.height) * labelHeight_);
        if (std::int32_t(request.width) <= SmallestNamedFont || request.height <= SmallestNamedFont)
            request.face = String();
        labelFont_ = window.Graphics()->SetFont(request);
    }
}

void DisplayList3D::Draw(Window3D &window) {
    Prepare(window);
    // Sort clears the flag, so later draws reuse the order until the list changes. Depths depend
    // on the view, so a changed view needs MarkUnsorted first.
    if (sort_ && unsorted_)
        Sort(window);
    for (auto &primitive : primitives_) {
        window.CheckInterrupt();
        primitive->Draw(window);
    }
}

bool DisplayList3D::DrawFacet(Window3D &window, const Vec3f *v, int count, const Color &colour, bool noFill) {
    // Reads the first three vertices, so count must be at least 3. The points (0,0,0), (1,0,0),
    // (0,1,0) give the normal (0,0,-1); reversing the vertex order turns the facet round.
    Vec3f n = Vec3f::Unit(Vec3f::Cross(v[2] - v[0], v[1] - v[0]));
    if (window.threeD)
        n = window.viewMatrix.Transform(n);
    if (flipNormals_)
        n = -n;
    // The vector runs from the eye to the facet, so a positive product means the normal points
    // along the line of sight, away from the eye.
    const bool away = window.viewMatrix.Transform(v[0] - window.eyePosition).Dot(n) > 0.0f;
    if (away && !twoSided_)
        return false;
    Color fill = colour;
    // The factor is 1 for a normal along -y, 0.625 at half that component and 0.25 at right angles
    // to it.
    fill.Shade(1.0 - 0.75 * (1.0 - double(n.Dot(Vec3f(0, -1, 0)))));
    window.SetPenColor(fill, false);
    if (!away && !noFill)
        window.FillPolygon3(v, count);
    if (outline_) {
        SelectOutline(window);
        window.Polyline3(v, count, true);
    }
    return true;
}

// The caller must check that the window has Graphics, as DisplaySphere::Draw does, and Prepare
// must have filled the tables.
bool DisplayList3D::DrawShadedDisc(Window3D &window, const Point2f &centre, float radius,
                                   std::uint8_t row) const {
    if (window.CircleOutside(centre, radius))
        return false;
    const DevicePoint at = window.Map(centre);
    const std::int32_t r = window.MapRadius(radius);
    // Largest and darkest first: each smaller, brighter disc covers the middle of the one before.
    // With radius 50 and 10 discs they shrink from 50 to 21.
    for (std::size_t i = 0; i < discRadii_.size(); ++i) {
        window.SetStyleColor(ShadeColor(row, int(i)));
        window.Graphics()->FillCircle(at, std::int32_t(float(r) * discRadii_[i]));
    }
    return true;
}

void DisplayList3D::SelectOutline(Window3D &window) const {
    window.SetStyleColor(outlineDevice_);
    window.SetStyleLineWidth(0);
}

// On true the style is left in merging mode, and the caller must set the copy mode again after its
// text; on false the style is untouched.
bool DisplayList3D::BeginLabel(Window3D &window) const {
    if (!showIds_)
        return false;
    window.SetStyleColor(window.ShownColor(window.Foreground()));
    window.SetStyleTextAlign(DrawingStyle::AlignCentre, DrawingStyle::AlignMiddle);
    window.SetStyleMode(DrawingStyle::ModeMerge);
    return true;
}

void DisplayList3D::DrawLabel(Window3D &window, const Vec3f &point, std::int32_t number) const {
    if (!BeginLabel(window))
        return;
    window.Text3(point, IntToString(number));
    window.SetStyleMode(DrawingStyle::ModeCopy);
}

void DisplayList3D::DrawLabel(Window3D &window, const Point2f &point, std::int32_t number) const {
    if (!BeginLabel(window))
        return;
    window.Text2(point, IntToString(number));
    window.SetStyleMode(DrawingStyle::ModeCopy);
}
