/*
 * Gives the dimension-free slab exchange the plane's record sizes and body operations, by
 * specialising PartitionRecordsOf for Dim2. The members only forward to the disk and contact
 * records or to the bodies themselves. A source must include this header before anything in it
 * instantiates the exchange templates for Dim2, since a specialisation has to be declared before
 * its first use.
 */
#pragma once

#include "model/partition/PartitionRecords.h"
#include "model2d/Dim2.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/partition/BallImage.h"
#include "model2d/partition/ContactRecord.h"
#include "model2d/partition/DiskRecord.h"

// grn2d's records in the slab exchange.
template <> struct PartitionRecordsOf<Dim2> {
    static constexpr int32_t BallBytes = model2d::DiskRecord::Bytes;
    static constexpr int32_t ContactBytes = model2d::ContactRecord::Bytes;

    static void WriteBall(const model2d::Ball &ball, int32_t handle, uint8_t *record) {
        model2d::DiskRecord::Write(ball, handle, record);
    }
    static model2d::Ball *ReadBall(const uint8_t *record, int32_t &handle) {
        return model2d::DiskRecord::Read(record, handle);
    }
    static void WriteContact(const model2d::Contact &contact, uint8_t *record) {
        model2d::ContactRecord::Write(contact, record);
    }
    // The plane takes the first contact of the list that joins the ids.
    static void ReceiveContact(const uint8_t *record, model2d::Ball *) {
        model2d::ContactRecord::Receive(record);
    }
    // The same two kinds that the contact record treats as walls; here the body must not be null.
    static bool SharedWithEveryProcess(const model2d::Body *body) {
        return body->Kind() == WallKind || body->Kind() == FlatWallKind;
    }
    // A template so that const and mutable contacts can both be walked along a body's chain.
    template <class C> static C *NextInChain(C *contact, const model2d::Body *body) {
        return contact->NextAt(body);
    }
    static model2d::Body *OtherEnd(const model2d::Contact *contact, const model2d::Body *body) {
        return contact->OtherEnd(body);
    }
    static void Enter(model2d::Ball &ball) { ball.Enter(false); }
};
