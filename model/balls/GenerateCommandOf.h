#pragma once

// GENERATE written once for both programs: the line's words, the ids, the placement loop and the
// report are common; the overlap test asks the dimension's walls, old walls and cell grid.

#include "model/balls/BallList.h"
#include "model/balls/GenerateCommand.h"
#include "model/bodies/ModelKind.h"
#include "model/cycle/ModelState.h"
#include "model/measures/MeasureListOf.h"
#include "model/module/ModelServices.h"
#include "model/partition/Par.h"
#include "model/space/CellSpace.h"
#include "model/walls/WallList.h"

#include <cstdint>
#include <memory>

// Raises "ID conflict in generating balls".
[[noreturn]] void RaiseIdConflict();
// The cell numbers along an axis that a window of half-width q about c touches, kept in the grid of
// that many cells; false when the window misses the grid.
bool GenerateCellSpan(double c, double q, double origin, double size, int32_t count, int32_t &first,
                      int32_t &last);

namespace generate_detail {

// The overlap of a body listed in a cell with the candidate; kinds that cannot overlap give 0.
template <class D> double EntryOverlap(typename D::Body &body, typename D::Ball &candidate, bool noShadow) {
    switch (body.Kind()) {
    case BallKind: {
        const auto &ball = static_cast<const typename D::Ball &>(body);
        return ball.Radius() + candidate.Radius() - (ball.Position() - candidate.Position()).Length();
    }
    case WallKind:
        return static_cast<typename D::Wall &>(body).BallOverlap(candidate, noShadow);
    default:
        return 0.0;
    }
}

template <class D> typename D::Vector RegionPoint(const Vector3D &point) {
    if constexpr (D::Axes == 3)
        return point;
    else
        return typename D::Vector(point.x, point.y);
}

template <class D> struct BallDeleter {
    void operator()(typename D::Ball *ball) const { delete ball; }
};

} // namespace generate_detail

// True when the candidate overlaps an old wall, a wall, or a ball or wall listed in the cells within
// reach of it. Line (flat) walls in the list are asked with the no-shadow flag, other walls without.
template <class D> bool GenerateTryOf(typename D::Ball &candidate, bool noShadow) {
    using WallList = typename D::WallList;
    if (GenerateOverlapsOldWalls(candidate, noShadow))
        return true;
    for (typename D::Wall *wall = WallList::Instance().First(); wall != nullptr; wall = WallList::Next(wall))
        if (wall->BallOverlap(candidate, wall->Kind() == FlatWallKind && noShadow) > 0.0)
            return true;
    const CellSpaceOf<D> &space = CellSpaceOf<D>::Instance();
    const typename D::CellGrid &grid = space.Grid();
    if (grid.cellSize == 0.0)
        return false;
    const double q = 1.01 * ModelState::Instance().tolerance + candidate.Radius();
    int32_t counts[3] = {grid.nx, grid.ny, 1};
    if constexpr (D::Axes == 3)
        counts[2] = grid.nz;
    int32_t first[3] = {0, 0, 0};
    int32_t last[3] = {0, 0, 0};
    for (int a = 0; a < D::Axes; ++a)
        if (!GenerateCellSpan(candidate.Position().Component(a), q, grid.low.Component(a), grid.cellSize,
                              counts[a], first[a], last[a]))
            return false;
    for (int32_t i = first[0]; i <= last[0]; ++i)
        for (int32_t j = first[1]; j <= last[1]; ++j)
            for (int32_t k = first[2]; k <= last[2]; ++k)
                for (auto *entry = space.List(i + grid.nx * (j + grid.ny * k)); entry != nullptr;
                     entry = entry->next)
                    if (entry->body != &candidate &&
                        generate_detail::EntryOverlap<D>(*entry->body, candidate, noShadow) > 0.0)
                        return true;
    return false;
}

// GENERATE over the balls (disks) of dimension D.
template <class D> void GenerateCommandOf(Command &command, Console &console) {
    using Ball = typename D::Ball;
    InvalidateMeasures();
    CellSpaceOf<D>::Instance().RemapAll();
    const GenerateRequest request = ReadGenerateRequest(command, D::Axes);
    if (Par::Active() && !request.local) {
        Par::gen<D>(request, console, request.filter);
        return;
    }
    // One pass over the balls: an id range may be far longer than the list.
    using List = typename D::BallList;
    for (const Ball *ball = List::Instance().First(); ball != nullptr; ball = List::Next(ball))
        if (ball->id >= request.id[0] && ball->id <= request.id[1])
            RaiseIdConflict();
    const std::unique_ptr<Ball, generate_detail::BallDeleter<D>> scratch(Ball::BallEmpty());
    const int32_t count = PlaceBalls(request, console, [&](const Vector3D &point, double r, int32_t id) {
        const typename D::Vector centre = generate_detail::RegionPoint<D>(point);
        scratch->id = id;
        scratch->Position() = centre;
        scratch->Radius() = r;
        if (GenerateTryOf<D>(*scratch, request.noShadow))
            return false;
        if (request.filter != nullptr && FilterRefuses(request.filter, r, centre))
            return false;
        new Ball(centre, r, static_cast<uint32_t>(id), request.hertz ? 1 : 0, 0, request.density);
        return true;
    });
    ReportGenerated(request, count, console);
    NotifyBallsChanged();
}
