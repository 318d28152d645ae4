#pragma once

#include "durv/runtime/DurvIntrinsic.h"

#include <cstdint>
#include <memory>
#include <vector>

class ExtraArray;

// One row of a model intrinsic group's table.
struct ModelIntrinsicRow {
    const char *name;
    int32_t id;
    uint8_t argumentCount;
    uint8_t readOnly;
    uint8_t dimension;
};

using IntrinsicGroup = std::vector<std::unique_ptr<DurvIntrinsic>>;

// An intrinsic made from its row of a group's table, in the group's category.
class ModelRowIntrinsic : public DurvIntrinsic {
public:
    ModelRowIntrinsic(const ModelIntrinsicRow &row, const char *category)
        : DurvIntrinsic(row.name, row.id, row.argumentCount, row.readOnly, "", category, row.dimension) {}
};

// The group of the rows in table order, each an intrinsic of class Intrinsic made from its row.
template <class Intrinsic, class Rows> IntrinsicGroup MakeIntrinsicGroup(const Rows &rows) {
    IntrinsicGroup group;
    for (const ModelIntrinsicRow &row : rows)
        group.push_back(std::make_unique<Intrinsic>(row));
    return group;
}

// The conventions that every model intrinsic group shares.
namespace ModelIntrinsic {

// Raises "Bad argument %1 to function %2" for argument n (from 1) of the intrinsic.
[[noreturn]] void BadArgument(int32_t n, const DurvIntrinsic &intrinsic);

// The object of the group's kind in argument `n` (from 0): a null pointer, or one that names no live
// object, raises "Bad argument %1 to function %2"; a pointer of another kind "Bad pointer conversion".
void *Object(const IntrinsicRequest &request, int32_t kind, const DurvIntrinsic &intrinsic, int n = 0);
template <class T>
T &Object(const IntrinsicRequest &request, int32_t kind, const DurvIntrinsic &intrinsic, int n = 0) {
    return *static_cast<T *>(Object(request, kind, intrinsic, n));
}

// A component 1 to `axes` (the program's dimension) in argument n, answered from 0.
int32_t Component(const IntrinsicRequest &request, int n, int axes = 3);
// An integer in the general range, an identifier in [1, 2000000000].
int32_t Integer(const DurvValue &value);
int32_t Identifier(const DurvValue &value);
// A flag: 1 for any integer but 0.
uint8_t Flag(const DurvValue &value);
// Extra value `index` (from 1) of the block: "Extra array index too large" beyond it.
DurvValue &Extra(ExtraArray &extras, const DurvValue &index);

} // namespace ModelIntrinsic
