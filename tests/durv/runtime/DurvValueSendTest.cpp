/*
 * Sends values through a loopback channel, which queues the packets so that the same process can
 * receive them, and checks what arrives and what is refused. A value travels as kind, extra and
 * type, then its payload; an array puts its number of dimensions and their sizes first. A header
 * that cannot be accepted leaves the receiving value as it was, while a payload that fails later
 * leaves integer 0.
 */
#include <gtest/gtest.h>

#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvValue.h"
#include "tests/durv/DurvTestSupport.h"

namespace {

constexpr int Peer = 2;

std::string ReceiveError(DurvValue &into) {
    return Raised([&into] { into.Receive(Peer); });
}

// Makes `holder` hold `array` the way a symbol does.
void Hold(DurvValue &holder, DurvArray &array) {
    // SetInt first makes the value give up what it held, since type and payload are then
    // overwritten by hand.
    holder.SetInt(0);
    holder.type = DurvValue::TypeArray;
    holder.payload.array = &array;
}

} // namespace

TEST(DurvValueSendTest, ScalarsTravelAsFourBytePackets) {
    LoopbackChannel channel;
    DurvValue i, f, s;
    i.SetInt(-5);
    f.SetFloat(6.25);
    s.SetText("text");
    i.Send(Peer);
    EXPECT_EQ(channel.Pending(Peer), 4u) << "kind, extra, type, value";
    for (const auto &packet : channel.Packets(Peer)) {
        EXPECT_EQ(packet.type, 1);
        EXPECT_EQ(packet.data.size(), 4u);
    }
    // Sent after the packet check, which holds for the integer only: a double's payload is longer
    // than four bytes.
    f.Send(Peer);
    s.Send(Peer);
    DurvValue a, b, c;
    a.SetText("old");
    a.Receive(Peer);
    b.Receive(Peer);
    c.Receive(Peer);
    EXPECT_EQ(a.type, DurvValue::TypeInt);
    EXPECT_EQ(a.payload.i, -5);
    EXPECT_EQ(b.payload.f, 6.25);
    EXPECT_STREQ(c.ToString().Text(), "text");
    EXPECT_EQ(channel.Pending(Peer), 0u);
}

TEST(DurvValueSendTest, ReceiverTakesTheSendersArraySizes) {
    LoopbackChannel channel;
    const int32_t sent[] = {2, 2};
    DurvArray source(2, sent);
    source.Element(3).SetFloat(1.5);
    source.Element(1).SetText("b");
    DurvValue holder;
    Hold(holder, source);
    holder.Send(Peer);

    // `target` is reshaped in place, from seven elements in one dimension to two by two, and not
    // replaced by a new array.
    const int32_t old[] = {7};
    DurvArray target(1, old);
    DurvValue receiver;
    Hold(receiver, target);
    receiver.Receive(Peer);
    EXPECT_EQ(target.Dimensions(), 2);
    EXPECT_EQ(target.ElementCount(), 4);
    EXPECT_EQ(target.Element(3).payload.f, 1.5);
    EXPECT_STREQ(target.Element(1).ToString().Text(), "b");
    holder.SetInt(0);
    receiver.SetInt(0);
}

TEST(DurvValueSendTest, OnlyPlainValuesCanBeSent) {
    LoopbackChannel channel;
    int object = 0;
    DurvValue pointer, symbol;
    pointer.SetPointer(static_cast<void *>(&object), 100);
    symbol.type = DurvValue::TypeSymbol;
    for (DurvValue *v : {&pointer, &symbol}) {
        try {
            v->Send(Peer);
            FAIL();
        } catch (const DurvExcept &) {
            EXPECT_EQ(ErrorText(), "Cannot SEND that type of parameter");
        }
    }
    // The refusal has to come before the first packet; a header without its payload would put the
    // peer out of step.
    EXPECT_EQ(channel.Pending(Peer), 0u);
}

TEST(DurvValueSendTest, StringIntoArrayHolderIsRefusedAndLeavesTheArray) {
    LoopbackChannel channel;
    DurvValue s;
    s.SetText("abc");
    s.Send(Peer);
    const int32_t sizes[] = {3};
    DurvArray array(1, sizes);
    DurvValue holder;
    Hold(holder, array);
    EXPECT_EQ(ReceiveError(holder), "Illegal data in receive stream");
    EXPECT_EQ(holder.type, DurvValue::TypeArray);
    EXPECT_EQ(holder.payload.array, &array);
    holder.SetInt(0);
}

TEST(DurvValueSendTest, BadHeadersAreRefused) {
    struct Case {
        std::vector<int32_t> words;
        bool holdsArray;
    };
    const Case cases[] = {
        {{100, 0, 3, 0}, false}, // pointer kind
        {{0, 0, 7, 0}, false},   // symbol reference
        {{0, 0, 4, 1}, false},   // array into a scalar
    };
    for (const Case &c : cases) {
        // A fresh channel for each case, so that words left unread after a refusal cannot reach
        // the next one.
        LoopbackChannel channel;
        for (int32_t w : c.words)
            ProcessComm::SendInt(Peer, &w);
        DurvValue v;
        v.SetText("kept");
        EXPECT_EQ(ReceiveError(v), "Illegal data in receive stream");
        EXPECT_STREQ(v.ToString().Text(), "kept");
    }
}

TEST(DurvValueSendTest, BadArrayShapeIsRefused) {
    // Each list is the number of dimensions, then the sizes. The last asks for 2^20 * 2^20 = 2^40
    // elements, a product that would wrap to 0 in 32 bits and so pass for a small array.
    const std::vector<std::vector<int32_t>> shapes = {{0}, {41}, {1, 0}, {2, 1 << 20, 1 << 20}};
    for (const auto &shape : shapes) {
        LoopbackChannel channel;
        for (int32_t w : {0, 0, 4})
            ProcessComm::SendInt(Peer, &w);
        for (int32_t w : shape)
            ProcessComm::SendInt(Peer, &w);
        const int32_t sizes[] = {2};
        DurvArray array(1, sizes);
        DurvValue holder;
        Hold(holder, array);
        EXPECT_EQ(ReceiveError(holder), "Illegal data in receive stream");
        EXPECT_EQ(array.ElementCount(), 2);
        holder.SetInt(0);
    }
}

TEST(DurvValueSendTest, FailedPayloadLeavesIntegerZero) {
    LoopbackChannel channel;
    // Type 1 is a float, so this header is accepted and the old text is already given up when the
    // payload fails. Falling back to integer 0 keeps type and payload in agreement.
    for (int32_t w : {0, 0, 1})
        ProcessComm::SendInt(Peer, &w);
    const int32_t shortPayload = 1; // four bytes where a double is due
    ProcessComm::SendInt(Peer, &shortPayload);
    DurvValue v;
    v.SetText("old");
    EXPECT_THROW(v.Receive(Peer), TVRExcept);
    EXPECT_EQ(v.kind, 0);
    EXPECT_EQ(v.type, DurvValue::TypeInt);
    EXPECT_EQ(v.payload.i, 0);
    EXPECT_EQ(v.extra, 0);
}
