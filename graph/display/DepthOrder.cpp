#include "graph/display/DisplayList3D.h"
#include "graph/display/DisplayPrimitives.h"
#include "graph/window3d/Window3D.h"
#include "kernel/core/Message.h"
#include "kernel/maths/Plane.h"

#include <cmath>

// The painter's order of display lists: depth ranges, plane tests where ranges overlap, and a
// quicksort pre-pass followed by an insertion sort. The pairwise test is not a strict weak ordering,
// so the standard sorts must never be given it.

namespace {

const GeneralMessage CalculatingDepthsText("<< Calculating Depths >>");
const GeneralMessage SortingText("<< Sorting %1 items >>");

// Ranges shorter than this are left to the insertion sort; longer ones than PollLength poll the view.
constexpr int ShortRange = 16;
constexpr int PollLength = 250;
constexpr int MaxDepthLevel = 40;

Vector3D ToDouble(const Vec3f &v) { return Vector3D(v.x, v.y, v.z); }

// The plane of a polygon's first three vertices, normal (B - A) x (C - A).
Vec3f PolygonNormal(const DisplayPolygon &p) {
    const std::vector<Vec3f> &v = p.vertices;
    return Vec3f::Cross(v[1] - v[0], v[2] - v[0]);
}

// The eye and the sphere's centre lie strictly on one side of the polygon's plane.
bool SphereInFront(const DisplaySphere &sphere, const DisplayPolygon &polygon) {
    if (polygon.vertices.size() < 3 || !sphere.window)
        return false;
    Plane plane;
    plane.SetOrigin(ToDouble(polygon.vertices[0]));
    plane.SetNormal(ToDouble(PolygonNormal(polygon)));
    const int code = plane.Intersect(ToDouble(sphere.window->eyePosition), ToDouble(sphere.centre));
    return code == Plane::BothBelow || code == Plane::BothAbove;
}

// Of the smallest and largest signed distance, the one of larger magnitude (the smallest on ties).
float Dominant(float smin, float smax) { return std::fabs(smax) > std::fabs(smin) ? smax : smin; }

// The signed distances of the points from the plane n . x = d.
void Spread(const std::vector<Vec3f> &points, const Vec3f &n, float d, float &smin, float &smax) {
    smin = 1e20f;
    smax = -1e20f;
    for (const Vec3f &q : points) {
        const float s = n.Dot(q) - d;
        smin = std::min(smin, s);
        smax = std::max(smax, s);
    }
}

bool PolygonInFront(const DisplayPolygon &p, const DisplayPolygon &q) {
    if (p.vertices.size() < 3 || q.vertices.size() < 3 || !p.window)
        return q.MiddleDepth() > p.MiddleDepth();
    const Vec3f &eye = p.window->eyeDirection;
    Vec3f np = PolygonNormal(p), nq = PolygonNormal(q);
    if (np.Dot(eye) < 0.0f)
        np = -np;
    if (nq.Dot(eye) < 0.0f)
        nq = -nq;
    float smin, smax;
    Spread(q.vertices, np, np.Dot(p.vertices[0]), smin, smax);
    if (smax * smin >= 0.0f)
        return Dominant(smin, smax) >= 0.0f;
    Spread(p.vertices, nq, nq.Dot(q.vertices[0]), smin, smax);
    if (smax * smin >= 0.0f)
        return Dominant(smin, smax) <= 0.0f;
    return q.MiddleDepth() > p.MiddleDepth();
}

// Pops the status line on every way out of the sort.
class StatusLine {
public:
    StatusLine(const Window3D &window, const String &line) : window_(window) { window_.PushStatus(line); }
    ~StatusLine() { window_.PopStatus(); }
    StatusLine(const StatusLine &) = delete;
    StatusLine &operator=(const StatusLine &) = delete;

private:
    const Window3D &window_;
};

} // namespace

bool DisplayPrimitive::InFrontOf(const DisplayPrimitive &other) const {
    const std::uint8_t mine = Kind(), theirs = other.Kind();
    if (mine == SphereKind && theirs == PolygonKind)
        return SphereInFront(static_cast<const DisplaySphere &>(*this),
                             static_cast<const DisplayPolygon &>(other));
    if (mine == PolygonKind && theirs == SphereKind)
        return !SphereInFront(static_cast<const DisplaySphere &>(other),
                              static_cast<const DisplayPolygon &>(*this));
    if (mine == PolygonKind && theirs == PolygonKind)
        return PolygonInFront(static_cast<const DisplayPolygon &>(*this),
                              static_cast<const DisplayPolygon &>(other));
    return other.MiddleDepth() > MiddleDepth();
}

bool DisplayList3D::InFront(const DisplayPrimitive &x, const DisplayPrimitive &y) {
    return x.farDepth < y.nearDepth || (x.nearDepth <= y.farDepth && x.InFrontOf(y));
}

void DisplayList3D::Sort(Window3D &window) {
    {
        StatusLine status(window, String(CalculatingDepthsText.Text()));
        for (auto &primitive : primitives_)
            primitive->ComputeDepth(window);
    }
    StatusLine status(window, FormatMessageArgs(SortingText.Text(), IntToString(Count()).Text()));
    depthLevel_ = 0;
    QuickSort(window, 0, Count() - 1);
    InsertionSort(window, 0, Count() - 1);
    unsorted_ = false;
}

void DisplayList3D::QuickSort(Window3D &window, int lo, int hi) {
    if (hi - lo < ShortRange)
        return;
    if (hi - lo >= PollLength)
        window.CheckInterrupt();
    if (depthLevel_ > MaxDepthLevel)
        return;
    ++depthLevel_;
    const DisplayPrimitive &pivot = *primitives_[std::size_t(hi)];
    int i = lo, j = hi - 1;
    for (;;) {
        while (i < hi && !InFront(*primitives_[std::size_t(i)], pivot))
            ++i;
        while (j > lo && InFront(*primitives_[std::size_t(j)], pivot))
            --j;
        if (i >= j)
            break;
        std::swap(primitives_[std::size_t(i)], primitives_[std::size_t(j)]);
    }
    std::swap(primitives_[std::size_t(i)], primitives_[std::size_t(hi)]);
    QuickSort(window, lo, i - 1);
    QuickSort(window, i + 1, hi);
    --depthLevel_;
}

void DisplayList3D::InsertionSort(Window3D &window, int lo, int hi) {
    for (int i = lo + 1; i <= hi; ++i) {
        window.CheckInterrupt();
        std::unique_ptr<DisplayPrimitive> e = std::move(primitives_[std::size_t(i)]);
        int j = i;
        for (; j > lo && InFront(*primitives_[std::size_t(j - 1)], *e); --j)
            primitives_[std::size_t(j)] = std::move(primitives_[std::size_t(j - 1)]);
        primitives_[std::size_t(j)] = std::move(e);
    }
}
