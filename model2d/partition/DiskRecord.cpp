/*
 * Turns a disk into a fixed-size record and back into a new disk. Both directions run through the
 * same sequence: head, the members listed in Fields, rare and periodic values, the three fixity
 * flags, tail. The order is the layout, so a change in Write needs the same change in Read.
 */
#include "model2d/partition/DiskRecord.h"

#include "kernel/file/FieldBuffer.h"
#include "model/module/VectorFile.h"
#include "model/partition/BallRecordOf.h"
#include "model2d/balls/Ball.h"

namespace model2d::DiskRecord {

namespace {

// The fields of the record in their order, for both directions.
template <class B, class Each> void Fields(B &ball, Each &&each) {
    // Vectors and reals need separate loops because a braced list holds one type. The auto
    // pointers let the same list serve a const disk when writing and a mutable one when reading.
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
    ball_record::PutHead(out, ball, handle);
    Fields(ball, [&](const auto &value) { PutValue(out, value); });
    ball_record::PutRareAndPeriodic(out, ball);
    out.PutU8(ball.velocityFixed[0]);
    out.PutU8(ball.velocityFixed[1]);
    out.PutU8(ball.spinFixed);
    ball_record::PutTail(out, ball, false);
    ball_record::Finish(out, record, Bytes);
}

// The new disk passes to the caller, who has to enter it into the model.
Ball *Read(const uint8_t *record, int32_t &handle) {
    FieldReader in(record, Bytes);
    Ball *ball = Ball::BallEmpty();
    handle = ball_record::GetHead(in, *ball);
    Fields(*ball, [&](auto &value) { GetValue(in, value); });
    // The rare values are held back here and handed to GetTail, which completes the disk with
    // them.
    const ball_record::RareValues rare = ball_record::GetRareAndPeriodic(in, *ball);
    ball->velocityFixed[0] = in.GetU8();
    ball->velocityFixed[1] = in.GetU8();
    ball->spinFixed = in.GetU8();
    ball_record::GetTail(in, *ball, rare, false);
    return ball;
}

} // namespace model2d::DiskRecord
