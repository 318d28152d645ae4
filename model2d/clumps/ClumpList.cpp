#include "model2d/clumps/ClumpList.h"

#include "model/hotpath/BallMotion.h"
#include "model/partition/Par.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/clumps/Clump.h"
#include "model2d/cycle/DiskMotion.h"
#include "model2d/partition/PlanePartition.h"

#include <algorithm>
#include <cmath>

template class ClumpListOf<Dim2>;

namespace model2d {

void ClumpsCyclePass(double &sum, int32_t &count) {
    ClumpList &list = ClumpList::Instance();
    if (!Par::Active()) {
        list.ForEach([](Clump &clump) {
            clump.forceScale = 0.0;
            clump.SumForces();
        });
        // A clump without members (only a file holds one) has no mass to move.
        list.ForEach([&](Clump &clump) {
            if (clump.firstBall != nullptr)
                clump.Move(sum, count);
        });
        return;
    }
    // The processes exchange their members' partial sums; gravity acts once, on the whole mass. A
    // clump without members here still moves, so that every process takes the same steps.
    list.ForEach([](Clump &clump) {
        clump.forceScale = 0.0;
        clump.SumMemberForces();
    });
    ExchangeClumpForces();
    // The master alone adds the clumps' terms to the group's sums.
    double ignored = 0.0;
    int32_t none = 0;
    list.ForEach([&](Clump &clump) {
        clump.AddGravity();
        if (IsMaster())
            clump.Move(sum, count);
        else
            clump.Move(ignored, none);
    });
}

void ClumpRatioSums(RatioSums &sums, double &maxUnbalanced, double &maxRatio) {
    // In partition mode the master counts every clump for the group, wherever its members are.
    const bool group = Par::Active();
    if (group && !IsMaster())
        return;
    ClumpList::Instance().ForEach([&](const Clump &clump) {
        if (clump.FixedInTranslation() || (clump.firstBall == nullptr && !group))
            return;
        double a = 0.0;
        if (clump.velocityFixed[0] != 1)
            a += std::fabs(clump.force.x);
        if (clump.velocityFixed[1] != 1)
            a += std::fabs(clump.force.y);
        sums.unbalanced += a;
        maxUnbalanced = std::max(maxUnbalanced, a);
        sums.forceScale += clump.forceScale;
        maxRatio = std::max(maxRatio, clump.forceScale > SmallForceScale ? a / clump.forceScale : 0.0);
        ++sums.count;
    });
}

} // namespace model2d
