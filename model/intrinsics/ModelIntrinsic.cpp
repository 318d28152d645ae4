/*
 * Turns intrinsic arguments into checked objects and numbers. Object reports a null or dead
 * pointer through BadArgument, while the numeric helpers leave range checks to GetIntInRange. Flag
 * and Extra both go through Integer and so share its limits.
 */
#include "model/intrinsics/ModelIntrinsic.h"

#include "durv/runtime/DurvError.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/bodies/LiveObjects.h"

namespace {

constexpr int32_t IntegerLimit = 2000000000;

} // namespace

namespace ModelIntrinsic {

void BadArgument(int32_t n, const DurvIntrinsic &intrinsic) {
    throw TVRExcept(
        FormatMessageArgs(DurvTexts::BadArgument.Text(), IntToString(n).Text(), intrinsic.name.Text()).Text());
}

void *Object(const IntrinsicRequest &request, int32_t kind, const DurvIntrinsic &intrinsic, int n) {
    const DurvValue &pointer = request.arguments[n];
    void *object = pointer.GetPointer(kind);
    // Messages count arguments from 1, so index 0 is reported as argument 1.
    if (object == nullptr || !IsLivePointer(pointer))
        BadArgument(n + 1, intrinsic);
    return object;
}

int32_t Component(const IntrinsicRequest &request, int n, int axes) {
    // With axes 3, an argument of 3 gives 2, and 4 is out of range.
    return request.arguments[n].GetIntInRange(1, axes) - 1;
}

int32_t Integer(const DurvValue &value) { return value.GetIntInRange(-IntegerLimit, IntegerLimit); }

int32_t Identifier(const DurvValue &value) { return value.GetIntInRange(1, IntegerLimit); }

uint8_t Flag(const DurvValue &value) { return Integer(value) != 0 ? 1 : 0; }

DurvValue &Extra(ExtraArray &extras, const DurvValue &index) { return extras.At(Integer(index) - 1); }

} // namespace ModelIntrinsic
