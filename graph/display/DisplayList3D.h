#pragma once

#include "graph/display/DisplayPrimitive.h"
#include "graph/style/Color.h"
#include "graph/style/Font.h"
#include "kernel/maths/Matrix3.h"
#include "kernel/maths/Vec3f.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>
#include <memory>
#include <vector>

class Window3D;

// The three-dimensional drawing primitives of one plot item: filled by the item, then shaded,
// put into depth order and drawn through the view's three-dimensional window. Spheres are shaded by
// concentric discs of graded colour, facets by their orientation to the eye.
class DisplayList3D {
public:
    static constexpr int MaxPalette = 256;

    DisplayList3D() = default;
    DisplayList3D(const DisplayList3D &) = delete;
    DisplayList3D &operator=(const DisplayList3D &) = delete;

    void AddSphere(const Vec3f &centre, float radius, const Color &colour, std::int32_t id);
    // Takes a copy of at least three vertices.
    void AddPolygon(const Vec3f *vertices, std::int32_t count, const Color &colour, std::int32_t id,
                    bool noFill);
    void AddLine(const Vec3f &first, const Vec3f &second, const Color &colour, std::int32_t id);
    void AddCone(const Vector3D &centre, double length, double radius1, double radius2, double startAngle,
                 const Matrix3 &orientation, const Color &colour, std::int32_t id, bool noFill);
    void AddSpiral(const Vector3D &labelPoint, const Vector3D &origin, double length, double innerRadius,
                   double outerRadius, double pitch, double startAngle, std::int32_t direction,
                   const Matrix3 &orientation, const Color &colour, std::int32_t id, bool noFill);
    void AddTorus(const Vector3D &centre, double tubeRadius, double ringRadius, double startAngle,
                  const Matrix3 &orientation, const Color &colour, std::int32_t id, bool noFill);
    void AddCellGrid(const Vector3D &origin, std::int32_t nx, std::int32_t ny, std::int32_t nz, double size,
                     const Color &colour, std::int32_t id);
    // The first palette entry close to the colour, else a new one; a full palette answers its
    // closest entry.
    std::uint8_t PaletteIndex(const Color &colour);

    void SetShade(bool on) { shade_ = on; }
    // Clamped to 2..20.
    void SetNumShade(int n);
    void SetShowIds(bool on) { showIds_ = on; }
    void SetLabelSize(float widthFraction, float heightFraction);
    void SetOutline(bool on, const Color &colour);
    void SetSort(bool on) { sort_ = on; }
    void SetFlipNormals(bool on) { flipNormals_ = on; }
    void SetTwoSided(bool on) { twoSided_ = on; }
    void MarkUnsorted() { unsorted_ = true; }
    bool Shade() const { return shade_; }
    int NumShade() const { return numShade_; }
    bool Outline() const { return outline_; }
    const Color &OutlineColor() const { return outlineColour_; }
    bool SortEnabled() const { return sort_; }
    bool Unsorted() const { return unsorted_; }
    bool ShowIds() const { return showIds_; }

    // Shade, shades, ids, label size, outline and sort.
    void CopySettings(const DisplayList3D &other);
    // Deletes every primitive and empties the shading tables and the palette.
    void Clear();
    // Moves every primitive of the other list to the end of this one. They still draw with the
    // other list's palette, shading tables and settings, so that list must be prepared and kept
    // until this one is cleared.
    void Append(DisplayList3D &other);

    // Builds the shading tables, the outline colour and the label font for the window.
    void Prepare(Window3D &window);
    // Prepares, sorts when asked to and not sorted, then draws every primitive, checking the view's
    // interrupt before each.
    void Draw(Window3D &window);
    // Painter's order, farthest first; the view's interrupt check may stop it with the list still
    // unsorted.
    void Sort(Window3D &window);

    int Count() const { return int(primitives_.size()); }
    DisplayPrimitive &At(int i) const { return *primitives_[std::size_t(i)]; }
    const std::vector<float> &DiscRadii() const { return discRadii_; }
    // Shade j of palette entry p, as a device colour.
    std::uint32_t ShadeColor(int p, int j) const { return shadeRows_[std::size_t(p)][std::size_t(j)]; }
    const std::vector<Color> &Palette() const { return palette_; }
    // The radius factor of disc i of n.
    static float DiscRadius(int i, int n);
    // The fill intensity of shade j of n.
    static double ShadeIntensity(int j, int n);

    // Facet drawing shared by polygons and the swept primitives; false when the facet faces away
    // and is dropped.
    bool DrawFacet(Window3D &window, const Vec3f *vertices, int count, const Color &colour, bool noFill);
    // The number at the point, centred, in the view's foreground colour.
    void DrawLabel(Window3D &window, const Vec3f &point, std::int32_t number) const;
    void DrawLabel(Window3D &window, const Point2f &point, std::int32_t number) const;
    // Concentric discs in the shades of palette entry row about a projected centre; false, drawing
    // nothing, when the circle lies outside the shown rectangle.
    bool DrawShadedDisc(Window3D &window, const Point2f &centre, float radius, std::uint8_t row) const;
    // The outline colour and the thinnest line.
    void SelectOutline(Window3D &window) const;
    std::uint32_t OutlineDeviceColor() const { return outlineDevice_; }

protected:
    // A new primitive at the end of the list, which owns it.
    template <typename Primitive> Primitive &Add(const Color &colour) {
        auto primitive = std::make_unique<Primitive>(*this, colour);
        Primitive &added = *primitive;
        primitives_.push_back(std::move(primitive));
        unsorted_ = true;
        return added;
    }
    // The palette entry of the colour while shading, else 0.
    std::uint8_t ShadeRowOf(const Color &colour) { return shade_ ? PaletteIndex(colour) : 0; }

private:
    // The label's colour, alignment and merging mode; false when ids are off.
    bool BeginLabel(Window3D &window) const;
    void QuickSort(Window3D &window, int lo, int hi);
    void InsertionSort(Window3D &window, int lo, int hi);
    // x is drawn after y: nearer, or overlapping in depth and in front by the plane tests.
    static bool InFront(const DisplayPrimitive &x, const DisplayPrimitive &y);

    std::vector<std::unique_ptr<DisplayPrimitive>> primitives_;
    bool shade_ = true;
    int numShade_ = 10;
    bool showIds_ = false;
    float labelWidth_ = 0.015f;
    float labelHeight_ = 0.025f;
    FontMetrics labelFont_;
    std::vector<float> discRadii_;
    std::vector<std::vector<std::uint32_t>> shadeRows_;
    std::vector<Color> palette_;
    bool outline_ = false;
    std::uint32_t outlineDevice_ = 0;
    Color outlineColour_;
    bool sort_ = false;
    int depthLevel_ = 0;
    bool flipNormals_ = false;
    bool twoSided_ = false;
    bool unsorted_ = true;
};
