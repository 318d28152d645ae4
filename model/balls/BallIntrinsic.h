#pragma once

#include "model/balls/BallIntrinsicOf.h"
#include "model/dimension/Dim3.h"

class Ball;

using BallIntrinsic = BallIntrinsicOf<Dim3>;

// Builds grn3d's group in table order into the current intrinsic registry.
IntrinsicGroup MakeBallIntrinsics();

// Detaches and deletes the ball, then fires the balls notifier ("del_ball", "b_delete").
void DeleteBallNow(Ball &ball);

extern template class BallIntrinsicOf<Dim3>;
