#pragma once

// Clumps in partition mode, written once for both programs: every process makes the same clumps, each
// holding the members that live on it; the sums over the members (masses, centre, inertia, forces)
// are completed with every other process's partial sums, sent as packet 23 and addressed by the
// receiver's handle of the clump. The value record is the dimension's: grn3d's 64 bytes carry six
// values from offset 8 and the count at 56, grn2d's 40 bytes x at 8, y at 16, the count at 24 and a
// moment at 32.

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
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

// Packet 23: the receiver's handle, then the values at the dimension's offsets and a count.
template <class D> struct ValueRecord {
    static constexpr int Slots = D::Axes == 3 ? 6 : 3;
    static constexpr int32_t Bytes = D::Axes == 3 ? 64 : 40;
    static constexpr int CountAt = D::Axes == 3 ? 56 : 24;
    // Slot k's offset: a vector's components first, then a moment's.
    static constexpr int SlotAt(int k) { return D::Axes == 3 || k < 2 ? 8 + 8 * k : 32; }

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
        handle = FieldReader(bytes, 4).GetI32();
        for (int k = 0; k < Slots; ++k)
            values[k] = FieldReader(bytes + SlotAt(k), 8).GetF64();
        count = FieldReader(bytes + CountAt, 4).GetI32();
        return true;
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

} // namespace Par
