/*
 * Keeps a registry of the measurement lists and one notifier for changed regions. Lists enter the
 * registry when constructed and leave it when destroyed, so InvalidateMeasures reaches them
 * through the base class, whatever their dimension. Firing does not clear stamps; MeasureCommandOf
 * invalidates first, then fires per keyword.
 */
#include "model/measures/MeasureList.h"

#include "kernel/core/Message.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/TVRExcept.h"

#include <algorithm>
#include <vector>

namespace {

const ModelErrorMessage BadRadius("Bad radius of measurement-circle");

Notifier &MeasuresChanged() {
    static Notifier notifier;
    return notifier;
}

// The lists made so far; a list's first use registers it, so this vector outlives every list.
std::vector<MeasureListBase *> &Lists() {
    static std::vector<MeasureListBase *> lists;
    return lists;
}

} // namespace

template class MeasureListOf<Dim3>;

void RefuseMeasureRadius(double radius) {
    // Negated so that NaN is refused too; a test for radius <= 0.0 would let it pass.
    if (!(radius > 0.0))
        throw TVRExcept(BadRadius.Text());
}

MeasureListBase::MeasureListBase() : List("Measure List") { Lists().push_back(this); }

MeasureListBase::~MeasureListBase() { std::erase(Lists(), this); }

void InvalidateMeasures() {
    for (MeasureListBase *list : Lists())
        list->Invalidate();
}

void FireMeasures() { MeasuresChanged().Fire(0, nullptr); }

void SubscribeMeasures(Listener &listener, int32_t datum) { MeasuresChanged().Subscribe(listener, datum); }

void ClearMeasureList() { MeasureList::Instance().Reset(); }

MeasureSphere *FindMeasure(std::int32_t id) { return FindMeasureOf<Dim3>(id); }
