#pragma once

// Clumps in partition mode, written once for both programs: every process makes the same clumps, each
// holding the members that live on it; the sums over the members (masses, centre, inertia, forces)
// are completed with every other process's partial sums, sent as packet 23 and addressed by the
// receiver's handle of the clump. The value record is the dimension's: a vector from offset 8, a count
// after it and a moment after the count (grn3d's 64 bytes: the count at 32, three moment components
// from 40; grn2d's 40 bytes: the count at 24, the moment at 32).

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "model/clumps/ClumpListOf.h"
#include "model/partition/HandleTable.h"
#include "model/partition/Par.h"

#include <cmath>
#include <cstring>
#include <vector>

// The one table of every process's clump names.
HandleTable &PartitionClumpHandles();

namespace Par {

namespace detail {

inline const ModelErrorMessage &ClumpPacketMissing() {
    static const ModelErrorMessage text("Clump packet expected but not found");
    return text;
}

// The texts of a clump's preparation and of its force exchange.
inline const ModelErrorMessage &BadClumpPointer() {
    static const ModelErrorMessage text("Bad clump pointer");
    return text;
}

inline const ModelErrorMessage &ClumpWithoutDensity() {
    static const ModelErrorMessage text("Ball with zero or negative density");
    return text;
}

inline const ModelErrorMessage &BadClumpForcePacket() {
    static const ModelErrorMessage text("Bad received pkt in clump");
    return text;
}

inline const ModelErrorMessage &BadClumpAddress() {
    static const ModelErrorMessage text("Bad received clump address");
    return text;
}

// Packet 23: the receiver's handle, then the values at the dimension's offsets and a count.
template <class D> struct ValueRecord {
    static constexpr int Slots = D::Axes == 3 ? 6 : 3;
    static constexpr int32_t Bytes = D::Axes == 3 ? 64 : 40;
    static constexpr int CountAt = 8 + 8 * D::Axes;
    // Slot k's offset: a vector's components first, then, past the count, a moment's.
    static constexpr int SlotAt(int k) { return 8 + 8 * k + (k >= D::Axes ? 8 : 0); }

    int32_t handle = 0;
    double values[Slots] = {};
    int32_t count = 0;

    void Send(int32_t process) const {
        uint8_t bytes[Bytes] = {};
        const auto put = [&](int at, const FieldBuffer &field) {
            std::memcpy(bytes + at, field.Data(), field.Size());
        };
        FieldBuffer h, c;
        h.PutI32(handle);
        put(0, h);
        for (int k = 0; k < Slots; ++k) {
            FieldBuffer v;
            v.PutF64(values[k]);
            put(SlotAt(k), v);
        }
        c.PutI32(count);
        put(CountAt, c);
        pkt_send(ClumpSums, bytes, process);
    }
    // False for a packet of another type.
    bool Receive(int32_t process) {
        uint8_t bytes[Bytes];
        if (pkt_receive(process, bytes, Bytes) != ClumpSums)
            return false;
        Read(bytes);
        return true;
    }
    // The fields of a received payload.
    void Read(const uint8_t *bytes) {
        handle = FieldReader(bytes, 4).GetI32();
        for (int k = 0; k < Slots; ++k)
            values[k] = FieldReader(bytes + SlotAt(k), 8).GetF64();
        count = FieldReader(bytes + CountAt, 4).GetI32();
    }
};

inline int32_t HandleOn(const std::vector<int32_t> &handles, int32_t process) {
    return static_cast<std::size_t>(process) < handles.size() ? handles[static_cast<std::size_t>(process)]
                                                              : 0;
}

// Sends the partial values to every other process, then adds every other process's; a packet that
// names another clump of this process is refused.
template <class D> void Complete(const typename D::Clump &clump, double *values, int n, int32_t *count) {
    const int32_t self = ProcessId();
    for (int32_t p = 0; p < ProcessCount(); ++p) {
        if (p == self)
            continue;
        ValueRecord<D> sums;
        sums.handle = HandleOn(clump.processHandles, p);
        std::memcpy(sums.values, values, sizeof(double) * static_cast<std::size_t>(n));
        sums.count = count != nullptr ? *count : 0;
        sums.Send(p);
        CommFlush(p);
    }
    for (int32_t p = 0; p < ProcessCount(); ++p) {
        if (p == self)
            continue;
        ValueRecord<D> sums;
        if (!sums.Receive(p) || PartitionClumpHandles().Find(sums.handle) != &clump)
            throw TVRExcept(ClumpPacketMissing().Text());
        for (int i = 0; i < n; ++i)
            values[i] += sums.values[i];
        if (count != nullptr)
            *count += sums.count;
    }
}

// A vector and a rotation (a vector in space, a scalar in the plane) as the value record's slots.
template <class D>
void PutVectorAndRotation(const typename D::Vector &vector, const typename D::Rotation &rotation,
                          double *values) {
    for (int k = 0; k < D::Axes; ++k)
        values[k] = vector.Component(k);
    if constexpr (D::Axes == 3) {
        for (int k = 0; k < 3; ++k)
            values[3 + k] = rotation.Component(k);
    } else {
        values[2] = rotation;
    }
}

template <class D>
void AddVectorAndRotation(typename D::Vector &vector, typename D::Rotation &rotation, const double *values) {
    for (int k = 0; k < D::Axes; ++k)
        vector.Component(k) += values[k];
    if constexpr (D::Axes == 3) {
        for (int k = 0; k < 3; ++k)
            rotation.Component(k) += values[3 + k];
    } else {
        rotation += values[2];
    }
}

// The clump's force, then its moment, as the value record's slots.
template <class D> void PutForceAndMoment(const typename D::Clump &clump, double *values) {
    PutVectorAndRotation<D>(clump.force, clump.moment, values);
}

// Another process's part added: force and moment, and the force's free components to the force scale.
template <class D> void AddForceAndMoment(typename D::Clump &clump, const double *values) {
    AddVectorAndRotation<D>(clump.force, clump.moment, values);
    for (int k = 0; k < D::Axes; ++k)
        if (clump.velocityFixed[k] != 1)
            clump.forceScale += std::fabs(values[k]);
}

} // namespace detail

// The clump's name on this process, made on first use.
template <class Clump> int32_t ClumpHandleOf(Clump &clump) {
    if (clump.partitionHandle == 0)
        clump.partitionHandle = PartitionClumpHandles().Add(&clump);
    return clump.partitionHandle;
}

// A clump made while the channel is active: every process's handle of it, 0 at the own number.
template <class D> std::vector<int32_t> GatherIntOf(typename D::Clump &clump) {
    const int32_t self = ProcessId();
    std::vector<int32_t> table(static_cast<std::size_t>(ProcessCount()), 0);
    detail::ValueRecord<D> own;
    own.handle = ClumpHandleOf(clump);
    for (int32_t p = 0; p < ProcessCount(); ++p)
        if (p != self) {
            own.Send(p);
            CommFlush(p);
        }
    for (int32_t p = 0; p < ProcessCount(); ++p) {
        if (p == self)
            continue;
        detail::ValueRecord<D> theirs;
        if (!theirs.Receive(p))
            throw TVRExcept(detail::ClumpPacketMissing().Text());
        table[static_cast<std::size_t>(p)] = theirs.handle;
    }
    return table;
}

template <class D> void SumDoubleOf(double &value, const typename D::Clump &clump) {
    detail::Complete<D>(clump, &value, 1, nullptr);
}

template <class D>
void SumVectorCountOf(typename D::Vector &value, int32_t *count, const typename D::Clump &clump) {
    double values[D::Axes];
    for (int k = 0; k < D::Axes; ++k)
        values[k] = value.Component(k);
    detail::Complete<D>(clump, values, D::Axes, count);
    for (int k = 0; k < D::Axes; ++k)
        value.Component(k) = values[k];
}

// Every process works through the clumps in the master's order, the master naming each clump to every
// client in turn, so that the sums inside the action pair up; a client takes as many clumps as it holds.
template <class D, class Action> void ForEachClumpInMastersOrder(const Action &action) {
    auto &clumps = D::ClumpList::Instance();
    if (IsMaster()) {
        for (typename D::Clump *clump = clumps.First(); clump != nullptr; clump = clumps.Next(clump)) {
            for (int32_t client = 1; client < ProcessCount(); ++client) {
                detail::ValueRecord<D> named;
                named.handle = detail::HandleOn(clump->processHandles, client);
                named.Send(client);
                CommFlush(client);
            }
            action(*clump);
        }
        return;
    }
    for (int32_t n = clumps.Count(); n > 0; --n) {
        detail::ValueRecord<D> named;
        if (!named.Receive(0))
            throw TVRExcept(detail::ClumpPacketMissing().Text());
        auto *clump = static_cast<typename D::Clump *>(PartitionClumpHandles().Find(named.handle));
        if (clump == nullptr)
            throw TVRExcept(detail::BadClumpPointer().Text());
        action(*clump);
    }
}

// A restored clump, or one made before the group formed, has no table of the others' names yet: every
// process gathers them in list order, as when a clump is made in the group.
template <class D> void GatherMissingHandlesOf() {
    auto &clumps = D::ClumpList::Instance();
    for (typename D::Clump *clump = clumps.First(); clump != nullptr; clump = clumps.Next(clump))
        if (clump->processHandles.empty())
            clump->processHandles = GatherIntOf<D>(*clump);
}

// The clumps of which no process holds a member leave every process's list at once: a process whose
// last member of a clump leaves keeps the clump, which others may still move.
template <class D> void DropEmptyClumpsOf() {
    GatherMissingHandlesOf<D>();
    std::vector<typename D::Clump *> empty;
    ForEachClumpInMastersOrder<D>([&empty](typename D::Clump &clump) {
        double members = clump.firstBall != nullptr ? 1.0 : 0.0;
        SumDoubleOf<D>(members, clump);
        if (members == 0.0)
            empty.push_back(&clump);
    });
    for (typename D::Clump *clump : empty) {
        D::ClumpList::Instance().Remove(clump);
        delete clump;
    }
}

// Before cycling in partition mode, in place of the plain check: every clump prepared over the processes.
template <class D> void DistributeClumpsOf() {
    DropEmptyClumpsOf<D>();
    ForEachClumpInMastersOrder<D>([](typename D::Clump &clump) {
        if (clump.Prepare())
            throw TVRExcept(detail::ClumpWithoutDensity().Text());
    });
}

// The clumps take up their members' scaled masses (density scaling) over the processes, every process
// at the same step, whether it holds members or not; raises for a clump of zero mass.
template <class D> void CheckClumpMassesOf() {
    bool zero = false;
    ForEachClumpInMastersOrder<D>(
        [&zero](typename D::Clump &clump) { zero = clump.ComputeMassProperties(true) || zero; });
    if (zero)
        RaiseClumpWithoutMass();
}

// A sub-step's clump forces and moments completed: each process sends every other its partial sums,
// one record per clump, then adds every other's.
template <class D> void ExchangeClumpForcesOf() {
    const int32_t self = ProcessId();
    auto &clumps = D::ClumpList::Instance();
    for (int32_t p = 0; p < ProcessCount(); ++p) {
        if (p == self)
            continue;
        for (typename D::Clump *clump = clumps.First(); clump != nullptr; clump = clumps.Next(clump)) {
            detail::ValueRecord<D> sums;
            sums.handle = detail::HandleOn(clump->processHandles, p);
            detail::PutForceAndMoment<D>(*clump, sums.values);
            sums.Send(p);
        }
        CommFlush(p);
    }
    // Every partial sum has gone before the received ones are added to the clumps.
    for (int32_t p = 0; p < ProcessCount(); ++p) {
        if (p == self)
            continue;
        for (int32_t n = clumps.Count(); n > 0; --n) {
            detail::ValueRecord<D> sums;
            if (!sums.Receive(p))
                throw TVRExcept(detail::BadClumpForcePacket().Text());
            auto *clump = static_cast<typename D::Clump *>(PartitionClumpHandles().Find(sums.handle));
            if (clump == nullptr)
                throw TVRExcept(detail::BadClumpAddress().Text());
            detail::AddForceAndMoment<D>(*clump, sums.values);
        }
    }
}

} // namespace Par
