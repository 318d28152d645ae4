// grn3d's clumps in partition mode: the shared sums over its clumps, the check before cycling and
// the force sums of every sub-step.

#include "model/clumps/Clump.h"
#include "model/clumps/ClumpList.h"
#include "model/dimension/Dim3.h"
#include "model/partition/Par.h"
#include "model/partition/PartitionClumpsOf.h"

HandleTable &PartitionClumpHandles() {
    // Never destroyed: clumps still let go of their handles while the program ends.
    static HandleTable *const table = new HandleTable;
    return *table;
}

namespace Par {

int32_t ClumpHandle(Clump &clump) { return ClumpHandleOf(clump); }

Clump *ClumpOf(int32_t handle) { return static_cast<Clump *>(PartitionClumpHandles().Find(handle)); }

void ForgetClump(const Clump &clump) { PartitionClumpHandles().Release(clump.partitionHandle); }

void ForgetClumpHandles() { PartitionClumpHandles().Clear(); }

std::vector<int32_t> GatherInt(Clump &clump) { return GatherIntOf<Dim3>(clump); }

void DistributeClumps() { DistributeClumpsOf<Dim3>(); }

void CheckClumpMasses() { CheckClumpMassesOf<Dim3>(); }

void SumDouble(double &value, const Clump &clump) { SumDoubleOf<Dim3>(value, clump); }

void SumVector(Vector3D &value, const Clump &clump) { SumVectorCountOf<Dim3>(value, nullptr, clump); }

void SumVectorCount(Vector3D &value, int32_t &count, const Clump &clump) {
    SumVectorCountOf<Dim3>(value, &count, clump);
}

void ExchangeClumpForces() { ExchangeClumpForcesOf<Dim3>(); }

} // namespace Par
