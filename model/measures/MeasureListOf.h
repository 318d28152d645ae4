#pragma once

// The measurement list and the steps on it written once for both programs, over the measurement
// regions of a dimension D (Dim3's spheres, Dim2's circles). A region of D offers id, radius, its
// stamps through Invalidate(), and ComputePorosity, ComputeCoordination, ComputeSlidingFraction,
// ComputeStress and ComputeStrainRate.

#include "kernel/commands/ObjectIds.h"
#include "kernel/core/List.h"
#include "kernel/file/File.h"

#include <cstdint>

class Listener;

// Raises "Bad radius of measurement-circle" for a radius not above 0.
void RefuseMeasureRadius(double radius);

// What every measurement list shares: the largest id given so far, and a place among the lists
// that commands changing the model invalidate without knowing the dimension.
class MeasureListBase : public List {
public:
    MeasureListBase();
    ~MeasureListBase() override;

    // Every region computes its values again when next asked.
    virtual void Invalidate() = 0;

    int32_t highestId = 0;
};

// Every region of every measurement list computes its values again when next asked.
void InvalidateMeasures();

// The notifier of a changed measurement region, fired after each MEASURE keyword.
void FireMeasures();
void SubscribeMeasures(Listener &listener, int32_t datum);

// Every measurement region of the dimension, in creation order. Its factory makes empty regions.
template <class D> class MeasureListOf : public MeasureListBase {
public:
    using MeasureType = typename D::Measure;

    static MeasureListOf &Instance() {
        static MeasureListOf list;
        return list;
    }

    ListNode *CreateNode(int32_t) override { return new MeasureType(); }

    MeasureType *First() const { return Head()->IsNode() ? static_cast<MeasureType *>(Head()) : nullptr; }
    static MeasureType *Next(const MeasureType *measure) {
        ListNode *next = measure->Next();
        return next->IsNode() ? static_cast<MeasureType *>(next) : nullptr;
    }
    // Calls action on every region in list order; the action must not delete regions.
    template <class Action> void ForEach(const Action &action) const {
        for (MeasureType *measure = First(); measure != nullptr; measure = Next(measure))
            action(*measure);
    }

    void Invalidate() override {
        ForEach([](MeasureType &measure) { measure.Invalidate(); });
    }
    // The regions, then the largest id.
    void SaveSection(File &stream) {
        Save(stream);
        stream.WriteI32(highestId);
    }
    void RestoreSection(File &stream) {
        Restore(stream);
        highestId = RestoredHighestId(stream.ReadI32());
        // A damaged file may name a region above the saved largest id; new ids must never meet it.
        ForEach([this](MeasureType &measure) { RaiseHighestId(highestId, measure.id); });
    }
    // Deletes every region; the largest id becomes 0.
    void Reset() {
        Clear();
        highestId = 0;
    }
};

// The first region in list order with the id, or null.
template <class D> typename D::Measure *FindMeasureOf(int32_t id) {
    auto &list = MeasureListOf<D>::Instance();
    for (typename D::Measure *measure = list.First(); measure != nullptr; measure = list.Next(measure))
        if (measure->id == id)
            return measure;
    return nullptr;
}

// Every value of the region, in this order: porosity (which the stress needs), coordination number,
// sliding fraction, stress, strain rate. Raises "Bad radius of measurement-circle" first for a
// radius not above 0.
template <class M> void ComputeMeasure(M &measure) {
    RefuseMeasureRadius(measure.radius);
    measure.ComputePorosity();
    measure.ComputeCoordination();
    measure.ComputeSlidingFraction();
    measure.ComputeStress();
    measure.ComputeStrainRate();
}
