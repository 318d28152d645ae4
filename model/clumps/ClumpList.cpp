#include "model/clumps/ClumpList.h"

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/clumps/Clump.h"
#include "model/hotpath/BallMotion.h"
#include "model/partition/Par.h"
#include "model/space/CellSpace.h"

#include <algorithm>
#include <cmath>

namespace {

const ModelErrorMessage ZeroDensity("Ball with zero or negative density");
const ModelErrorMessage ZeroMass("Bad clump(s) ... may have zero mass");
const ModelErrorMessage CorruptData("Corrupt data structure");

// The single-precision value of 1e-14.
constexpr double SmallForceScale = static_cast<double>(1e-14f);

} // namespace

template class ClumpListOf<Dim3>;

void RaiseCorruptClumps() { throw TVRExcept(CorruptData.Text()); }

void RaiseClumpWithoutDensity() { throw TVRExcept(ZeroDensity.Text()); }

void RaiseClumpWithoutMass() { throw TVRExcept(ZeroMass.Text()); }

Clump *FindClump(int32_t id) { return FindClumpOf<Dim3>(id); }

bool DeleteClump(int32_t id) {
    Clump *clump = FindClump(id);
    if (clump == nullptr)
        return false;
    const bool permanent = clump->permanent != 0;
    ClumpList::Instance().Remove(clump);
    delete clump;
    if (permanent)
        CellSpace::Instance().RemapAll();
    return true;
}

void CheckClumpBalls() { CheckClumpBallsOf<Dim3>(); }

void CheckClumpMasses() {
    if (Par::Active())
        Par::CheckClumpMasses();
    else
        CheckClumpMassesOf<Dim3>();
}

void ClumpsCyclePass(double &sum, int32_t &count) {
    if (!Par::Active()) {
        ClumpList::Instance().ForEach([](Clump &clump) {
            clump.forceScale = 0.0;
            clump.SumForces();
        });
        ClumpList::Instance().ForEach([&](Clump &clump) {
            if (clump.firstBall != nullptr)
                clump.Move(sum, count);
        });
        return;
    }
    // The processes exchange their members' partial sums; gravity acts once, on the whole mass. A
    // clump without members here still moves, so that every process takes the same steps.
    ClumpList::Instance().ForEach([](Clump &clump) {
        clump.forceScale = 0.0;
        clump.SumMemberForces();
    });
    Par::ExchangeClumpForces();
    // The master alone adds the clumps' terms to the group's sums.
    double ignored = 0.0;
    int32_t none = 0;
    ClumpList::Instance().ForEach([&](Clump &clump) {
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
        for (int k = 0; k < 3; ++k)
            if (clump.velocityFixed[k] != 1)
                a += std::fabs(clump.force.Component(k));
        sums.unbalanced += a;
        maxUnbalanced = std::max(maxUnbalanced, a);
        sums.forceScale += clump.forceScale;
        maxRatio = std::max(maxRatio, clump.forceScale > SmallForceScale ? a / clump.forceScale : 0.0);
        ++sums.count;
    });
}
