#pragma once

// The box of the brick model's nodes and of the ends of its matrix contacts, for the model view's
// extent in either program: from (1e20, ...) and (-1e20, ...), where it stays without a brick model
// or without such cells. Needs the dimension's brick model complete.
template <class D> void BrickExtentOf(typename D::Vector &low, typename D::Vector &high) {
    using Vector = typename D::Vector;
    constexpr double Far = 1e20;
    for (int axis = 0; axis < D::Axes; ++axis) {
        low.Component(axis) = Far;
        high.Component(axis) = -Far;
    }
    const auto *brick = D::BrickModelSlot();
    if (!brick)
        return;
    Vector nodesLow, nodesHigh, contactsLow, contactsHigh;
    brick->BallExtent(nodesLow, nodesHigh);
    brick->ContactExtent(contactsLow, contactsHigh);
    low = Vector::Min(nodesLow, contactsLow);
    high = Vector::Max(nodesHigh, contactsHigh);
}
