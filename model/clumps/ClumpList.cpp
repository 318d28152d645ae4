#include "model/clumps/ClumpList.h"

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/balls/BallMotion.h"
#include "model/clumps/Clump.h"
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

template <class Action> void ForEachClump(const Action &action) {
    for (Clump *clump = ClumpList::Instance().First(); clump != nullptr; clump = ClumpList::Next(clump))
        action(*clump);
}

// A member chain is sound when each of its balls names the clump and it ends within the ball count;
// all chains are when, besides, no other ball names a clump or links to a next member (a link no chain
// walks would outlive the ball it names).
bool MembersMatch() {
    const int32_t balls = BallList::Instance().Count();
    int32_t members = 0;
    bool sound = true;
    ForEachClump([&](Clump &clump) {
        for (Ball *ball = clump.firstBall; ball != nullptr && sound; ball = ball->nextInClump)
            sound = ball->clump == &clump && ++members <= balls;
    });
    int32_t named = 0;
    BallList::Instance().ForEach([&](Ball &ball) {
        named += ball.clump != nullptr ? 1 : 0;
        sound = sound && (ball.clump != nullptr || ball.nextInClump == nullptr);
    });
    return sound && named == members;
}

} // namespace

ClumpList &ClumpList::Instance() {
    static ClumpList list;
    return list;
}

ListNode *ClumpList::CreateNode(int32_t) { return Clump::Empty(); }

Clump *ClumpList::First() const { return Head()->IsNode() ? static_cast<Clump *>(Head()) : nullptr; }

Clump *ClumpList::Next(const Clump *clump) {
    ListNode *next = clump->Next();
    return next->IsNode() ? static_cast<Clump *>(next) : nullptr;
}

void ClumpList::SetExtraCount(int32_t n) {
    extraCount = n;
    ForEachClump([n](Clump &clump) { clump.extras.Resize(n); });
}

void ClumpList::SaveSection(File &stream) {
    stream.WriteI32(highestId);
    stream.WriteI32(extraCount);
    Save(stream);
}

void ClumpList::RestoreSection(File &stream) {
    highestId = stream.ReadI32();
    const int32_t extras = stream.ReadI32();
    // Each clump reads its own extra values (see BallList::RestoreSection).
    extraCount = 0;
    Restore(stream);
    extraCount = extras;
    ForEachClump([this](Clump &clump) { highestId = std::max(highestId, clump.id); });
}

void ClumpList::RelinkSection() {
    RelinkAll();
    if (!MembersMatch()) {
        // The chains are not to be walked: the reset that follows frees the balls on its own.
        ForEachClump([](Clump &clump) { clump.firstBall = nullptr; });
        throw TVRExcept(CorruptData.Text());
    }
}

void ClumpList::Reset() {
    ForEachClump([](Clump &clump) { clump.firstBall = nullptr; });
    Clear();
    highestId = 0;
    extraCount = 0;
}

Clump *FindClump(int32_t id) {
    for (Clump *clump = ClumpList::Instance().First(); clump != nullptr; clump = ClumpList::Next(clump))
        if (clump->id == id)
            return clump;
    return nullptr;
}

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

void CheckClumpBalls() {
    ForEachClump([](Clump &clump) {
        if (clump.Prepare())
            throw TVRExcept(ZeroDensity.Text());
    });
}

void CheckClumpMasses() {
    bool zero = false;
    ForEachClump([&zero](Clump &clump) { zero = clump.ComputeMassProperties() || zero; });
    if (zero)
        throw TVRExcept(ZeroMass.Text());
}

void ClumpsCyclePass(double &sum, int32_t &count) {
    if (!Par::Active()) {
        ForEachClump([](Clump &clump) {
            clump.forceScale = 0.0;
            clump.SumForces();
        });
        ForEachClump([&](Clump &clump) {
            if (clump.firstBall != nullptr)
                clump.Move(sum, count);
        });
        return;
    }
    // The processes exchange their members' partial sums; gravity acts once, on the whole mass. A
    // clump without members here still moves, so that every process takes the same steps.
    ForEachClump([](Clump &clump) {
        clump.forceScale = 0.0;
        clump.SumMemberForces();
    });
    Par::ExchangeClumpForces();
    ForEachClump([&](Clump &clump) {
        clump.AddGravity();
        clump.Move(sum, count);
    });
}

void ClumpRatioSums(RatioSums &sums, double &maxUnbalanced, double &maxRatio) {
    ForEachClump([&](const Clump &clump) {
        if (clump.FixedInTranslation() || clump.firstBall == nullptr)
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
