/*
 * Adapts three-dimensional balls and contacts to the slab exchange by forwarding to the record,
 * packet and contact chain code, so that templates written for both dimensions need not know the
 * byte layouts.
 */
#pragma once

#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactChain.h"
#include "model/dimension/Dim3.h"
#include "model/partition/BallImage.h"
#include "model/partition/BallRecord.h"
#include "model/partition/ContactPacket.h"
#include "model/partition/PartitionRecords.h"

// grn3d's records in the slab exchange.
template <> struct PartitionRecordsOf<Dim3> {
    static constexpr int32_t BallBytes = BallRecord::Bytes;
    static constexpr int32_t ContactBytes = ContactPacket::Bytes;

    static void WriteBall(const Ball &ball, int32_t handle, uint8_t *record) {
        BallRecord::Write(ball, handle, record);
    }
    static Ball *ReadBall(const uint8_t *record, int32_t &handle) { return BallRecord::Read(record, handle); }
    static void WriteContact(const Contact &contact, uint8_t *record) {
        ContactPacket::Write(contact, record);
    }
    static void ReceiveContact(const uint8_t *record, Ball *hint) { ContactPacket::Receive(record, hint); }
    // Both wall kinds count as shared, so ContactCountedHere skips a wall end and lets the ball at
    // the other end decide which process counts the contact.
    static bool SharedWithEveryProcess(const Body *body) {
        return body->Kind() == WallKind || body->Kind() == FlatWallKind;
    }
    static const Contact *NextInChain(const Contact *contact, const Body *body) {
        // The leading :: is needed: unqualified, the name would find this member first and call
        // itself without end.
        return ::NextInChain(contact, body);
    }
    static Contact *NextInChain(Contact *contact, const Body *body) { return ::NextInChain(contact, body); }
    static Body *OtherEnd(const Contact *contact, const Body *body) { return OtherEndOf(contact, body); }
    static void Enter(Ball &ball) { ball.Enter(false); }
};
