#pragma once

#include <cstdint>

#include "durv/runtime/DurvValue.h"
#include "kernel/core/Message.h"
#include "kernel/core/Registry.h"
#include "kernel/core/String.h"

// The one request block of the intrinsic call interface.
struct IntrinsicRequest {
    enum Operation : int32_t { Lookup = 0, Info = 1, Set = 2, Get = 3 };

    int32_t operation = Lookup;
    int32_t index = 0;
    int32_t argumentCount = 0;
    const char *name = nullptr;
    DurvValue value;
    DurvValue *arguments = nullptr;
    int32_t status = 0;
    uint8_t readOnly = 0;
    String argumentKinds;
};

// A built-in DURV function or model variable. Building one with a name registers it in the current
// intrinsic registry; intrinsics live for the whole run.
class DurvIntrinsic {
public:
    DurvIntrinsic(const char *name, int32_t id, uint8_t argumentCount, uint8_t readOnly,
                  const char *argumentKinds, const char *category, uint8_t dimension);
    virtual ~DurvIntrinsic() = default;
    DurvIntrinsic(const DurvIntrinsic &) = delete;
    DurvIntrinsic &operator=(const DurvIntrinsic &) = delete;

    virtual void Get(IntrinsicRequest &request) = 0;
    virtual void Set(IntrinsicRequest &request) = 0;
    virtual void Reset() {}

    Message name;
    int32_t id;
    uint8_t argumentCount;
    uint8_t dimension;
    uint8_t readOnly;
    String argumentKinds;
};

// Intrinsics in registration order; an intrinsic's index is its position. The program's registry is
// built on first use; tests put their own in place with Use.
class IntrinsicRegistry : public Registry {
public:
    static IntrinsicRegistry &Current();
    // Makes `registry` current (null: the program's own) and answers the one it replaces.
    static IntrinsicRegistry *Use(IntrinsicRegistry *registry);

    int32_t Add(DurvIntrinsic *intrinsic);
    int32_t Count() const { return int32_t(Registry::Count()); }
    // Null outside the registry.
    DurvIntrinsic *At(int32_t index) const;
};

bool CallIntrinsic(IntrinsicRequest *request);
int32_t IntrinsicIdAt(int32_t index);
int32_t IntrinsicIndexOf(int32_t id);
int32_t ResetIntrinsics();
