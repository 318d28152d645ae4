#pragma once

#include "kernel/core/List.h"

#include <cstdint>

class Listener;
class MeasureSphere;

// Every measurement sphere, in creation order, with the largest id given so far. Its factory makes
// empty spheres.
class MeasureList : public List {
public:
    static MeasureList &Instance();

    MeasureList() : List("Measure List") {}
    ListNode *CreateNode(std::int32_t typeId) override;

    MeasureSphere *First() const;
    static MeasureSphere *Next(const MeasureSphere *sphere);

    // The spheres, then the largest id.
    void SaveSection(File &stream);
    void RestoreSection(File &stream);

    std::int32_t highestId = 0;
};

// Deletes every sphere; the largest id becomes 0.
void ClearMeasureList();
// The first sphere with that id, or null.
MeasureSphere *FindMeasure(std::int32_t id);
// Every sphere computes its values again when next asked.
void InvalidateMeasures();

void FireMeasures();
void SubscribeMeasures(Listener &listener, std::int32_t datum);
