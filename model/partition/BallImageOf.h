#pragma once

// The partition record of a ball that lives on two processes, written once for both programs: the
// neighbour process, the neighbour's handle of its copy, the sums of the forces only this side
// computes, and the ball's motion as the law of motion left it. A ball has at most one; the ball
// owns it. The record also holds this process's own handle of the ball, by which the neighbour names
// it. Vectors have the dimension's components, spin and moment are vectors in three dimensions and
// scalars in two.

#include "kernel/core/List.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/process/RemoteCall.h"
#include "model/module/VectorFile.h"
#include "model/partition/HandleTable.h"

#include <cstddef>
#include <cstdint>

// The one table of every process's ball names.
HandleTable &PartitionBallHandles();

template <class D> class BallImageOf {
public:
    using Body = typename D::Body;
    using Vector = typename D::Vector;
    using Rotation = typename D::Rotation;
    static constexpr int32_t RotationAxes = D::Axes == 3 ? 3 : 1;
    // The record's size in packet 12, and in a save file.
    static constexpr int32_t WireBytes = 8 + 8 * (4 * D::Axes + 2 * RotationAxes);
    static constexpr int32_t SavedBytes = 8 + 8 * (D::Axes + RotationAxes);

    // Takes the ball's velocity, position, displacement and spin; both sums 0.
    BallImageOf(Body &ball, int32_t neighbourProcess, int32_t remote)
        : remoteHandle(remote), neighbour(neighbourProcess), velocity(ball.Velocity()),
          position(ball.Position()), displacement(ball.Displacement()), spin(ball.Spin()), owner_(&ball),
          handle_(PartitionBallHandles().Add(&ball)) {
        ++live_;
    }
    ~BallImageOf() {
        PartitionBallHandles().Release(handle_);
        --live_;
    }
    BallImageOf(const BallImageOf &) = delete;
    BallImageOf &operator=(const BallImageOf &) = delete;

    // The imaged ball with that handle of this process, or null.
    static Body *BallOf(int32_t handle) { return static_cast<Body *>(PartitionBallHandles().Find(handle)); }

    Body &Ball() const { return *owner_; }
    // Whether any body has an image record: a pass that finds none need not read a ball's object to
    // look for one.
    static bool AnyLive() { return live_ != 0; }
    int32_t Handle() const { return handle_; }

    // Packet 12: the record with the receiver's handle of its copy in front.
    void Write(FieldBuffer &out) const {
        out.PutI32(remoteHandle);
        out.PutI32(neighbour);
        PutValue(out, force);
        PutValue(out, velocity);
        PutValue(out, position);
        PutValue(out, displacement);
        PutValue(out, moment);
        PutValue(out, spin);
    }

    // A received packet 12: the handle it names and the sender's sums and motion.
    struct Received {
        int32_t handle = 0;
        Vector force, velocity, position, displacement;
        Rotation moment{}, spin{};
    };
    static Received Read(FieldReader &in) {
        Received r;
        r.handle = in.GetI32();
        in.Skip(4);
        GetValue(in, r.force);
        GetValue(in, r.velocity);
        GetValue(in, r.position);
        GetValue(in, r.displacement);
        GetValue(in, r.moment);
        GetValue(in, r.spin);
        return r;
    }

    // The neighbour's index number of its copy (asked of the neighbour), the force sum, the
    // neighbour and the moment sum.
    void Save(File &stream) const;
    // A fresh record from the saved one, the index number kept in place of the remote handle until
    // ResolveRemote asks the neighbour for its handle.
    static typename D::BallImage *Restore(Body &ball, File &stream);
    void ResolveRemote();

    int32_t remoteHandle = 0;
    int32_t neighbour = 0;
    Vector force;
    Vector velocity;
    Vector position;
    Vector displacement;
    Rotation moment{};
    Rotation spin{};
    // The stiffness sums of the contacts only this side computes, gathered for the time step when the
    // force pass sums stiffness; they travel beside packet 12, which has no room for them.
    Vector stiffness;
    Rotation rotStiffness{};

private:
    // The image records alive: the main thread alone makes and deletes them.
    static inline std::size_t live_ = 0;

    Body *owner_;
    int32_t handle_;
};

// The call by which a process asks its neighbour about one of its balls: code -2 sends a handle and
// answers the ball's index number of the last numbering, code -3 sends an index number and answers
// the handle of that ball; any other code answers 0. The answer is one 4-byte data packet.
template <class D> class BallIndexCallOf : public RemoteIntCall {
public:
    static constexpr int32_t IndexOfHandle = -2;
    static constexpr int32_t HandleOfIndex = -3;

    static BallIndexCallOf &Instance() {
        static BallIndexCallOf call;
        return call;
    }
    void Handle(std::int32_t source, std::int32_t code) override;
    // The neighbour's answer to code, value.
    static int32_t Ask(int32_t neighbour, int32_t code, int32_t value) {
        Instance().Send(neighbour, code);
        ProcessComm::SendInt(neighbour, &value);
        CommFlush(neighbour);
        return CommReceiveInt(neighbour);
    }
};

// The neighbour can be asked only while its connection is active: a neighbour that has left the
// group (its connection ended, or the master dropped it) is not asked, and the image saves no index.
bool NeighbourReachable(int32_t neighbour);

template <class D> void BallImageOf<D>::Save(File &stream) const {
    const int32_t index =
        NeighbourReachable(neighbour) && remoteHandle != 0
            ? BallIndexCallOf<D>::Ask(neighbour, BallIndexCallOf<D>::IndexOfHandle, remoteHandle)
            : 0;
    stream.WriteI32(index);
    WriteValue(stream, force);
    stream.WriteI32(neighbour);
    WriteValue(stream, moment);
}

template <class D> typename D::BallImage *BallImageOf<D>::Restore(Body &ball, File &stream) {
    const int32_t index = stream.ReadI32();
    Vector forceSum;
    ReadValue(stream, forceSum);
    const int32_t neighbourProcess = stream.ReadI32();
    Rotation momentSum{};
    ReadValue(stream, momentSum);
    auto *image = new typename D::BallImage(ball, neighbourProcess, index);
    image->force = forceSum;
    image->moment = momentSum;
    // Filled by the next step's law of motion.
    image->velocity = image->position = image->displacement = Vector();
    image->spin = Rotation{};
    return image;
}

template <class D> void BallImageOf<D>::ResolveRemote() {
    const int32_t index = remoteHandle;
    remoteHandle = NeighbourReachable(neighbour) && index != 0
                       ? BallIndexCallOf<D>::Ask(neighbour, BallIndexCallOf<D>::HandleOfIndex, index)
                       : 0;
}

template <class D> void BallIndexCallOf<D>::Handle(std::int32_t source, std::int32_t code) {
    int32_t answer = 0;
    if (code == IndexOfHandle) {
        const int32_t handle = CommReceiveInt(source);
        if (const auto *ball = BallImageOf<D>::BallOf(handle))
            answer = ball->Index();
    } else if (code == HandleOfIndex) {
        const int32_t index = CommReceiveInt(source);
        // The index table of the last restore, as every relink of a restored ball uses it.
        ListNode *node = index > 0 ? D::BallList::Instance().At(static_cast<uint32_t>(index)) : nullptr;
        if (const auto *ball = static_cast<const typename D::Body *>(node);
            ball != nullptr && ball->image != nullptr)
            answer = ball->image->Handle();
    }
    ProcessComm::SendInt(source, &answer);
}

// A ball that lives on two processes of a group counts once in what the group sums over its balls: on
// the lower-numbered of the two.
template <class Body> bool CountedHere(const Body &ball) {
    return ball.image == nullptr || !ParallelActive() || ball.image->neighbour > ProcessId();
}

// Whether a force on the ball from the other body goes to the ball's image record too: the neighbour
// that holds the ball's other copy lacks the other body, which lives on this process alone or, when the
// two balls reach over the two faces of one slab, on the other neighbour.
template <class Body> bool NeighbourLacks(const Body &ball, const Body &other) {
    return ball.image != nullptr &&
           (other.image == nullptr || other.image->neighbour != ball.image->neighbour);
}

// Creates and links the ball's image, the old one first deleted.
template <class D> void SetBallImageOf(typename D::Body &ball, int32_t neighbour, int32_t remoteHandle) {
    delete ball.image;
    ball.image = new typename D::BallImage(ball, neighbour, remoteHandle);
}

// Deletes the ball's image, if any.
template <class D> void DropBallImageOf(typename D::Body &ball) {
    delete ball.image;
    ball.image = nullptr;
}
