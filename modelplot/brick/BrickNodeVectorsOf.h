#pragma once

#include "kernel/core/String.h"
#include "model/cycle/ModelState.h"

// Calls visit(position, vector) for every node of this process's matrix and element cells, without
// range, when the item titled so is the velocity or the displacement item and the brick model runs
// in the multi-processor mode: the nodes' velocity or displacement. Needs the dimension's brick model
// complete.
template <class D, class Visit> void ForEachBrickNodeVector(const String &title, Visit &&visit) {
    auto *brick = D::BrickModelSlot();
    if (ModelState::Instance().brickOn == 0 || brick == nullptr)
        return;
    const bool velocity = title.Compare("Velocity") == 0;
    if (!velocity && title.Compare("Displacement") != 0)
        return;
    brick->ForEachOwnNode(nullptr, [&](const auto &node) {
        visit(node.position, velocity ? node.velocity : node.displacement);
    });
}
