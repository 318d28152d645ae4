#include "model/measures/MeasureList.h"

#include "kernel/core/Notifier.h"
#include "kernel/file/File.h"
#include "model/measures/MeasureSphere.h"

namespace {

Notifier &MeasuresChanged() {
    static Notifier notifier;
    return notifier;
}

} // namespace

MeasureList &MeasureList::Instance() {
    static MeasureList list;
    return list;
}

ListNode *MeasureList::CreateNode(std::int32_t) { return new MeasureSphere(); }

MeasureSphere *MeasureList::First() const {
    return Head()->IsNode() ? static_cast<MeasureSphere *>(Head()) : nullptr;
}

MeasureSphere *MeasureList::Next(const MeasureSphere *sphere) {
    ListNode *next = sphere->Next();
    return next->IsNode() ? static_cast<MeasureSphere *>(next) : nullptr;
}

void MeasureList::SaveSection(File &stream) {
    Save(stream);
    stream.WriteI32(highestId);
}

void MeasureList::RestoreSection(File &stream) {
    Restore(stream);
    highestId = stream.ReadI32();
}

void ClearMeasureList() {
    MeasureList &list = MeasureList::Instance();
    list.Clear();
    list.highestId = 0;
}

MeasureSphere *FindMeasure(std::int32_t id) {
    for (MeasureSphere *sphere = MeasureList::Instance().First(); sphere != nullptr;
         sphere = MeasureList::Next(sphere))
        if (sphere->id == id)
            return sphere;
    return nullptr;
}

void InvalidateMeasures() {
    for (MeasureSphere *sphere = MeasureList::Instance().First(); sphere != nullptr;
         sphere = MeasureList::Next(sphere))
        sphere->stressStamp = sphere->strainRateStamp = sphere->porosityStamp = MeasureSphere::NoStamp;
}

void FireMeasures() { MeasuresChanged().Fire(0, nullptr); }

void SubscribeMeasures(Listener &listener, std::int32_t datum) {
    MeasuresChanged().Subscribe(listener, datum);
}
