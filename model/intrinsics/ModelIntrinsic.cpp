#include "model/intrinsics/ModelIntrinsic.h"

#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/bodies/LiveObjects.h"

namespace {

const DurvErrorMessage BadArgumentText("Bad argument %1 to function %2");

constexpr int32_t IntegerLimit = 2000000000;

} // namespace

namespace ModelIntrinsic {

void *Object(const IntrinsicRequest &request, int32_t kind, const DurvIntrinsic &intrinsic, int n) {
    void *object = request.arguments[n].GetPointer(kind);
    if (object == nullptr || !IsLiveObject(kind, object))
        BadArgument(intrinsic, n);
    return object;
}

void BadArgument(const DurvIntrinsic &intrinsic, int n) {
    throw TVRExcept(
        FormatMessageArgs(BadArgumentText.Text(), IntToString(n + 1).Text(), intrinsic.name.Text()).Text());
}

int32_t Component(const IntrinsicRequest &request, int n) {
    return request.arguments[n].GetIntInRange(1, 3) - 1;
}

int32_t Integer(const DurvValue &value) { return value.GetIntInRange(-IntegerLimit, IntegerLimit); }

int32_t Identifier(const DurvValue &value) { return value.GetIntInRange(1, IntegerLimit); }

uint8_t Flag(const DurvValue &value) { return Integer(value) != 0 ? 1 : 0; }

DurvValue &Extra(ExtraArray &extras, const DurvValue &index) { return extras.At(Integer(index) - 1); }

} // namespace ModelIntrinsic
