#pragma once

#include "durv/runtime/DurvIntrinsic.h"

// An intrinsic whose get answers its id and whose set keeps the value it was given.
class TestIntrinsic : public DurvIntrinsic {
public:
    TestIntrinsic(const char *name, int32_t id, uint8_t arguments = 0, uint8_t dimension = 0,
                  const char *kinds = "", uint8_t readOnly = 0)
        : DurvIntrinsic(name, id, arguments, readOnly, kinds, "Test Functions", dimension) {}
    void Get(IntrinsicRequest &request) override { request.value.SetInt(id); }
    void Set(IntrinsicRequest &request) override { lastSet = request.value.GetIntInRange(-1000, 1000); }
    void Reset() override { ++resets; }

    int lastSet = 0;
    int resets = 0;
};

// Makes a fresh registry current for the life of a test.
class ScopedRegistry {
public:
    ScopedRegistry() { previous = IntrinsicRegistry::Use(&registry); }
    ~ScopedRegistry() { IntrinsicRegistry::Use(previous); }

    IntrinsicRegistry registry;

private:
    IntrinsicRegistry *previous;
};
