#pragma once

#include "kernel/maths/Vector3D.h"
#include "model/dimension/Dim3.h"
#include "model/partition/BallImageOf.h"

#include <cstdint>

class Body;

// grn3d's image record.
class BallImage final : public BallImageOf<Dim3> {
public:
    using BallImageOf::BallImageOf;
};

using BallIndexCall = BallIndexCallOf<Dim3>;

void SetBallImage(Body &ball, int32_t neighbour, int32_t remoteHandle);
void DropBallImage(Body &ball);
void DeleteBallImage(BallImage *image);
// The law of motion's copy of an imaged ball's motion.
void CopyToBallImage(BallImage &image, const Vector3D &velocity, const Vector3D &position,
                     const Vector3D &spin);
// Forgets every handle (the model's reset).
void ForgetImageHandles();
extern template class BallImageOf<Dim3>;
extern template class BallIndexCallOf<Dim3>;
