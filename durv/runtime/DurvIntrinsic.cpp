/*
 * Keeps the DURV intrinsics in a registry and carries out requests on them. An intrinsic adds
 * itself when constructed with a name, and CallIntrinsic then serves lookups by name and the Info,
 * Set and Get operations by index. The index is a place in the current registry, so it has meaning
 * only while the same registry is in use; the id is given by the intrinsic itself.
 */
#include "durv/runtime/DurvIntrinsic.h"

#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvHooks.h"
#include "kernel/app/ProgramIdentity.h"

#include <cmath>

namespace {

// Null selects the program's own registry, built inside Current.
IntrinsicRegistry *current = nullptr;

// Set and get only: an intrinsic of one dimension answers nothing in the other.
void CheckDimension(const DurvIntrinsic &intrinsic) {
    // An intrinsic dimension of 0 means it works in both.
    if (intrinsic.dimension != 0 && intrinsic.dimension != Dimension())
        throw DurvExcept(FormatMessageArgs(DurvTexts::IntrinsicDimension.Text(), intrinsic.name.Text(),
                                           IntToString(Dimension()).Text())
                             .Text());
}

// A value that is not finite would spread through the model (a NaN speed makes every position NaN)
// and into its save file: no intrinsic takes one. It counts as the argument after the function's.
void CheckAssignedValue(const IntrinsicRequest &request, const DurvIntrinsic &intrinsic) {
    // The payload is read as a float only when the type says so. For an intrinsic with one
    // argument, a bad value is reported as argument 2.
    if (request.value.type == DurvValue::TypeFloat && !std::isfinite(request.value.payload.f))
        throw DurvExcept(FormatMessageArgs(DurvTexts::BadArgument.Text(),
                                           IntToString(intrinsic.argumentCount + 1).Text(), intrinsic.name.Text())
                             .Text());
}

} // namespace

DurvIntrinsic::DurvIntrinsic(const char *nameText, int32_t id_, uint8_t argumentCount_, uint8_t readOnly_,
                             const char *argumentKinds_, const char *category, uint8_t dimension_)
    : name(nameText, category), id(id_), argumentCount(argumentCount_), dimension(dimension_),
      readOnly(readOnly_), argumentKinds(argumentKinds_) {
    // Goes into whichever registry is current at construction, so Use must be called before the
    // intrinsics meant for another registry are built. Without a name nothing is registered.
    if (nameText)
        IntrinsicRegistry::Current().Add(this);
}

IntrinsicRegistry &IntrinsicRegistry::Current() {
    // Built on first use, so intrinsics that are static objects in other files can register in any
    // order of initialization.
    static IntrinsicRegistry program;
    return current ? *current : program;
}

IntrinsicRegistry *IntrinsicRegistry::Use(IntrinsicRegistry *registry) {
    // The caller can hand the returned pointer back to Use to undo the switch; a null one brings
    // back the program's registry.
    IntrinsicRegistry *previous = current;
    current = registry;
    return previous;
}

int32_t IntrinsicRegistry::Add(DurvIntrinsic *intrinsic) { return int32_t(Registry::Add(intrinsic)); }

DurvIntrinsic *IntrinsicRegistry::At(int32_t index) const {
    return static_cast<DurvIntrinsic *>(Registry::At(std::uint32_t(index)));
}

bool CallIntrinsic(IntrinsicRequest *request) {
    if (!request) {
        if (TheDurvHooks().closeDataFile)
            TheDurvHooks().closeDataFile();
        return false;
    }
    request->status = 0;
    IntrinsicRegistry &registry = IntrinsicRegistry::Current();
    // Handled before the index is used, because here the index is the answer. It stays -1 when no
    // name matches, and the first match wins.
    if (request->operation == IntrinsicRequest::Lookup) {
        request->index = -1;
        for (int32_t i = 0; i < registry.Count(); ++i) {
            if (String(registry.At(i)->name.Text()).Compare(request->name) == 0) {
                request->index = i;
                return true;
            }
        }
        return false;
    }
    // Set before the intrinsic is fetched, so a request with an unknown index still leaves integer
    // 0 as its value.
    if (request->operation == IntrinsicRequest::Get)
        request->value.SetInt(0);
    DurvIntrinsic *intrinsic = registry.At(request->index);
    if (!intrinsic)
        return false;
    switch (request->operation) {
    // Skips the dimension check, so an intrinsic can be described even where Set and Get would
    // refuse it.
    case IntrinsicRequest::Info:
        request->argumentCount = intrinsic->argumentCount;
        request->readOnly = intrinsic->readOnly;
        request->argumentKinds = intrinsic->argumentKinds;
        return true;
    case IntrinsicRequest::Set:
        CheckDimension(*intrinsic);
        // Both checks come before the assignment, so a refused value never reaches the intrinsic.
        CheckAssignedValue(*request, *intrinsic);
        intrinsic->Set(*request);
        return true;
    case IntrinsicRequest::Get:
        CheckDimension(*intrinsic);
        intrinsic->Get(*request);
        return true;
    }
    return false;
}

int32_t IntrinsicIdAt(int32_t index) {
    const DurvIntrinsic *intrinsic = IntrinsicRegistry::Current().At(index);
    return intrinsic ? intrinsic->id : 0;
}

int32_t IntrinsicIndexOf(int32_t id) {
    const IntrinsicRegistry &registry = IntrinsicRegistry::Current();
    for (int32_t i = 0; i < registry.Count(); ++i)
        if (registry.At(i)->id == id)
            return i;
    // Not 0, which is the valid index of the first intrinsic.
    return -1;
}

// Resets the current registry only and answers how many intrinsics it holds.
int32_t ResetIntrinsics() {
    const IntrinsicRegistry &registry = IntrinsicRegistry::Current();
    for (int32_t i = 0; i < registry.Count(); ++i)
        registry.At(i)->Reset();
    return registry.Count();
}
