#include "model2d/partition/DiskRecord.h"

#include "durv/runtime/DurvValue.h"
#include "kernel/file/FieldBuffer.h"
#include "model/module/VectorFile.h"
#include "model/partition/BallRecord.h"
#include "model/thermal/BallThermal.h"
#include "model2d/balls/Ball.h"

#include <algorithm>
#include <cstring>

namespace model2d::DiskRecord {

namespace {

// Bits of the flag byte.
constexpr uint8_t HasRare = 1;
constexpr uint8_t HasThermal = 2;
constexpr uint8_t HasDurvValue = 4;

// The fields of the record in their order, for both directions.
template <class B, class Each> void Fields(B &ball, Each &&each) {
    for (auto *v : {&ball.position, &ball.velocity, &ball.displacement, &ball.force, &ball.mapShift,
                    &ball.stiffnessSum, &ball.appliedForce, &ball.extraForce})
        each(*v);
    for (auto *value : {&ball.spin, &ball.moment, &ball.rotStiffnessSum, &ball.appliedMoment, &ball.angle,
                        &ball.kn, &ball.ks, &ball.friction, &ball.damping, &ball.mass, &ball.scaledMass,
                        &ball.inertia, &ball.scaledInertia, &ball.density, &ball.forceScale})
        each(*value);
}

} // namespace

void Write(const Ball &ball, int32_t handle, uint8_t *record) {
    FieldBuffer out;
    out.PutI32(ball.id);
    out.PutI32(handle);
    out.PutF64(ball.radius);
    Fields(ball, [&](const auto &value) { PutValue(out, value); });
    const BodyRare &rare = ball.Rare();
    out.PutF64(rare.shearModulus);
    out.PutF64(rare.poisson);
    out.PutI32(ball.periodicFlags);
    out.PutI32(ball.imageInfo);
    out.PutU8(ball.velocityFixed[0]);
    out.PutU8(ball.velocityFixed[1]);
    out.PutU8(ball.spinFixed);
    out.PutU8(ball.kind);
    out.PutU8(ball.hertz);
    out.PutU8(ball.color);
    const bool durv = BallRecord::PlainDurvValue(rare.durvValue) && !rare.durvValue.AsConstructed();
    out.PutU8(static_cast<uint8_t>((ball.HasRare() ? HasRare : 0) |
                                   (ball.thermal != nullptr ? HasThermal : 0) | (durv ? HasDurvValue : 0)));
    out.PutU8(ball.thermal != nullptr ? ball.thermal->fixed : 0);
    const bool real = durv && rare.durvValue.type == DurvValue::TypeFloat;
    out.PutI32(real ? DurvValue::TypeFloat : DurvValue::TypeInt);
    out.PutI32(durv && !real ? rare.durvValue.payload.i : 0);
    out.PutF64(real ? rare.durvValue.payload.f : 0.0);
    const BallThermal none;
    const BallThermal &thermal = ball.thermal != nullptr ? *ball.thermal : none;
    for (double value : {thermal.expansion, thermal.specificHeat, thermal.source, thermal.temperature})
        out.PutF64(value);
    std::fill(record, record + Bytes, 0);
    std::memcpy(record, out.Data(), static_cast<std::size_t>(std::min(out.Size(), Bytes)));
}

Ball *Read(const uint8_t *record, int32_t &handle) {
    FieldReader in(record, Bytes);
    Ball *ball = Ball::BallEmpty();
    ball->id = in.GetI32();
    handle = in.GetI32();
    ball->radius = in.GetF64();
    Fields(*ball, [&](auto &value) { GetValue(in, value); });
    const double shearModulus = in.GetF64();
    const double poisson = in.GetF64();
    ball->periodicFlags = in.GetI32();
    ball->imageInfo = in.GetI32();
    ball->velocityFixed[0] = in.GetU8();
    ball->velocityFixed[1] = in.GetU8();
    ball->spinFixed = in.GetU8();
    ball->kind = in.GetU8();
    ball->hertz = in.GetU8();
    ball->color = in.GetU8();
    const uint8_t flags = in.GetU8();
    const uint8_t thermalFixed = in.GetU8();
    const int32_t durvType = in.GetI32();
    const int32_t durvInteger = in.GetI32();
    const double durvReal = in.GetF64();
    if ((flags & HasRare) != 0) {
        BodyRare &rare = ball->MakeRare();
        rare.shearModulus = shearModulus;
        rare.poisson = poisson;
        if ((flags & HasDurvValue) != 0 && durvType == DurvValue::TypeFloat)
            rare.durvValue.SetFloat(durvReal);
        else if ((flags & HasDurvValue) != 0)
            rare.durvValue.SetInt(durvInteger);
    }
    double thermalValues[4];
    for (double &value : thermalValues)
        value = in.GetF64();
    if ((flags & HasThermal) != 0 && ball->thermal != nullptr) {
        ball->thermal->expansion = thermalValues[0];
        ball->thermal->specificHeat = thermalValues[1];
        ball->thermal->source = thermalValues[2];
        ball->thermal->temperature = thermalValues[3];
        ball->thermal->fixed = thermalFixed;
    }
    return ball;
}

} // namespace model2d::DiskRecord
