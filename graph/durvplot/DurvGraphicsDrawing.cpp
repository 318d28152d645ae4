/*
 * Carries out one graphics function call at a time on a 3D window and its surface. The namespace's
 * Call builds a short-lived Drawing around the request, and its switch on the id either changes
 * the surface's style or font or draws a figure. Figures read their points through DurvPointArgs,
 * and the component count found there picks the plane or the world primitive. Style calls last
 * from one call to the next because they are kept on the surface, not in Drawing, so Prepare has
 * to run before a plot's first call to give a known starting state.
 */
#include "graph/durvplot/DurvGraphicsDrawing.h"

#include "durv/runtime/DurvIntrinsic.h"
#include "graph/durvplot/DurvPointArgs.h"
#include "graph/items/PlotItem.h"
#include "graph/style/Font.h"
#include "graph/style/LineStyle.h"
#include "graph/subwindows/SurfaceStyle.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/window3d/Window3D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr std::int32_t IntegerRange = 2000000000;

// The request fetches its own argument, converted and held to plus or minus IntegerRange, so
// callers can do small integer arithmetic on it without overflow.
std::int32_t IntArgument(const IntrinsicRequest &request, int n) {
    return request.arguments[n].GetIntInRange(-IntegerRange, IntegerRange);
}

// Truncated toward zero; negative sizes give 0 and sizes beyond the 32-bit range its largest.
std::int32_t FontSize(double size) {
    // Written as a negated comparison so that a NaN size also ends here and gives 0; size <= 0.0
    // would let it through to the cast.
    if (!(size > 0.0))
        return 0;
    // The limit is tested before the cast, because converting a double outside the 32-bit range to
    // an integer is undefined in C++.
    return size >= double(std::numeric_limits<std::int32_t>::max()) ? std::numeric_limits<std::int32_t>::max()
                                                                    : std::int32_t(size);
}

// The width is made non-negative before the cast to unsigned; -1 would otherwise become a huge
// width.
void SelectFont(GraphicsWindow &surface, std::int32_t width, std::int32_t height) {
    surface.SetFont(FontSpec(std::uint32_t(std::max(width, 0)), height, FontSpec::AnyFamily, 0));
}

// The font size factor of "set_font": a 40th of the surface's width and a 28th of its height at 1.
void ScaleFont(GraphicsWindow &surface, double factor) {
    // On a surface of 800 by 560, factor 1 gives a font 20 wide (800 * 0.025) and 20 high (560 /
    // 28); factor 1.5 gives 30 by 30. The size is read at each call, so a font chosen earlier does
    // not follow a later resize.
    const DeviceSize size = surface.GetSize();
    SelectFont(surface, FontSize(factor * size.width * 0.025), FontSize(factor * size.height / 28.0));
}

// Drops z, for lists whose points have two components and so carry a z of 0.
std::vector<Point2f> PlanePoints(const std::vector<Vec3f> &points) {
    std::vector<Point2f> plane(points.size());
    std::transform(points.begin(), points.end(), plane.begin(), [](const Vec3f &p) {
        return Point2f{p.x, p.y};
    });
    return plane;
}

// Holds only references, so it must not outlive the call it was built for.
class Drawing {
public:
    Drawing(IntrinsicRequest &request, Window3D &window, GraphicsWindow &surface, PlotItem &item)
        : request_(request), window_(window), surface_(surface), item_(item) {}

    void Call(std::int32_t id) {
        // Outline and filled forms share a method, the higher id of each pair asking for the fill:
        // 204 and 207, 205 and 208, 206 and 209. Ids without a case, such as 214 to 216, draw
        // nothing here.
        switch (id) {
        case 200:
            SurfaceStyle::SetColor(surface_, item_.DrawColor(IntArgument(request_, 0)));
            break;
        case 201:
            SurfaceStyle::SetLineWidth(surface_, IntArgument(request_, 0));
            break;
        case 202:
            SetDash(IntArgument(request_, 0));
            break;
        case 203:
            Line();
            break;
        case 204:
        case 207:
            Rectangle(id == 207);
            break;
        case 205:
        case 208:
            Polygon(id == 208);
            break;
        case 206:
        case 209:
            Circle(id == 209);
            break;
        case 210:
            Text();
            break;
        case 211:
        case 212:
            Move(id == 212);
            break;
        case 213:
            ScaleFont(surface_, request_.arguments[0].GetFloat());
            break;
        default:
            break;
        }
    }

private:
    DurvPointArgs::Point PointAt(int n) const { return DurvPointArgs::Read(request_.arguments[n]); }

    void SetDash(std::int32_t n) {
        // Numbers outside 1 to 6 fall back to predefined pattern 0, the one Prepare selects.
        SurfaceStyle::SetDashPattern(surface_, LineStyle::Predefined(n >= 1 && n <= 6 ? n : 0));
    }

    void Line() {
        const DurvPointArgs::Point a = PointAt(0), b = PointAt(1);
        // A line is drawn in the world only when both ends have three components; with one end of
        // two, the other end's z is dropped.
        if (std::min(a.components, b.components) == 3)
            window_.Line3(a.p, b.p);
        else
            window_.Line2(a.Plane(), b.Plane());
    }

    // Two-dimensional whatever the points hold.
    void Rectangle(bool fill) {
        const Point2f a = PointAt(0).Plane(), b = PointAt(1).Plane();
        // The outline takes its lowest and highest corners, so the two points may be any opposite
        // pair: (1,5) and (4,2) become (1,2) and (4,5).
        const Point2f low{std::min(a.x, b.x), std::min(a.y, b.y)};
        const Point2f high{std::max(a.x, b.x), std::max(a.y, b.y)};
        if (!fill) {
            window_.Rectangle2(low, high);
            return;
        }
        // The fill needs no sorting, only corners in order round the edge: (1,5) and (4,2) give
        // (1,5), (4,5), (4,2), (1,2). Swapping two neighbours would make the outline cross itself.
        const Point2f corners[] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
        window_.FillPolygon2(corners, 4);
    }

    void Polygon(bool fill) {
        const std::int32_t count = IntArgument(request_, 1);
        // Returns before the list is read, so a count below 2 raises no array error even when the
        // array is bad.
        if (count < 2)
            return;
        std::int32_t components = 2;
        const std::vector<Vec3f> points = DurvPointArgs::ReadList(request_.arguments[0], count, &components);
        // The fill test must come first: "fill_poly" has two arguments, and only "draw_poly" has
        // the third one that says whether to close the figure.
        const bool closed = !fill && IntArgument(request_, 2) != 0;
        if (components == 3) {
            if (fill)
                window_.FillPolygon3(points.data(), count);
            else
                window_.Polyline3(points.data(), count, closed);
            return;
        }
        const std::vector<Point2f> plane = PlanePoints(points);
        if (fill)
            window_.FillPolygon2(plane.data(), count);
        else
            window_.Polyline2(plane.data(), count, closed);
    }

    void Circle(bool fill) {
        const DurvPointArgs::Point centre = PointAt(0);
        const auto radius = float(request_.arguments[1].GetFloat());
        if (centre.components == 3)
            fill ? window_.FillCircle3(centre.p, radius) : window_.Circle3(centre.p, radius);
        else
            fill ? window_.FillCircle2(centre.Plane(), radius) : window_.Circle2(centre.Plane(), radius);
    }

    void Text() {
        const DurvPointArgs::Point at = PointAt(0);
        const String text = request_.arguments[1].ToString();
        if (at.components == 3)
            window_.Text3(at.p, text);
        else
            window_.Text2(at.Plane(), text);
    }

    void Move(bool draw) {
        const DurvPointArgs::Point to = PointAt(0);
        if (to.components == 3)
            draw ? window_.LineTo3(to.p) : window_.MoveTo3(to.p);
        else
            draw ? window_.LineTo2(to.Plane()) : window_.MoveTo2(to.Plane());
    }

    IntrinsicRequest &request_;
    Window3D &window_;
    GraphicsWindow &surface_;
    PlotItem &item_;
};

} // namespace

void DurvGraphicsDrawing::Prepare(Window3D &window, std::uint32_t deviceColor) {
    GraphicsWindow *surface = window.Graphics();
    if (!surface)
        return;
    SurfaceStyle::SetDashPattern(*surface, LineStyle::Predefined(0));
    SurfaceStyle::SetLineWidth(*surface, 0);
    SurfaceStyle::SetColor(*surface, deviceColor);
    const DeviceSize size = surface->GetSize();
    // Integer division gives the same size as factor 1 of ScaleFont, up to rounding: 810 wide
    // gives 20 in both.
    SelectFont(*surface, size.width / 40, size.height / 28);
}

void DurvGraphicsDrawing::Call(std::int32_t id, IntrinsicRequest &request, Window3D *window, PlotItem &item) {
    // Runs before the window test, so a plot without a surface can still be interrupted.
    item.CheckInterrupt();
    if (GraphicsWindow *surface = window ? window->Graphics() : nullptr)
        Drawing(request, *window, *surface, item).Call(id);
}
