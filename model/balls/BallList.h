#pragma once

#include "kernel/core/List.h"
#include "kernel/core/Notifier.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>

class Ball;
class Console;
class File;
class Range;

// The ball list: every ball, newest first, with the largest id so far and the number of extra DURV
// values each ball carries. Its factory makes an empty ball whatever the saved type id.
class BallList : public List {
public:
    static BallList &Instance();

    BallList() : List("Ball List") {}
    ListNode *CreateNode(int32_t typeId) override;

    Ball *First() const;
    static Ball *Next(const Ball *ball);
    // The oldest ball, and the one made before a ball: the creation order.
    Ball *Last() const;
    static Ball *Previous(const Ball *ball);
    // Calls action on every ball in list order; the action must not delete balls. (The ball type is
    // a parameter only so that Ball need not be complete here.)
    template <class Action, class B = Ball> void ForEach(const Action &action) const {
        for (ListNode *node = Head(); !IsEnd(node); node = node->Next())
            action(*static_cast<B *>(node));
    }

    // Empties the list; the largest id and the extra count become 0.
    void Reset();
    // The largest id, the extra count, then the list.
    void SaveSection(File &stream);
    void RestoreSection(File &stream);
    // Sets the extra count and resizes the extra array of every ball.
    void SetExtraCount(int32_t n);

    uint32_t highestId = 0;
    int32_t extraCount = 0;
};

void NotifyBallsChanged();
void NotifyBallVelocities();
void NotifyBallDisplacements();
void SubscribeBallsChanged(Listener &listener, int32_t datum);
void SubscribeBallVelocities(Listener &listener, int32_t datum);
void SubscribeBallDisplacements(Listener &listener, int32_t datum);

// The first ball in list order with the id.
Ball *FindBall(int32_t id);
// The first ball with the id that is a periodic master.
Ball *FindMasterBall(int32_t id);
// The ball whose centre is nearest; of equal distances the first in list order.
Ball *FindNearestBall(const Vector3D &point);
// The box of all balls; (1e20, ...) and (-1e20, ...) without balls.
void BallsExtent(Vector3D &low, Vector3D &high);
// Deletes every ball the range accepts (all without a range); answers the count.
int32_t DeleteBalls(const Range *range);
// Before a run: every ball free along an axis needs a positive density; masses from the densities.
void CheckBallDensities();
// After the relink of a restore: each master's image chain ends and holds only images, each image
// lies in one chain, and no other ball starts one. Deleting a master deletes its chain.
void CheckRestoredImageChains();
