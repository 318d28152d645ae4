#pragma once

// The model's settings over a dimension, for its model-module table: include the dimension's ball,
// wall, contact and clump headers first.

#include "durv/runtime/DurvValue.h"
#include "kernel/core/TVRExcept.h"
#include "model/clumps/ClumpListOf.h"
#include "model/cycle/ModelSettings.h"
#include "model/partition/PartitionSumsOf.h"

#include <algorithm>
#include <cstddef>

// A count the machine cannot hold for every object of the list is refused before anything changes,
// as is one beyond what an object may carry; memory that runs out all the same changes nothing.
template <class List> void SetListExtraCount(List &list, int32_t n) {
    if (!ExtraArray::Holds(static_cast<std::size_t>(list.Count()), n))
        throw MemExcept();
    list.SetExtraCount(n);
}

template <class D> void SetExtraCountOf(int list, int32_t n) {
    n = std::max(n, 0);
    switch (list) {
    case 1:
        SetListExtraCount(D::BallList::Instance(), n);
        break;
    case 2:
        SetListExtraCount(D::WallList::Instance(), n);
        break;
    case 3:
        SetListExtraCount(D::ContactList::Instance(), n);
        break;
    default:
        SetListExtraCount(ClumpListOf<D>::Instance(), n);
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
