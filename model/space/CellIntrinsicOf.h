#pragma once

#include "model/bodies/ModelKind.h"
#include "model/intrinsics/ModelIntrinsic.h"
#include "model/space/CellSpace.h"

#include <memory>
#include <span>

namespace cellintrinsic {

inline const char *const Category = "GRN Cell DURV Intrinsic";

enum CellId : int32_t { CellList = 9100, CellNext, CellObj };

// grn3d's rows; the plane's "cell_list" takes two indices.
inline const ModelIntrinsicRow SpaceRows[] = {
    {"cell_list", CellList, 3, 1, 3},
    {"cell_next", CellNext, 1, 1, 0},
    {"cell_obj", CellObj, 1, 1, 0},
};

inline const ModelIntrinsicRow PlaneRows[] = {
    {"cell_list", CellList, 2, 1, 2},
    {"cell_next", CellNext, 1, 1, 0},
    {"cell_obj", CellObj, 1, 1, 0},
};

} // namespace cellintrinsic

// Walks the objects listed in the cells of the dimension's cell space (ids 9100 to 9102). An entry
// travels as a pointer of kind 0 whose extra word holds the cell space's generation when it was read,
// so that an entry freed or reused since then is refused rather than followed. Writing does nothing.
template <class D> class CellIntrinsicOf : public ModelRowIntrinsic {
public:
    using Space = CellSpaceOf<D>;
    using Entry = CellEntryOf<D>;

    explicit CellIntrinsicOf(const ModelIntrinsicRow &row)
        : ModelRowIntrinsic(row, cellintrinsic::Category) {}

    // Builds the dimension's group in table order into the current intrinsic registry.
    static IntrinsicGroup MakeGroup() {
        const std::span<const ModelIntrinsicRow> rows =
            D::Axes == 3 ? std::span(cellintrinsic::SpaceRows) : std::span(cellintrinsic::PlaneRows);
        return MakeIntrinsicGroup<CellIntrinsicOf>(rows);
    }

    void Get(IntrinsicRequest &request) override {
        using namespace cellintrinsic;
        DurvValue &value = request.value;
        if (id == CellList)
            return SetEntry(value, Head(request));
        Entry *entry = EntryOf(request);
        if (id == CellNext)
            return SetEntry(value, entry != nullptr ? entry->next : nullptr);
        auto *body = entry != nullptr ? entry->body : nullptr;
        value.SetPointer(static_cast<void *>(body), ObjectKind(body));
        value.extra = 0;
    }
    void Set(IntrinsicRequest &) override {}

private:
    // A ball's pointer kind, else a wall's, but an old wall's for an old wall (it is no wall).
    template <class Body> static int32_t ObjectKind(Body *body) {
        if (body == nullptr || body->TypeId() == BallKind)
            return BallKind;
        return body->Kind() == OldWallKind ? OldWallKind : WallKind;
    }

    static void SetEntry(DurvValue &value, Entry *entry) {
        value.SetPointer(static_cast<void *>(entry), 0);
        value.extra = entry != nullptr ? int32_t(Space::Instance().Generation()) : 0;
    }

    // The first entry of the cell the indices (from 1) name; "Bad argument" for one outside the grid.
    Entry *Head(const IntrinsicRequest &request) const {
        const Space &space = Space::Instance();
        const auto &grid = space.Grid();
        int32_t counts[3] = {grid.nx, grid.ny, 1};
        if constexpr (D::Axes == 3)
            counts[2] = grid.nz;
        int32_t cell = 0;
        int32_t stride = 1;
        for (int n = 0; n < D::Axes; ++n) {
            const int32_t index = ModelIntrinsic::Integer(request.arguments[n]) - 1;
            if (index < 0 || index >= counts[n])
                ModelIntrinsic::BadArgument(n + 1, *this);
            cell += index * stride;
            stride *= counts[n];
        }
        return space.List(cell);
    }

    // The entry of argument 1; null for a null entry, "Bad argument" for anything but a current entry.
    Entry *EntryOf(const IntrinsicRequest &request) const {
        const DurvValue &entry = request.arguments[0];
        if (entry.type == DurvValue::TypePointer && entry.kind == 0) {
            if (entry.payload.pointer == nullptr)
                return nullptr;
            if (uint32_t(entry.extra) == Space::Instance().Generation())
                return static_cast<Entry *>(entry.payload.pointer);
        }
        ModelIntrinsic::BadArgument(1, *this);
    }
};
