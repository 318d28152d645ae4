#pragma once

// The model's settings over a dimension, for its model-module table: include the dimension's ball,
// wall, contact and clump headers first.

#include "durv/runtime/DurvValue.h"
#include "kernel/core/TVRExcept.h"
#include "model/clumps/ClumpListOf.h"
#include "model/cycle/ModelSettings.h"
#include "model/partition/PartitionSumsOf.h"

#include <algorithm>

template <class D> void SetExtraCountOf(int list, int32_t n) {
    n = std::max(n, 0);
    if (n > ExtraArray::MaxCount)
        throw MemExcept();
    switch (list) {
    case 1:
        D::BallList::Instance().SetExtraCount(n);
        break;
    case 2:
        D::WallList::Instance().SetExtraCount(n);
        break;
    case 3:
        D::ContactList::Instance().SetExtraCount(n);
        break;
    default:
        ClumpListOf<D>::Instance().SetExtraCount(n);
        break;
    }
}

template <class D> ModelListCounts ListCountsOf() {
    int32_t active = 0;
    D::ContactList::Instance().ForEach(
        [&active](const typename D::Contact &c) { active += c.IsActive() ? 1 : 0; });
    const auto &contacts = D::ContactList::Instance();
    return {D::BallList::Instance().extraCount,
            D::WallList::Instance().extraCount,
            contacts.ExtraCount(),
            ClumpListOf<D>::Instance().extraCount,
            static_cast<int32_t>(D::BallList::Instance().Count()),
            active,
            static_cast<int32_t>(contacts.Count()) - active};
}

template <class D> const SettingsDimension &SettingsOf() {
    static const SettingsDimension dimension = {D::Axes, &SetExtraCountOf<D>, &ListCountsOf<D>,
                                                &Par::CheckBallsFitSlabsOf<D>};
    return dimension;
}

template <class D> int SetModelKeyword(Command &command, Console &console, ModelState &state) {
    return SetModelKeyword(command, console, state, SettingsOf<D>());
}

template <class D> void ListModelSettings(Console &console, const ModelState &state) {
    ListModelSettings(console, state, SettingsOf<D>());
}
