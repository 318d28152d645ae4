/*
 * Packs a ball into a fixed-size byte record and builds a new ball from one. Write and Read walk
 * the same fields in the same order, with the shared head, rare and tail parts placed around the
 * three-dimensional motion fields. Nothing in the record marks a field's place, so a field added,
 * moved or resized on one side must change on the other too.
 */
#include "model/partition/BallRecord.h"

#include "durv/runtime/DurvValue.h"
#include "kernel/file/FieldBuffer.h"
#include "model/balls/Ball.h"
#include "model/module/VectorFile.h"
#include "model/partition/BallRecordOf.h"

namespace BallRecord {

bool PlainDurvValue(const DurvValue &value) {
    return value.kind == DurvValue::KindPlain &&
           (value.type == DurvValue::TypeInt || value.type == DurvValue::TypeFloat);
}

void Write(const Ball &ball, int32_t handle, uint8_t *record) {
    FieldBuffer out;
    ball_record::PutHead(out, ball, handle);
    // Twelve vectors of 24 bytes follow the 16-byte head and end at offset 304; the ten scalars
    // after them end at 384.
    for (const Vector3D *v :
         {&ball.Position(), &ball.Velocity(), &ball.Spin(), &ball.Displacement(), &ball.Force(),
          &ball.Moment(), &ball.MapShift(), &ball.StiffnessSum(), &ball.RotStiffnessSum(),
          &ball.AppliedForce(), &ball.ExtraForce(), &ball.AppliedMoment()})
        PutVector(out, *v);
    for (double value : {ball.kn, ball.ks, ball.friction, ball.Damping(), ball.Mass(), ball.ScaledMass(),
                         ball.Inertia(), ball.ScaledInertia(), ball.density, ball.ForceScale()})
        out.PutF64(value);
    ball_record::PutRareAndPeriodic(out, ball);
    for (int i = 0; i < 3; ++i)
        out.PutU8(ball.VelocityFixed()[i]);
    for (int i = 0; i < 3; ++i)
        out.PutU8(ball.SpinFixed()[i]);
    ball_record::PutTail(out, ball, true);
    // The fields fill 468 of the 536 bytes; Finish zeroes the rest, including the last word that
    // the exchange sets.
    ball_record::Finish(out, record, Bytes);
}

Ball *Read(const uint8_t *record, int32_t &handle) {
    FieldReader in(record, Bytes);
    Ball *ball = Ball::BallEmpty();
    handle = ball_record::GetHead(in, *ball);
    for (Vector3D *v :
         {&ball->Position(), &ball->Velocity(), &ball->Spin(), &ball->Displacement(), &ball->Force(),
          &ball->Moment(), &ball->MapShift(), &ball->StiffnessSum(), &ball->RotStiffnessSum(),
          &ball->AppliedForce(), &ball->ExtraForce(), &ball->AppliedMoment()})
        *v = GetVector(in);
    for (double *value :
         {&ball->kn, &ball->ks, &ball->friction, &ball->Damping(), &ball->Mass(), &ball->ScaledMass(),
          &ball->Inertia(), &ball->ScaledInertia(), &ball->density, &ball->ForceScale()})
        *value = in.GetF64();
    // These values are held back because the flag byte that says whether the sender had a rare
    // block comes only in the tail.
    const ball_record::RareValues rare = ball_record::GetRareAndPeriodic(in, *ball);
    for (int i = 0; i < 3; ++i)
        ball->VelocityFixed()[i] = in.GetU8();
    for (int i = 0; i < 3; ++i)
        ball->SpinFixed()[i] = in.GetU8();
    ball_record::GetTail(in, *ball, rare, true);
    return ball;
}

} // namespace BallRecord
