#include "model/space/CellIntrinsic.h"

#include "model/bodies/Body.h"
#include "model/space/CellSpace.h"

namespace {

const char *const Category = "GRN Cell DURV Intrinsic";

enum CellId : int32_t { CellList = 9100, CellNext, CellObj };

const ModelIntrinsicRow Rows[] = {
    {"cell_list", CellList, 3, 1, 3},
    {"cell_next", CellNext, 1, 1, 0},
    {"cell_obj", CellObj, 1, 1, 0},
};

void SetEntry(DurvValue &value, CellEntry *entry) {
    value.SetPointer(static_cast<void *>(entry), 0);
    value.extra = entry != nullptr ? int32_t(CellSpace::Instance().Generation()) : 0;
}

} // namespace

CellIntrinsic::CellIntrinsic(const ModelIntrinsicRow &row)
    : DurvIntrinsic(row.name, row.id, row.argumentCount, row.readOnly, "", Category, row.dimension) {}

IntrinsicGroup MakeCellIntrinsics() {
    IntrinsicGroup group;
    for (const ModelIntrinsicRow &row : Rows)
        group.push_back(std::make_unique<CellIntrinsic>(row));
    return group;
}

CellEntry *CellIntrinsic::Head(const IntrinsicRequest &request) const {
    const CellSpace &space = CellSpace::Instance();
    const CellGrid &grid = space.Grid();
    const int32_t counts[3] = {grid.nx, grid.ny, grid.nz};
    int32_t index[3];
    for (int n = 0; n < 3; ++n)
        index[n] = ModelIntrinsic::Integer(request.arguments[n]) - 1;
    for (int n = 0; n < 3; ++n)
        if (index[n] < 0 || index[n] >= counts[n])
            ModelIntrinsic::BadArgument(n + 1, *this);
    return space.List((index[2] * grid.ny + index[1]) * grid.nx + index[0]);
}

CellEntry *CellIntrinsic::Entry(const IntrinsicRequest &request) const {
    const DurvValue &entry = request.arguments[0];
    if (entry.type == DurvValue::TypePointer && entry.kind == 0) {
        if (entry.payload.pointer == nullptr)
            return nullptr;
        if (uint32_t(entry.extra) == CellSpace::Instance().Generation())
            return static_cast<CellEntry *>(entry.payload.pointer);
    }
    ModelIntrinsic::BadArgument(1, *this);
}

void CellIntrinsic::Get(IntrinsicRequest &request) {
    DurvValue &value = request.value;
    if (id == CellList)
        return SetEntry(value, Head(request));
    CellEntry *entry = Entry(request);
    if (id == CellNext)
        return SetEntry(value, entry != nullptr ? entry->next : nullptr);
    Body *body = entry != nullptr ? entry->body : nullptr;
    value.SetPointer(static_cast<void *>(body),
                     body == nullptr || body->TypeId() == BallKind ? BallKind : WallKind);
    value.extra = 0;
}
