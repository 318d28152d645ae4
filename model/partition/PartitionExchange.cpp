// The two exchanges of every sub-step in partition mode: the motion exchange (new and dropped
// copies of the balls near the slab faces, with their shared contacts) and the image forces.

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactChain.h"
#include "model/partition/BallImage.h"
#include "model/partition/BallRecord.h"
#include "model/partition/ContactPacket.h"
#include "model/partition/Par.h"

#include <cstring>

namespace {

const ModelErrorMessage MotionError("Motion: bad packet received");
const ModelErrorMessage ForceError("Bad packet type received (ford_recv)");

// The largest payload of the motion exchange: a ball record.
constexpr int32_t MotionBuffer = BallRecord::Bytes;

[[noreturn]] void Raise(const Message &text) { throw TVRExcept(text.Text()); }

double Face(int32_t k) { return Par::State().coordinates[k]; }

bool InRightZone(const Ball &ball) {
    const int32_t k = ProcessId();
    const double f = Par::ZoneFactor * ball.radius;
    return k < ProcessCount() - 1 && ball.Position().x + ball.radius > Face(k) - f;
}

bool InLeftZone(const Ball &ball) {
    const int32_t k = ProcessId();
    const double f = Par::ZoneFactor * ball.radius;
    return k > 0 && ball.Position().x - ball.radius < Face(k - 1) + f;
}

// A contact that carries load (bonded, a parallel bond or a normal force) with a ball that lives on
// two processes: the copy stays while it has one, so that the contact is not lost.
bool HasSharedActiveContact(const Ball &ball) {
    for (const Contact *c = ball.contacts; c != nullptr; c = NextInChain(c, &ball)) {
        const Body *other = OtherEndOf(c, &ball);
        if (other != nullptr && other->Kind() == BallKind && other->image != nullptr &&
            (c->Bonded() != 0 || c->GetParallelBond() != nullptr || c->NormalForce() != 0.0))
            return true;
    }
    return false;
}

void SendInt(int32_t type, int32_t value, int32_t destination) {
    FieldBuffer out;
    out.PutI32(value);
    Par::pkt_send(type, out.Data(), destination);
}

void SendLink(int32_t first, int32_t second, int32_t third, int32_t destination) {
    FieldBuffer out;
    out.PutI32(first);
    out.PutI32(second);
    out.PutI32(third);
    Par::pkt_send(Par::Link, out.Data(), destination);
}

// A sending phase towards one neighbour: new copies for the balls that entered the zone facing it,
// and drops for those whose copy there is no longer needed.
void SendingPhase(int32_t neighbour, bool (*inZone)(const Ball &)) {
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        const bool zone = inZone(*ball);
        if (zone && ball->image == nullptr) {
            SetBallImage(*ball, neighbour, 0);
            uint8_t record[BallRecord::Bytes];
            BallRecord::Write(*ball, ball->image->Handle(), record);
            Par::pkt_send(Par::NewCopy, record, neighbour);
            Par::do_contacts(*ball, neighbour);
        } else if (!zone && ball->image != nullptr && ball->image->neighbour == neighbour &&
                   !HasSharedActiveContact(*ball)) {
            SendInt(Par::DropCopy, ball->image->remoteHandle, neighbour);
            DropBallImage(*ball);
        }
    }
    Par::pkt_send(Par::EndSending, nullptr, neighbour);
    CommFlush(neighbour);
}

Ball &NamedBall(int32_t handle) {
    Body *ball = BallImage::BallOf(handle);
    if (ball == nullptr)
        Raise(MotionError);
    return static_cast<Ball &>(*ball);
}

// Link reply: the receiver's handle of its copy, then the sender's.
void TakeLinkReply(const uint8_t *payload, int32_t sender) {
    FieldReader in(payload, 12);
    in.Skip(4);
    Ball &ball = NamedBall(in.GetI32());
    ball.image->remoteHandle = in.GetI32();
    ball.image->neighbour = sender;
}

Ball *TakeNewCopy(const uint8_t (&record)[BallRecord::Bytes], int32_t sender) {
    int32_t senderHandle = 0;
    Ball *ball = BallRecord::Read(record, senderHandle);
    BallList::Instance().Append(ball);
    SetBallImage(*ball, sender, senderHandle);
    SendLink(0, senderHandle, ball->image->Handle(), sender);
    ball->Enter(false);
    return ball;
}

void DropCopy(const uint8_t *payload) {
    FieldReader in(payload, 4);
    Ball &ball = NamedBall(in.GetI32());
    ball.Remove();
    delete &ball;
}

// The receiving phase with one neighbour: its packets up to its end of sending.
void ReceivingPhase(int32_t neighbour) {
    uint8_t payload[MotionBuffer];
    Ball *lastCopy = nullptr;
    for (;;) {
        switch (Par::pkt_receive(neighbour, payload, MotionBuffer)) {
        case Par::NewCopy: {
            uint8_t record[BallRecord::Bytes];
            std::memcpy(record, payload, BallRecord::Bytes);
            lastCopy = TakeNewCopy(record, neighbour);
            break;
        }
        case Par::DropCopy:
            DropCopy(payload);
            lastCopy = nullptr;
            break;
        case Par::Link:
            TakeLinkReply(payload, neighbour);
            break;
        case Par::EndSending:
            return;
        case Par::SharedContact: {
            uint8_t packet[ContactPacket::Bytes];
            std::memcpy(packet, payload, ContactPacket::Bytes);
            ContactPacket::Receive(packet, lastCopy);
            break;
        }
        default:
            Raise(MotionError);
        }
    }
}

// The closing phase with one neighbour: the link replies to this process's new copies, up to its
// end of the exchange.
void ClosingPhase(int32_t neighbour) {
    uint8_t payload[MotionBuffer];
    for (;;) {
        switch (Par::pkt_receive(neighbour, payload, MotionBuffer)) {
        case Par::Link:
            TakeLinkReply(payload, neighbour);
            break;
        case Par::EndMotion:
            return;
        default:
            Raise(MotionError);
        }
    }
}

void ford_send(int32_t process) {
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        BallImage *image = ball->image;
        if (image == nullptr || image->neighbour != process || ball->clump != nullptr)
            continue;
        // The law of motion copies velocity, position and spin; the displacement is taken here, or
        // the neighbour would average its copy's with the one the image was made with.
        image->displacement = ball->Displacement();
        FieldBuffer out;
        image->Write(out);
        Par::pkt_send(Par::ImageForces, out.Data(), process);
        image->force = Vector3D();
        image->moment = Vector3D();
    }
    Par::pkt_send(Par::EndForces, nullptr, process);
    CommFlush(process);
}

void ford_recv(int32_t process) {
    uint8_t payload[BallImage::WireBytes];
    for (;;) {
        const int32_t type = Par::pkt_receive(process, payload, BallImage::WireBytes);
        if (type == Par::EndForces)
            return;
        if (type != Par::ImageForces)
            Raise(ForceError);
        FieldReader in(payload, BallImage::WireBytes);
        Vector3D force, velocity, position, displacement, moment, spin;
        const int32_t handle = BallImage::Read(in, force, velocity, position, displacement, moment, spin);
        Body *ball = BallImage::BallOf(handle);
        if (ball == nullptr)
            Raise(ForceError);
        ball->force += force;
        ball->moment += moment;
        ball->position = 0.5 * (ball->position + position);
        ball->velocity = 0.5 * (ball->velocity + velocity);
        ball->displacement = 0.5 * (ball->displacement + displacement);
        ball->spin = 0.5 * (ball->spin + spin);
    }
}

} // namespace

namespace Par {

void ExchangeMotion() {
    const int32_t k = ProcessId();
    const bool left = k > 0;
    const bool right = k < ProcessCount() - 1;
    if (right)
        SendingPhase(k + 1, InRightZone);
    if (left)
        SendingPhase(k - 1, InLeftZone);
    if (left)
        ReceivingPhase(k - 1);
    if (right)
        ReceivingPhase(k + 1);
    for (const int32_t neighbour : {k + 1, k - 1}) {
        if (neighbour < 0 || neighbour >= ProcessCount())
            continue;
        pkt_send(EndMotion, nullptr, neighbour);
        CommFlush(neighbour);
    }
    if (left)
        ClosingPhase(k - 1);
    if (right)
        ClosingPhase(k + 1);
}

void ExchangeImageForces() {
    const int32_t k = ProcessId();
    if (k > 0) {
        ford_send(k - 1);
        ford_recv(k - 1);
    }
    if (k < ProcessCount() - 1) {
        ford_recv(k + 1);
        ford_send(k + 1);
    }
}

} // namespace Par
