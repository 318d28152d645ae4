// grn3d's clumps in partition mode: the shared sums over its clumps, the check before cycling and
// the force sums of every sub-step.

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/ProcessComm.h"
#include "model/clumps/Clump.h"
#include "model/clumps/ClumpList.h"
#include "model/dimension/Dim3.h"
#include "model/partition/Par.h"
#include "model/partition/PartitionClumpsOf.h"

#include <cmath>

namespace {

const ModelErrorMessage BadClumpPointer("Bad clump pointer");
const ModelErrorMessage ZeroDensity("Ball with zero or negative density");
const ModelErrorMessage BadClumpForcePacket("Bad received pkt in clump");
const ModelErrorMessage BadClumpAddress("Bad received clump address");

using Sums = Par::detail::ValueRecord<Dim3>;

[[noreturn]] void Raise(const Message &text) { throw TVRExcept(text.Text()); }

void AddFreeMagnitudes(double &scale, const Vector3D &v, const uint8_t fixed[3]) {
    for (int k = 0; k < 3; ++k)
        if (fixed[k] != 1)
            scale += std::fabs(v.Component(k));
}

} // namespace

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

void DistributeClumps() {
    if (IsMaster()) {
        for (Clump *clump = ClumpList::Instance().First(); clump != nullptr; clump = ClumpList::Next(clump)) {
            for (int32_t client = 1; client < ProcessCount(); ++client) {
                Sums sums;
                sums.handle = detail::HandleOn(clump->processHandles, client);
                sums.Send(client);
                CommFlush(client);
            }
            if (clump->Prepare())
                Raise(ZeroDensity);
        }
        return;
    }
    for (int32_t n = ClumpList::Instance().Count(); n > 0; --n) {
        Sums sums;
        if (!sums.Receive(0))
            Raise(detail::ClumpPacketMissing());
        Clump *clump = ClumpOf(sums.handle);
        if (clump == nullptr)
            Raise(BadClumpPointer);
        if (clump->Prepare())
            Raise(ZeroDensity);
    }
}

void SumDouble(double &value, const Clump &clump) { SumDoubleOf<Dim3>(value, clump); }

void SumVector(Vector3D &value, const Clump &clump) { SumVectorCountOf<Dim3>(value, nullptr, clump); }

void SumVectorCount(Vector3D &value, int32_t &count, const Clump &clump) {
    SumVectorCountOf<Dim3>(value, &count, clump);
}

void ExchangeClumpForces() {
    const int32_t self = ProcessId();
    ClumpList &clumps = ClumpList::Instance();
    for (int32_t p = 0; p < ProcessCount(); ++p) {
        if (p == self)
            continue;
        for (Clump *clump = clumps.First(); clump != nullptr; clump = ClumpList::Next(clump)) {
            Sums sums;
            sums.handle = detail::HandleOn(clump->processHandles, p);
            const Vector3D &f = clump->force;
            const Vector3D &m = clump->moment;
            const double values[6] = {f.x, f.y, f.z, m.x, m.y, m.z};
            std::copy(values, values + 6, sums.values);
            sums.Send(p);
        }
        CommFlush(p);
    }
    // Every partial sum has gone before the received ones are added to the clumps.
    for (int32_t p = 0; p < ProcessCount(); ++p) {
        if (p == self)
            continue;
        for (int32_t n = clumps.Count(); n > 0; --n) {
            Sums sums;
            if (!sums.Receive(p))
                Raise(BadClumpForcePacket);
            Clump *clump = ClumpOf(sums.handle);
            if (clump == nullptr)
                Raise(BadClumpAddress);
            const Vector3D force(sums.values[0], sums.values[1], sums.values[2]);
            clump->force += force;
            clump->moment += Vector3D(sums.values[3], sums.values[4], sums.values[5]);
            AddFreeMagnitudes(clump->forceScale, force, clump->velocityFixed);
        }
    }
}

} // namespace Par
