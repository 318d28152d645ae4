#pragma once

// The slab exchanges of the partition model, written once for both programs over the dimension D and
// its records (PartitionRecordsOf<D>): the motion exchange of every sub-step (new and dropped copies
// of the balls near the slab faces, with their shared contacts), the image forces, the BALL command
// in partition mode and the linking of images.

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "model/balls/BallList.h"
#include "model/bodies/ModelKind.h"
#include "model/partition/BallImageOf.h"
#include "model/partition/Par.h"
#include "model/partition/PartitionClumpsOf.h"
#include "model/partition/PartitionRecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Par {

namespace detail {

inline const ModelErrorMessage &MotionError() {
    static const ModelErrorMessage text("Motion: bad packet received");
    return text;
}
inline const ModelErrorMessage &ForceError() {
    static const ModelErrorMessage text("Bad packet type received (ford_recv)");
    return text;
}
inline const ModelErrorMessage &ResolveError() {
    static const ModelErrorMessage text("Error in resolve_image");
    return text;
}
inline const ModelErrorMessage &DoContactsError() {
    static const ModelErrorMessage text("internal error in Par::do_contacts");
    return text;
}

[[noreturn]] inline void Raise(const Message &text) { throw TVRExcept(text.Text()); }

inline double Face(int32_t k) { return State().coordinates[k]; }

template <class Ball> bool InRightZone(const Ball &ball) {
    const int32_t k = ProcessId();
    const double f = ZoneFactor * ball.Radius();
    return k < ProcessCount() - 1 && ball.Position().x + ball.Radius() > Face(k) - f;
}

template <class Ball> bool InLeftZone(const Ball &ball) {
    const int32_t k = ProcessId();
    const double f = ZoneFactor * ball.Radius();
    return k > 0 && ball.Position().x - ball.Radius() < Face(k - 1) + f;
}

// The neighbour a ball's image names when process k holds it: the right one when the ball reaches
// over the right face, else the left one when it reaches over the left face; -1 for none.
inline int32_t ImageNeighbour(int32_t k, double x, double r) {
    const double f = ZoneFactor * r;
    if (k < ProcessCount() - 1 && x + r >= Face(k) - f)
        return k + 1;
    if (k > 0 && x - r <= Face(k - 1) + f)
        return k - 1;
    return -1;
}

inline void SendInt(int32_t type, int32_t value, int32_t destination) {
    FieldBuffer out;
    out.PutI32(value);
    pkt_send(type, out.Data(), destination);
}

inline void SendLink(int32_t first, int32_t second, int32_t third, int32_t destination) {
    FieldBuffer out;
    out.PutI32(first);
    out.PutI32(second);
    out.PutI32(third);
    pkt_send(Link, out.Data(), destination);
}

template <class D> struct Exchange {
    using Ball = typename D::Ball;
    using Body = typename D::Body;
    using Contact = typename D::Contact;
    using BallList = typename D::BallList;
    using Records = PartitionRecordsOf<D>;
    // The largest payload of the motion exchange: a ball record.
    static constexpr int32_t MotionBuffer = Records::BallBytes;
    // The ball record's last word, which the ball's fields leave free: the receiver's handle of the
    // ball's clump, 0 for none.
    static constexpr int32_t ClumpAt = Records::BallBytes - 4;

    // A contact that carries load (bonded, a parallel bond or a normal force) with a ball that lives
    // on two processes: the copy stays while it has one, so that the contact is not lost.
    static bool HasSharedActiveContact(const Ball &ball) {
        for (const Contact *c = ball.contacts; c != nullptr; c = Records::NextInChain(c, &ball)) {
            const Body *other = Records::OtherEnd(c, &ball);
            if (other != nullptr && other->Kind() == BallKind && other->image != nullptr &&
                (c->Bonded() != 0 || c->GetParallelBond() != nullptr || c->NormalForce() != 0.0))
                return true;
        }
        return false;
    }

    // A sending phase towards one neighbour: new copies for the balls that entered the zone facing
    // it, and drops for those whose copy there is no longer needed.
    static void SendingPhase(int32_t neighbour, bool (*inZone)(const Ball &)) {
        for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
            const bool zone = inZone(*ball);
            if (zone && ball->image == nullptr) {
                SetBallImageOf<D>(*ball, neighbour, 0);
                uint8_t record[Records::BallBytes];
                Records::WriteBall(*ball, ball->image->Handle(), record);
                PutClumpHandle(*ball, neighbour, record);
                pkt_send(NewCopy, record, neighbour);
                do_contacts(*ball, neighbour);
            } else if (!zone && ball->image != nullptr && ball->image->neighbour == neighbour &&
                       !HasSharedActiveContact(*ball)) {
                SendInt(DropCopy, ball->image->remoteHandle, neighbour);
                DropBallImageOf<D>(*ball);
            }
        }
        pkt_send(EndSending, nullptr, neighbour);
        CommFlush(neighbour);
    }

    // Packet 16 for each contact of the ball whose other end the neighbour holds too.
    static void do_contacts(Ball &ball, int32_t neighbour) {
        for (Contact *contact = ball.contacts; contact != nullptr;
             contact = Records::NextInChain(contact, &ball)) {
            Body *other = Records::OtherEnd(contact, &ball);
            if (other == nullptr)
                Raise(DoContactsError());
            const bool shared = other->image != nullptr ? other->image->neighbour == neighbour
                                                        : Records::SharedWithEveryProcess(other);
            if (!shared)
                continue;
            uint8_t packet[Records::ContactBytes];
            Records::WriteContact(*contact, packet);
            pkt_send(SharedContact, packet, neighbour);
        }
    }

    static void PutClumpHandle(const Ball &ball, int32_t neighbour, uint8_t *record) {
        FieldBuffer out;
        out.PutI32(ball.clump != nullptr ? HandleOn(ball.clump->processHandles, neighbour) : 0);
        std::memcpy(record + ClumpAt, out.Data(), 4);
    }

    // A copy of a clump's member joins the clump, which every process holds.
    static void JoinClump(Ball &ball, const uint8_t *record) {
        const int32_t handle = FieldReader(record + ClumpAt, 4).GetI32();
        if (auto *clump = static_cast<typename D::Clump *>(PartitionClumpHandles().Find(handle)))
            LinkClumpMember<D>(*clump, ball);
    }

    static Ball &NamedBall(int32_t handle) {
        Body *ball = BallImageOf<D>::BallOf(handle);
        if (ball == nullptr)
            Raise(MotionError());
        return static_cast<Ball &>(*ball);
    }

    // Link reply: the receiver's handle of its copy, then the sender's.
    static void TakeLinkReply(const uint8_t *payload, int32_t sender) {
        FieldReader in(payload, 12);
        in.Skip(4);
        Ball &ball = NamedBall(in.GetI32());
        ball.image->remoteHandle = in.GetI32();
        ball.image->neighbour = sender;
    }

    static Ball *TakeNewCopy(const uint8_t *record, int32_t sender) {
        int32_t senderHandle = 0;
        Ball *ball = Records::ReadBall(record, senderHandle);
        BallList::Instance().Append(ball);
        SetBallImageOf<D>(*ball, sender, senderHandle);
        SendLink(0, senderHandle, ball->image->Handle(), sender);
        Records::Enter(*ball);
        JoinClump(*ball, record);
        return ball;
    }

    static void DropCopyOf(const uint8_t *payload) {
        FieldReader in(payload, 4);
        Ball &ball = NamedBall(in.GetI32());
        // The clump stays on this process, as on every other, when its last member here goes.
        if (ball.clump != nullptr)
            UnlinkClumpMember<D>(ball);
        ball.Remove();
        delete &ball;
    }

    // The receiving phase with one neighbour: its packets up to its end of sending.
    static void ReceivingPhase(int32_t neighbour) {
        uint8_t payload[MotionBuffer];
        Ball *lastCopy = nullptr;
        for (;;) {
            switch (pkt_receive(neighbour, payload, MotionBuffer)) {
            case NewCopy:
                lastCopy = TakeNewCopy(payload, neighbour);
                break;
            case DropCopy:
                DropCopyOf(payload);
                lastCopy = nullptr;
                break;
            case Link:
                TakeLinkReply(payload, neighbour);
                break;
            case EndSending:
                return;
            case SharedContact:
                Records::ReceiveContact(payload, lastCopy);
                break;
            default:
                Raise(MotionError());
            }
        }
    }

    // The closing phase with one neighbour: the link replies to this process's new copies, up to its
    // end of the exchange.
    static void ClosingPhase(int32_t neighbour) {
        uint8_t payload[MotionBuffer];
        for (;;) {
            switch (pkt_receive(neighbour, payload, MotionBuffer)) {
            case Link:
                TakeLinkReply(payload, neighbour);
                break;
            case EndMotion:
                return;
            default:
                Raise(MotionError());
            }
        }
    }

    // Clump members too: their clump's sums over the processes take each member once, from the copy
    // counted, which must hold all of its forces.
    static void ford_send(int32_t process) {
        for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
            auto *image = ball->image;
            if (image == nullptr || image->neighbour != process)
                continue;
            // The law of motion copies velocity, position and spin; the displacement is taken here,
            // or the neighbour would average its copy's with the one the image was made with.
            image->displacement = ball->Displacement();
            FieldBuffer out;
            image->Write(out);
            pkt_send(ImageForces, out.Data(), process);
            image->force = typename D::Vector();
            image->moment = typename D::Rotation{};
            SendStiffness(*image, process);
        }
        pkt_send(EndForces, nullptr, process);
        CommFlush(process);
    }

    // The image's stiffness sums, when the force pass summed any: a value record named by the
    // neighbour's handle of its copy, so that both copies choose the time step of the whole ball.
    static void SendStiffness(typename D::BallImage &image, int32_t process) {
        if (image.stiffness == typename D::Vector() && image.rotStiffness == typename D::Rotation{})
            return;
        ValueRecord<D> sums;
        sums.handle = image.remoteHandle;
        PutVectorAndRotation<D>(image.stiffness, image.rotStiffness, sums.values);
        sums.Send(process);
        image.stiffness = typename D::Vector();
        image.rotStiffness = typename D::Rotation{};
    }

    static void TakeStiffness(const uint8_t *payload) {
        ValueRecord<D> sums;
        sums.Read(payload);
        Body *ball = BallImageOf<D>::BallOf(sums.handle);
        if (ball == nullptr)
            Raise(ForceError());
        AddVectorAndRotation<D>(ball->StiffnessSum(), ball->RotStiffnessSum(), sums.values);
    }

    static void ford_recv(int32_t process) {
        constexpr int32_t bytes = std::max(BallImageOf<D>::WireBytes, ValueRecord<D>::Bytes);
        uint8_t payload[bytes];
        for (;;) {
            const int32_t type = pkt_receive(process, payload, bytes);
            if (type == EndForces)
                return;
            if (type == ClumpSums) {
                TakeStiffness(payload);
                continue;
            }
            if (type != ImageForces)
                Raise(ForceError());
            FieldReader in(payload, bytes);
            const auto r = BallImageOf<D>::Read(in);
            Body *ball = BallImageOf<D>::BallOf(r.handle);
            if (ball == nullptr)
                Raise(ForceError());
            ball->Force() += r.force;
            ball->Moment() += r.moment;
            ball->Position() = 0.5 * (ball->Position() + r.position);
            ball->Velocity() = 0.5 * (ball->Velocity() + r.velocity);
            ball->Displacement() = 0.5 * (ball->Displacement() + r.displacement);
            ball->Spin() = 0.5 * (ball->Spin() + r.spin);
        }
    }
};

} // namespace detail

template <class D> void ExchangeMotionOf() {
    using X = detail::Exchange<D>;
    const int32_t k = ProcessId();
    const bool left = k > 0;
    const bool right = k < ProcessCount() - 1;
    if (right)
        X::SendingPhase(k + 1, detail::InRightZone<typename D::Ball>);
    if (left)
        X::SendingPhase(k - 1, detail::InLeftZone<typename D::Ball>);
    if (left)
        X::ReceivingPhase(k - 1);
    if (right)
        X::ReceivingPhase(k + 1);
    for (const int32_t neighbour : {k + 1, k - 1}) {
        if (neighbour < 0 || neighbour >= ProcessCount())
            continue;
        pkt_send(EndMotion, nullptr, neighbour);
        CommFlush(neighbour);
    }
    if (left)
        X::ClosingPhase(k - 1);
    if (right)
        X::ClosingPhase(k + 1);
}

template <class D> void ExchangeImageForcesOf() {
    using X = detail::Exchange<D>;
    const int32_t k = ProcessId();
    if (k > 0) {
        X::ford_send(k - 1);
        X::ford_recv(k - 1);
    }
    if (k < ProcessCount() - 1) {
        X::ford_recv(k + 1);
        X::ford_send(k + 1);
    }
}

template <class D> void do_contactsOf(typename D::Ball &ball, int32_t neighbour) {
    detail::Exchange<D>::do_contacts(ball, neighbour);
}

template <class D> bool AnyProcessHasOf(int32_t id) {
    if (!ParallelActive())
        return false;
    const bool own = FindBallOf<D>(id) != nullptr;
    if (IsMaster()) {
        bool any = own;
        for (int32_t client = 1; client < ProcessCount(); ++client)
            any = pkt_receive_empty(client) == Stop || any;
        for (int32_t client = 1; client < ProcessCount(); ++client) {
            pkt_send(any ? Stop : GoOn, nullptr, client);
            CommFlush(client);
        }
        return any;
    }
    pkt_send(own ? Stop : GoOn, nullptr, 0);
    CommFlush(0);
    return pkt_receive_empty(0) != GoOn;
}

template <class D> void resolve_imageOf() {
    using BallList = typename D::BallList;
    const int32_t k = ProcessId();
    int32_t requests[2] = {0, 0};
    for (auto *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        auto *image = ball->image;
        if (image == nullptr || image->remoteHandle != 0)
            continue;
        detail::SendLink(ball->id, image->Handle(), 0, image->neighbour);
        if (image->neighbour == k - 1)
            ++requests[0];
        else if (image->neighbour == k + 1)
            ++requests[1];
    }
    const int32_t sides[2] = {k - 1, k + 1};
    for (int side = 0; side < 2; ++side)
        if (requests[side] > 0)
            CommFlush(sides[side]);
    for (int side = 0; side < 2; ++side) {
        for (int32_t n = 0; n < requests[side]; ++n) {
            uint8_t bytes[12];
            if (pkt_receive(sides[side], bytes, sizeof bytes) != Link)
                detail::Raise(detail::ResolveError());
            FieldReader in(bytes, sizeof bytes);
            const int32_t id = in.GetI32();
            const int32_t handle = in.GetI32();
            auto *ball = FindBallOf<D>(id);
            if (ball == nullptr)
                continue;
            if (ball->image == nullptr)
                detail::Raise(detail::ResolveError());
            ball->image->remoteHandle = handle;
        }
    }
}

// The BALL command in partition mode, on every process: the owner of the position makes the ball,
// and a neighbour that it reaches into a copy; both copies are then linked.
template <class D>
void AddBallOf(const typename D::Vector &centre, double radius, uint32_t id, uint8_t hertz, double density) {
    CheckFitsSlabs(State(), static_cast<int32_t>(id), radius);
    const int32_t k = ProcessId();
    const int32_t owner = OwnerOf(centre.x);
    const int32_t ownerImage = detail::ImageNeighbour(owner, centre.x, radius);
    int32_t neighbour = -1;
    if (k == owner)
        neighbour = ownerImage;
    else if (k == ownerImage)
        neighbour = owner;
    else
        return;
    auto *ball = new typename D::Ball(centre, radius, id, hertz, 0, density);
    if (neighbour < 0)
        return;
    SetBallImageOf<D>(*ball, neighbour, 0);
    resolve_imageOf<D>();
}

// "print image".
template <class D> void PrintImagesOf(Console &console) {
    using BallList = typename D::BallList;
    static const ModelGeneralMessage header("   ID      addr     image      proc");
    console << header.Text() << '\n';
    for (auto *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        const auto *image = ball->image;
        if (image == nullptr)
            continue;
        console << ' ' << IntToString(ball->id, 4).Text() << IntToString(image->Handle(), 10).Text()
                << IntToString(image->remoteHandle, 10).Text() << IntToString(image->neighbour, 10).Text()
                << '\n';
    }
}

} // namespace Par
