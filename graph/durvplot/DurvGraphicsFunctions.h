#pragma once

#include "durv/runtime/DurvIntrinsic.h"

#include <memory>
#include <vector>

// What the graphics functions act on: the DURV-function plot item that is drawing.
class DurvGraphicsTarget {
public:
    virtual ~DurvGraphicsTarget() = default;
    virtual void GraphicsCall(int32_t id, IntrinsicRequest &request) = 0;

    // The item drawing now; null at any other time.
    static DurvGraphicsTarget *Current();
    static void SetCurrent(DurvGraphicsTarget *target);
};

// The DURV graphics functions "set_color" .. "draw_ori_circle" (ids 200 to 216): they act only while
// a DURV-function plot item draws, on its view or for its automation client; at any other time they
// do nothing. None gives a value, so a caller gets 0.
class DurvGraphicsFunctionsCategory : public DurvIntrinsic {
public:
    DurvGraphicsFunctionsCategory(const char *name, int32_t id, uint8_t argumentCount, const char *kinds);

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &) override {}
};

// Builds the seventeen in id order; each registers in the current intrinsic registry.
std::vector<std::unique_ptr<DurvGraphicsFunctionsCategory>> MakeDurvGraphicsFunctions();
