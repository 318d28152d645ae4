// Clumps in partition mode: every process makes the same clumps, each holding the members that live
// on it; the sums over the members (masses, centre, inertia, forces) are completed with every other
// process's partial sums, sent as packet 23 and addressed by the receiver's handle of the clump.

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "model/clumps/Clump.h"
#include "model/clumps/ClumpList.h"
#include "model/partition/HandleTable.h"
#include "model/partition/Par.h"

#include <cmath>
#include <cstring>

namespace {

const ModelErrorMessage ClumpPacketMissing("Clump packet expected but not found");
const ModelErrorMessage BadClumpPointer("Bad clump pointer");
const ModelErrorMessage ZeroDensity("Ball with zero or negative density");
const ModelErrorMessage BadClumpForcePacket("Bad received pkt in clump");
const ModelErrorMessage BadClumpAddress("Bad received clump address");

constexpr int32_t SumsBytes = 64;

[[noreturn]] void Raise(const Message &text) { throw TVRExcept(text.Text()); }

// Never destroyed: balls and clumps still let go of their handles while the program ends.
HandleTable &Handles() {
    static HandleTable *const table = new HandleTable;
    return *table;
}

// Packet 23: the receiver's handle, 4 unused bytes, then up to 6 doubles and a count.
struct SumsPacket {
    int32_t handle = 0;
    double values[6] = {};
    int32_t count = 0;

    void Send(int32_t process) const {
        FieldBuffer out;
        out.PutI32(handle);
        out.PutI32(0);
        for (double value : values)
            out.PutF64(value);
        out.PutI32(count);
        while (out.Size() < SumsBytes)
            out.PutU8(0);
        Par::pkt_send(Par::ClumpSums, out.Data(), process);
    }
    // False for a packet of another type.
    bool Receive(int32_t process) {
        uint8_t bytes[SumsBytes];
        if (Par::pkt_receive(process, bytes, SumsBytes) != Par::ClumpSums)
            return false;
        FieldReader in(bytes, SumsBytes);
        handle = in.GetI32();
        in.Skip(4);
        for (double &value : values)
            value = in.GetF64();
        count = in.GetI32();
        return true;
    }
};

int32_t HandleOn(const Clump &clump, int32_t process) {
    return static_cast<std::size_t>(process) < clump.processHandles.size() ? clump.processHandles[process]
                                                                           : 0;
}

// Sends the partial values to every other process, then adds every other process's.
void Complete(const Clump &clump, double *values, int n, int32_t *count) {
    const int32_t self = ProcessId();
    for (int32_t p = 0; p < ProcessCount(); ++p) {
        if (p == self)
            continue;
        SumsPacket sums;
        sums.handle = HandleOn(clump, p);
        std::memcpy(sums.values, values, sizeof(double) * n);
        sums.count = count != nullptr ? *count : 0;
        sums.Send(p);
        CommFlush(p);
    }
    for (int32_t p = 0; p < ProcessCount(); ++p) {
        if (p == self)
            continue;
        SumsPacket sums;
        if (!sums.Receive(p) || Par::ClumpOf(sums.handle) != &clump)
            Raise(ClumpPacketMissing);
        for (int i = 0; i < n; ++i)
            values[i] += sums.values[i];
        if (count != nullptr)
            *count += sums.count;
    }
}

void AddFreeMagnitudes(double &scale, const Vector3D &v, const uint8_t fixed[3]) {
    for (int k = 0; k < 3; ++k)
        if (fixed[k] != 1)
            scale += std::fabs(v.Component(k));
}

} // namespace

namespace Par {

int32_t ClumpHandle(Clump &clump) {
    if (clump.partitionHandle == 0)
        clump.partitionHandle = Handles().Add(&clump);
    return clump.partitionHandle;
}

Clump *ClumpOf(int32_t handle) { return static_cast<Clump *>(Handles().Find(handle)); }

void ForgetClump(const Clump &clump) { Handles().Release(clump.partitionHandle); }

void ForgetClumpHandles() { Handles().Clear(); }

std::vector<int32_t> GatherInt(Clump &clump) {
    const int32_t self = ProcessId();
    std::vector<int32_t> table(static_cast<std::size_t>(ProcessCount()), 0);
    SumsPacket own;
    own.handle = ClumpHandle(clump);
    for (int32_t p = 0; p < ProcessCount(); ++p)
        if (p != self) {
            own.Send(p);
            CommFlush(p);
        }
    for (int32_t p = 0; p < ProcessCount(); ++p) {
        if (p == self)
            continue;
        SumsPacket theirs;
        if (!theirs.Receive(p))
            Raise(ClumpPacketMissing);
        table[static_cast<std::size_t>(p)] = theirs.handle;
    }
    return table;
}

void DistributeClumps() {
    if (IsMaster()) {
        for (Clump *clump = ClumpList::Instance().First(); clump != nullptr; clump = ClumpList::Next(clump)) {
            for (int32_t client = 1; client < ProcessCount(); ++client) {
                SumsPacket sums;
                sums.handle = HandleOn(*clump, client);
                sums.Send(client);
                CommFlush(client);
            }
            if (clump->Prepare())
                Raise(ZeroDensity);
        }
        return;
    }
    for (int32_t n = ClumpList::Instance().Count(); n > 0; --n) {
        SumsPacket sums;
        if (!sums.Receive(0))
            Raise(ClumpPacketMissing);
        Clump *clump = ClumpOf(sums.handle);
        if (clump == nullptr)
            Raise(BadClumpPointer);
        if (clump->Prepare())
            Raise(ZeroDensity);
    }
}

void SumDouble(double &value, const Clump &clump) { Complete(clump, &value, 1, nullptr); }

void SumVector(Vector3D &value, const Clump &clump) {
    double values[3] = {value.x, value.y, value.z};
    Complete(clump, values, 3, nullptr);
    value = Vector3D(values[0], values[1], values[2]);
}

void SumVectorCount(Vector3D &value, int32_t &count, const Clump &clump) {
    double values[3] = {value.x, value.y, value.z};
    Complete(clump, values, 3, &count);
    value = Vector3D(values[0], values[1], values[2]);
}

void ExchangeClumpForces() {
    const int32_t self = ProcessId();
    ClumpList &clumps = ClumpList::Instance();
    for (int32_t p = 0; p < ProcessCount(); ++p) {
        if (p == self)
            continue;
        for (Clump *clump = clumps.First(); clump != nullptr; clump = ClumpList::Next(clump)) {
            SumsPacket sums;
            sums.handle = HandleOn(*clump, p);
            const Vector3D &f = clump->force;
            const Vector3D &m = clump->moment;
            const double values[6] = {f.x, f.y, f.z, m.x, m.y, m.z};
            std::memcpy(sums.values, values, sizeof values);
            sums.Send(p);
        }
        CommFlush(p);
    }
    // Every partial sum has gone before the received ones are added to the clumps.
    for (int32_t p = 0; p < ProcessCount(); ++p) {
        if (p == self)
            continue;
        for (int32_t n = clumps.Count(); n > 0; --n) {
            SumsPacket sums;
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
