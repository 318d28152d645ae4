#pragma once

#include "model/intrinsics/ModelIntrinsic.h"

class Ball;

// Every quantity of a ball (ids 2000 to 2085); the first argument is the ball.
class BallIntrinsic : public DurvIntrinsic {
public:
    BallIntrinsic(const ModelIntrinsicRow &row, const char *argumentKinds);

    void Get(IntrinsicRequest &request) override;
    void Set(IntrinsicRequest &request) override;

private:
    void GetThermal(const Ball &ball, DurvValue &value) const;
    void SetThermal(Ball &ball, const DurvValue &value) const;
    void SetFixity(Ball &ball, bool rotation, int32_t component, const DurvValue &value) const;
    void Stress(const Ball &ball, IntrinsicRequest &request) const;
};

// Builds the group in table order into the current intrinsic registry.
IntrinsicGroup MakeBallIntrinsics();

// Detaches and deletes the ball, then fires the balls notifier ("del_ball", "b_delete").
void DeleteBallNow(Ball &ball);
