#pragma once

#include "kernel/maths/Vector3D.h"
#include "platform/sys/SysAddressRange.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

class Ball;
class Body;

// What the cycle reads and writes of a body every step, on four cache lines in the order of use:
// line 0 what a pair apart and the contact search read (centre, radius, velocity, kind, fixities);
// lines 1 and 2 the rest of what a contact's law reads and writes (spin, force sums, masses, map
// shift, damping); line 3 what only the law of motion and the steps that compute the time step touch.
// A sphere's record lives in the BallStore; a wall's or a general ball's is its own. The rotational
// stiffness sum does not fit and stays in the object; so do the applied force, extra force and applied
// moment, which the law of motion reads every step and which are almost always zero: `loads` says they
// may not be, and without it the law of motion reads zeros of its own (the same bits: a write through
// any non-const accessor of them sets it, and only finding all three +0 clears it).
struct alignas(64) BallHotRecord {
    Vector3D position;
    double radius = 0.0;
    Vector3D velocity;
    uint8_t kind = 0;
    uint8_t velocityFixed[3] = {0, 0, 0};
    uint8_t spinFixed[3] = {0, 0, 0};
    uint8_t loads = 0;

    Vector3D spin;
    Vector3D force;
    // The sum of the force magnitudes on the free axes, the reference force of the ratios.
    double forceScale = 0.0;
    double scaledMass = 0.0;

    Vector3D moment;
    Vector3D mapShift;
    double scaledInertia = 0.0;
    double damping = 0.0;

    Vector3D displacement;
    Vector3D stiffnessSum;
    double mass = 0.0;
    double inertia = 0.0;

    // Adds the magnitude of each force component along a free axis to the force scale. A fixed axis adds
    // -0, which leaves every sum's bits as they are: the same sum as skipping it, with no branch.
    void AddForceScale(const Vector3D &f) {
        forceScale = ((forceScale + FreeMagnitude(f.x, velocityFixed[0])) + FreeMagnitude(f.y, velocityFixed[1])) +
                     FreeMagnitude(f.z, velocityFixed[2]);
    }
    // |value| when the fixity byte says free, -0 when it says fixed.
    static double FreeMagnitude(double value, uint8_t fixed) {
        constexpr uint64_t sign = uint64_t{1} << 63;
        const uint64_t keep = uint64_t{0} - uint64_t{fixed != 1};
        return std::bit_cast<double>(((std::bit_cast<uint64_t>(value) | sign) & keep) ^ sign);
    }
};

static_assert(sizeof(BallHotRecord) == 256 && std::is_trivially_copyable_v<BallHotRecord>);
static_assert(offsetof(BallHotRecord, spin) == 64 && offsetof(BallHotRecord, moment) == 128 &&
              offsetof(BallHotRecord, displacement) == 192);

// A sphere's place in the BallStore.
using BallSlot = uint32_t;

// The records of every sphere, one a sphere from its construction to its destruction, in one range
// of address space reserved with the store (as large as the machine's memory, which no set of
// spheres can outgrow, as each takes its object besides its record), so that slot s is the s-th
// record. Memory is committed a block of BlockSize records at a time as slots are taken; records
// never move, so a reference taken through an accessor stays good while spheres are made and deleted,
// also inside a pass. A freed slot is given again to the next sphere; a store left empty starts again
// at slot 0. Only the thread that makes and deletes spheres calls Take and Release. Records move only in
// Reorder, which the cycle calls where no reference into them is held.
class BallStore {
    struct Room;

public:
    static constexpr uint32_t BlockBits = 12;
    static constexpr uint32_t BlockSize = 1u << BlockBits;

    // The records by slot as a pass reads them: the start of the range, one shift and add from a slot
    // to its record. Good while the store lives.
    class View {
    public:
        BallHotRecord &operator[](BallSlot slot) const { return records_[slot]; }
        // A line to prefetch for any slot: the record's first, or the first record's for NoBall (or any
        // slot below 0), so that a walk need not tell the ends that are no balls before it.
        const void *Line(int32_t slot) const { return &records_[static_cast<BallSlot>(std::max(slot, 0))]; }

    private:
        friend class BallStore;
        BallHotRecord *records_ = nullptr;
    };

    static BallStore &Instance();
    BallStore();

    // A record of constructed values for the owner; its slot. std::bad_alloc when memory runs out.
    BallHotRecord *Take(Body *owner, BallSlot &slot);
    void Release(BallSlot slot);
    BallHotRecord &At(BallSlot slot) { return Records()[slot]; }
    View Records() const {
        View view;
        view.records_ = std::launder(reinterpret_cast<BallHotRecord *>(range_.Base()));
        return view;
    }

    // Puts the record of slot order[i] at slot i, for every live slot given once in order, and tells
    // each sphere its new slot and record; the holes go, and the memory of the blocks left empty.
    void Reorder(const std::vector<BallSlot> &order);
    // Changes whenever records move: a table of slots or record pointers is stale once it differs.
    uint64_t Placement() const { return placement_; }

    // The slots handed out, holes included.
    uint32_t Size() const { return static_cast<uint32_t>(owners_.size()); }
    uint32_t Holes() const { return static_cast<uint32_t>(free_.size()); }
    // The sphere of a slot; null for a hole.
    Body *Owner(BallSlot slot) const { return owners_[slot]; }

private:
    static constexpr std::size_t BlockBytes = std::size_t{BlockSize} * sizeof(BallHotRecord);

    // A record's room: a block is not written until its slots are taken, so that the pages of a store
    // of few balls are never touched.
    struct alignas(BallHotRecord) Room {
        std::byte bytes[sizeof(BallHotRecord)];
    };

    Room &RoomAt(BallSlot slot) { return reinterpret_cast<Room *>(range_.Base())[slot]; }
    // Memory for the block of the slot, the first of its block.
    void CommitBlockOf(BallSlot slot);

    SysAddressRange range_;
    std::size_t committed_ = 0; // blocks
    std::vector<Body *> owners_; // by slot
    std::vector<BallSlot> free_;
    uint64_t placement_ = 0;
};
