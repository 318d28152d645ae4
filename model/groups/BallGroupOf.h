#pragma once

// The walks of a group over the balls of one program's dimension D (Dim3 or Dim2).

#include "model/groups/BallGroup.h"
#include "model/module/ModelServices.h"

template <class D> std::int32_t BallGroup::AddBallsOf(const Range &range) {
    std::int32_t accepted = 0;
    auto &balls = D::BallList::Instance();
    for (typename D::Ball *ball = balls.First(); ball != nullptr; ball = balls.Next(ball)) {
        if (!RangeAccepts(&range, *ball))
            continue;
        if (BallGroup *group = ball->Rare().group; group != this) {
            if (group != nullptr)
                group->RemoveBall(*ball);
            ball->MakeRare().group = this;
            CountBalls(1);
        }
        ++accepted;
    }
    FireGroups();
    return accepted;
}

template <class D> std::int32_t BallGroup::ClearBallsOf() {
    std::int32_t removed = 0;
    auto &balls = D::BallList::Instance();
    for (typename D::Ball *ball = balls.First(); ball != nullptr; ball = balls.Next(ball)) {
        if (ball->Rare().group == this) {
            RemoveBall(*ball);
            ++removed;
        }
    }
    return removed;
}

template <class D> std::int32_t DeleteGroupOf(BallGroup *group) {
    std::int32_t removed = 0;
    GroupList &list = GroupList::Instance();
    // Each deletion can remove any number of groups, so the search starts again after each one.
    for (;;) {
        BallGroup *below = list.First();
        while (below != nullptr && below->owner != group)
            below = GroupList::Next(below);
        if (below == nullptr)
            break;
        removed += DeleteGroupOf<D>(below);
    }
    removed += group->ClearBallsOf<D>();
    list.Remove(group);
    delete group;
    FireGroups();
    return removed;
}
