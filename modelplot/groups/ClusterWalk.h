#pragma once

#include "kernel/maths/Vector3D.h"

#include <cstdint>
#include <deque>
#include <vector>

// What the cluster and clump items of both programs share over their balls (disks in the plane):
// the walk's visited mark, bit 0 of a ball's marks, and the gathering of a clump.
namespace ClusterWalk {

constexpr std::int32_t VisitedMark = 1;

template <class Ball> bool Visited(const Ball &ball) { return (ball.marks & VisitedMark) != 0; }
template <class Ball> void MarkVisited(Ball &ball) { ball.marks |= VisitedMark; }
template <class Ball> void ClearVisited(Ball &ball) { ball.marks &= ~VisitedMark; }

// The seed, marked visited, then breadth first over the contacts that links(contact) accepts each
// ball the walk reaches, marked visited and walked on from; into the list only when passes(ball).
template <class Ball, class Links, class Passes>
void GatherLinked(Ball &seed, std::vector<Ball *> &list, Links &&links, Passes &&passes) {
    MarkVisited(seed);
    list.push_back(&seed);
    std::deque<Ball *> queue{&seed};
    while (!queue.empty()) {
        Ball *ball = queue.front();
        queue.pop_front();
        for (auto *contact = ball->contacts; contact; contact = contact->NextAt(ball)) {
            if (!links(*contact))
                continue;
            auto *other = static_cast<Ball *>(contact->OtherEnd(ball));
            if (Visited(*other))
                continue;
            MarkVisited(*other);
            queue.push_back(other);
            if (passes(*other))
                list.push_back(other);
        }
    }
}

// The seed, marked visited, then every other member of its clump that passes (member, the clump's
// centre, clump), each marked visited; members that fail stay unmarked. A seed without a clump stays
// alone.
template <class Ball, class Passes> void GatherClump(Ball &seed, std::vector<Ball *> &list, Passes &&passes) {
    MarkVisited(seed);
    list.push_back(&seed);
    auto *clump = seed.clump;
    if (!clump)
        return;
    Vector3D centre;
    clump->Position(centre);
    for (Ball *ball = clump->firstBall; ball; ball = ball->nextInClump)
        if (ball != &seed && passes(*ball, centre, *clump)) {
            MarkVisited(*ball);
            list.push_back(ball);
        }
}

} // namespace ClusterWalk
