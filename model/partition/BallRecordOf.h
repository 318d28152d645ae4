#pragma once

// The parts of packet 9's ball record that both programs lay out alike, around the dimension's own
// motion fields and fixities: the id, the sender's handle and the radius first; then the rare values,
// the periodic flags and image word; after the fixities the kind, hertz and colour bytes, the flag
// byte, the thermal fixity, a plain DURV value and the thermal values. grn3d pads the thermal fixity
// to a 16-bit word; grn2d does not.

#include "durv/runtime/DurvValue.h"
#include "kernel/file/FieldBuffer.h"
#include "model/partition/BallRecord.h"
#include "model/thermal/BallThermal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ball_record {

// Bits of the flag byte.
constexpr uint8_t HasRare = 1;
constexpr uint8_t HasThermal = 2;
constexpr uint8_t HasDurvValue = 4;

template <class Ball> void PutHead(FieldBuffer &out, const Ball &ball, int32_t handle) {
    out.PutI32(ball.id);
    out.PutI32(handle);
    out.PutF64(ball.Radius());
}

template <class Ball> int32_t GetHead(FieldReader &in, Ball &ball) {
    ball.id = in.GetI32();
    const int32_t handle = in.GetI32();
    ball.Radius() = in.GetF64();
    return handle;
}

template <class Ball> void PutRareAndPeriodic(FieldBuffer &out, const Ball &ball) {
    const auto &rare = ball.Rare();
    out.PutF64(rare.shearModulus);
    out.PutF64(rare.poisson);
    out.PutI32(ball.periodicFlags);
    out.PutI32(ball.imageInfo);
}

// The rare values wait for the flag byte, which says whether the sender had a rare block.
struct RareValues {
    double shearModulus = 0.0;
    double poisson = 0.0;
};

template <class Ball> RareValues GetRareAndPeriodic(FieldReader &in, Ball &ball) {
    RareValues rare;
    rare.shearModulus = in.GetF64();
    rare.poisson = in.GetF64();
    ball.periodicFlags = in.GetI32();
    ball.imageInfo = in.GetI32();
    return rare;
}

template <class Ball> void PutTail(FieldBuffer &out, const Ball &ball, bool padded) {
    out.PutU8(ball.KindField());
    out.PutU8(ball.hertz);
    out.PutU8(ball.color);
    const auto &rare = ball.Rare();
    const bool durv = BallRecord::PlainDurvValue(rare.durvValue) && !rare.durvValue.AsConstructed();
    out.PutU8(static_cast<uint8_t>((ball.HasRare() ? HasRare : 0) |
                                   (ball.thermal != nullptr ? HasThermal : 0) | (durv ? HasDurvValue : 0)));
    out.PutU8(ball.thermal != nullptr ? ball.thermal->fixed : 0);
    if (padded)
        out.PutU8(0);
    const bool real = durv && rare.durvValue.type == DurvValue::TypeFloat;
    out.PutI32(real ? DurvValue::TypeFloat : DurvValue::TypeInt);
    out.PutI32(durv && !real ? rare.durvValue.payload.i : 0);
    out.PutF64(real ? rare.durvValue.payload.f : 0.0);
    const BallThermal none;
    const BallThermal &thermal = ball.thermal != nullptr ? *ball.thermal : none;
    for (double value : {thermal.expansion, thermal.specificHeat, thermal.source, thermal.temperature})
        out.PutF64(value);
}

// The rare block only when the sender had one; the thermal values only into a thermal record of the
// receiver's own.
template <class Ball> void GetTail(FieldReader &in, Ball &ball, const RareValues &values, bool padded) {
    ball.SetKind(in.GetU8());
    ball.hertz = in.GetU8();
    ball.color = in.GetU8();
    const uint8_t flags = in.GetU8();
    const uint8_t thermalFixed = in.GetU8();
    if (padded)
        in.Skip(1);
    const int32_t durvType = in.GetI32();
    const int32_t durvInteger = in.GetI32();
    const double durvReal = in.GetF64();
    if ((flags & HasRare) != 0) {
        auto &rare = ball.MakeRare();
        rare.shearModulus = values.shearModulus;
        rare.poisson = values.poisson;
        if ((flags & HasDurvValue) != 0 && durvType == DurvValue::TypeFloat)
            rare.durvValue.SetFloat(durvReal);
        else if ((flags & HasDurvValue) != 0)
            rare.durvValue.SetInt(durvInteger);
    }
    double thermalValues[4];
    for (double &value : thermalValues)
        value = in.GetF64();
    if ((flags & HasThermal) != 0 && ball.thermal != nullptr) {
        ball.thermal->expansion = thermalValues[0];
        ball.thermal->specificHeat = thermalValues[1];
        ball.thermal->source = thermalValues[2];
        ball.thermal->temperature = thermalValues[3];
        ball.thermal->fixed = thermalFixed;
    }
}

// The written fields at the front of the record, the rest zero.
inline void Finish(const FieldBuffer &out, uint8_t *record, int32_t bytes) {
    std::fill(record, record + bytes, 0);
    std::memcpy(record, out.Data(), static_cast<std::size_t>(std::min(out.Size(), bytes)));
}

} // namespace ball_record
