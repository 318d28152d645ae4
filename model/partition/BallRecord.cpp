#include "model/partition/BallRecord.h"

#include "durv/runtime/DurvValue.h"
#include "kernel/file/FieldBuffer.h"
#include "model/balls/Ball.h"
#include "model/module/VectorFile.h"
#include "model/thermal/BallThermal.h"

#include <algorithm>
#include <cstring>

namespace {

// Bits of the flag byte.
constexpr uint8_t HasRare = 1;
constexpr uint8_t HasThermal = 2;
constexpr uint8_t HasDurvValue = 4;

} // namespace

namespace BallRecord {

bool PlainDurvValue(const DurvValue &value) {
    return value.kind == DurvValue::KindPlain &&
           (value.type == DurvValue::TypeInt || value.type == DurvValue::TypeFloat);
}

void Write(const Ball &ball, int32_t handle, uint8_t *record) {
    FieldBuffer out;
    out.PutI32(ball.id);
    out.PutI32(handle);
    out.PutF64(ball.radius);
    for (const Vector3D *v :
         {&ball.Position(), &ball.Velocity(), &ball.Spin(), &ball.Displacement(), &ball.Force(),
          &ball.Moment(), &ball.MapShift(), &ball.StiffnessSum(), &ball.RotStiffnessSum(), &ball.appliedForce,
          &ball.extraForce, &ball.appliedMoment})
        PutVector(out, *v);
    for (double value : {ball.kn, ball.ks, ball.friction, ball.damping, ball.mass, ball.scaledMass,
                         ball.inertia, ball.scaledInertia, ball.density, ball.ForceScale()})
        out.PutF64(value);
    const BodyRare &rare = ball.Rare();
    out.PutF64(rare.shearModulus);
    out.PutF64(rare.poisson);
    out.PutI32(ball.periodicFlags);
    out.PutI32(ball.imageInfo);
    for (int i = 0; i < 3; ++i)
        out.PutU8(ball.velocityFixed[i]);
    for (int i = 0; i < 3; ++i)
        out.PutU8(ball.spinFixed[i]);
    out.PutU8(ball.kind);
    out.PutU8(ball.hertz);
    out.PutU8(ball.color);
    const bool durv = PlainDurvValue(rare.durvValue) && !rare.durvValue.AsConstructed();
    out.PutU8(static_cast<uint8_t>((ball.HasRare() ? HasRare : 0) |
                                   (ball.thermal != nullptr ? HasThermal : 0) | (durv ? HasDurvValue : 0)));
    out.PutU8(ball.thermal != nullptr ? ball.thermal->fixed : 0);
    out.PutU8(0);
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
    for (Vector3D *v :
         {&ball->Position(), &ball->Velocity(), &ball->Spin(), &ball->Displacement(), &ball->Force(),
          &ball->Moment(), &ball->MapShift(), &ball->StiffnessSum(), &ball->RotStiffnessSum(),
          &ball->appliedForce, &ball->extraForce, &ball->appliedMoment})
        *v = GetVector(in);
    for (double *value :
         {&ball->kn, &ball->ks, &ball->friction, &ball->damping, &ball->mass, &ball->scaledMass,
          &ball->inertia, &ball->scaledInertia, &ball->density, &ball->ForceScale()})
        *value = in.GetF64();
    const double shearModulus = in.GetF64();
    const double poisson = in.GetF64();
    ball->periodicFlags = in.GetI32();
    ball->imageInfo = in.GetI32();
    for (int i = 0; i < 3; ++i)
        ball->velocityFixed[i] = in.GetU8();
    for (int i = 0; i < 3; ++i)
        ball->spinFixed[i] = in.GetU8();
    ball->kind = in.GetU8();
    ball->hertz = in.GetU8();
    ball->color = in.GetU8();
    const uint8_t flags = in.GetU8();
    const uint8_t thermalFixed = in.GetU8();
    in.Skip(1);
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

} // namespace BallRecord
