/*
 * Exercises the exchange between neighbouring processes inside one process, with a loopback
 * channel in place of the others. What is sent to a neighbour lands in that link's pending bytes,
 * and receiving reads from the same place, so a test can script incoming packets or get its own
 * back. On top of this framing it checks the handles by which processes name each other's balls,
 * the records that carry balls and contacts, and the printed partition list. The partition state
 * and the ball list are global, so the tests set or reset them before use.
 */
#include "model/partition/Par.h"

#include "kernel/console/Console.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/file/File.h"
#include "kernel/process/ProcessChannel.h"
#include "kernel/process/ProcessComm.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/partition/BallImage.h"
#include "model/partition/BallRecord.h"
#include "model/partition/ContactPacket.h"
#include "model/partition/HandleTable.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/kernel/LoopbackChannel.h"
#include "tests/model/ModelFixture.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

// Gives the error text, or a marker that no error message equals, so that "raised nothing" can be
// compared like any other outcome.
std::string Raised(const std::function<void()> &operation) {
    try {
        operation();
    } catch (const TVRExcept &) {
        return LastErrorText();
    }
    return "<nothing raised>";
}

// Appends a channel packet to what the process will receive.
void Script(LoopbackLink &link, std::int32_t type, std::int32_t id, const std::vector<std::uint8_t> &payload,
            std::int32_t length = -1) {
    // A channel packet is three 32-bit words, in the order length, type and id, followed by its
    // payload.
    FieldBuffer header;
    header.PutI32(length >= 0 ? length : std::int32_t(payload.size()));
    header.PutI32(type);
    header.PutI32(id);
    link.pending.insert(link.pending.end(), header.Data(), header.Data() + header.Size());
    link.pending.insert(link.pending.end(), payload.begin(), payload.end());
}

// Built with the same PutI32 that the headers use, so the bytes can be compared with sent data
// whatever the byte order.
std::vector<std::uint8_t> Word(std::int32_t value) {
    FieldBuffer out;
    out.PutI32(value);
    return std::vector<std::uint8_t>(out.Data(), out.Data() + 4);
}

// A partition packet as the neighbour sends it: the length packet, then the payload packet.
void ScriptPartition(LoopbackLink &link, std::int32_t type, const std::vector<std::uint8_t> &payload) {
    // An empty partition packet consists of its length packet alone; a zero-length payload packet
    // is not sent after it.
    Script(link, PacketType::Partition, type, Word(std::int32_t(payload.size())));
    if (!payload.empty())
        Script(link, PacketType::Partition, type, payload);
}

class PartitionFixture : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // One coordinate at 0 divides the model between two processes. Tests that use this fixture
        // open a channel of two to match.
        Par::State().coordinates[0] = 0.0;
        Par::State().count = 1;
    }
};

} // namespace

TEST(PartitionPackets, EachTypeHasItsSizeAndGoesAsALengthAndAPayloadPacket) {
    LoopbackChannel channel(3);
    // Sized for the largest entry of the table, so that one buffer serves for every type sent
    // below.
    const std::uint8_t payload[536] = {};
    const struct {
        std::int32_t type;
        std::int32_t size;
    } table[] = {{5, 0},  {6, 0},  {7, 8},    {9, 536}, {10, 4},  {11, 12}, {12, 152}, {13, 0},
                 {14, 0}, {15, 0}, {16, 440}, {17, 48}, {18, 48}, {23, 64}, {24, 1}};
    for (const auto &entry : table) {
        Par::pkt_send(entry.type, payload, 1);
        const auto packets = channel.Packets(1);
        ASSERT_EQ(packets.size(), entry.size == 0 ? 1u : 2u) << entry.type;
        EXPECT_EQ(packets[0].type, PacketType::Partition);
        EXPECT_EQ(packets[0].data, Word(entry.size)) << entry.type;
        if (entry.size != 0) {
            EXPECT_EQ(packets[1].data.size(), std::size_t(entry.size)) << entry.type;
        }
        // Emptied on each pass, so the packet count above covers one type only.
        channel.links[1]->pending.clear();
    }
    // Sending to a single neighbour leaves the flush to someone else; only some of the packets
    // sent to every client flush by themselves.
    EXPECT_EQ(channel.links[1]->flushes, 0);
    // 8 sits between two valid types, and 19 lies in the gap before 23, so a plain test for lowest
    // and highest would let both through.
    for (const std::int32_t bad : {0, 8, 19, 25, 100})
        EXPECT_EQ(Raised([&] { Par::pkt_send(bad, payload, 1); }), "Send error: bad type") << bad;
    // To every client only the master's go-on, stop, time step, end of sending and SOLVE flag; the
    // last three flushed.
    EXPECT_EQ(Raised([&] { Par::pkt_send(Par::NewCopy, payload, Par::EveryClient); }),
              "Send error: bad type");
    Par::pkt_send(Par::GoOn, nullptr, Par::EveryClient);
    EXPECT_EQ(channel.links[2]->flushes, 0);
    Par::pkt_send(Par::Timestep, payload, Par::EveryClient);
    EXPECT_EQ(channel.links[1]->flushes, 1);
    EXPECT_EQ(channel.links[2]->flushes, 1);
    // The go-on is empty and makes one packet, the time step makes two, for its length and its
    // payload. The refused packet before them left nothing in the queue.
    EXPECT_EQ(channel.Pending(2), 3u);
}

TEST(PartitionPackets, APayloadLongerThanTheBufferIsDrainedAndRefused) {
    LoopbackChannel channel(2);
    LoopbackLink &peer = *channel.links[1];
    // The announced length exceeds the 536 bytes allowed below. The payload really follows, so the
    // receiver has to read it off before it reports the error.
    Script(peer, PacketType::Partition, Par::NewCopy, Word(1000000));
    Script(peer, PacketType::Partition, Par::NewCopy, std::vector<std::uint8_t>(1000000, 0xAB));
    ScriptPartition(peer, Par::EndSending, {});
    std::uint8_t buffer[600];
    // The buffer is larger than the limit passed on, and the 64 bytes behind it keep this pattern
    // unless the receiver writes too far.
    std::memset(buffer, 0x5A, sizeof buffer);
    EXPECT_EQ(Raised([&] { Par::pkt_receive(1, buffer, 536); }), "Receive error: pkt_receive");
    for (std::size_t i = 536; i < sizeof buffer; ++i)
        ASSERT_EQ(buffer[i], 0x5A) << i;
    // The stream stays aligned: the next packet reads.
    EXPECT_EQ(Par::pkt_receive_empty(1), Par::EndSending);
    // A payload of another size than its type's, a payload of another type, a non-empty "empty" one.
    ScriptPartition(peer, Par::DropCopy, {1, 2, 3});
    EXPECT_EQ(Raised([&] { Par::pkt_receive(1, buffer, 536); }), "Receive error: pkt_receive");
    // The length packet names one type and the payload packet another. The size of 4 matches, so
    // it is the type that gets the pair refused.
    Script(peer, PacketType::Partition, Par::DropCopy, Word(4));
    Script(peer, PacketType::Partition, Par::Link, Word(7));
    EXPECT_EQ(Raised([&] { Par::pkt_receive(1, buffer, 536); }), "Receive error: pkt_receive");
    ScriptPartition(peer, Par::DropCopy, Word(7));
    EXPECT_EQ(Raised([&] { Par::pkt_receive_empty(1); }), "Receive error: pkt_receive");
    // The id and the zero length are acceptable here; the packet is refused because it is not a
    // partition packet on the channel.
    Script(peer, PacketType::Data, Par::GoOn, Word(0));
    EXPECT_EQ(Raised([&] { Par::pkt_receive_empty(1); }), "Receive error: pkt_receive");
}

TEST(HandleTable, ANameFindsItsObjectOnlyWhileItLives) {
    HandleTable table;
    int a = 0, b = 0;
    const std::int32_t first = table.Add(&a);
    // 0 is not given out as a name, which leaves it free to mean "no object"; Find(0) below gives
    // null.
    EXPECT_NE(first, 0);
    EXPECT_EQ(table.Find(first), &a);
    table.Release(first);
    EXPECT_EQ(table.Find(first), nullptr);
    // The slot is used again under another name.
    const std::int32_t second = table.Add(&b);
    EXPECT_NE(second, first);
    // A name held too long finds nothing, not the object that has since moved into its slot. A
    // late packet about a dropped ball therefore cannot reach a different one.
    EXPECT_EQ(table.Find(first), nullptr);
    EXPECT_EQ(table.Find(second), &b);
    for (const std::int32_t wild : {0, -1, 12345, second + 1})
        EXPECT_EQ(table.Find(wild), nullptr) << wild;
}

TEST_F(PartitionFixture, APacketNamingNoBallOfThisProcessIsRefused) {
    LoopbackChannel channel(2);
    LoopbackLink &peer = *channel.links[1];
    LoneBall(Vector3D(-5, 0, 0), 0.5, 1);
    ScriptPartition(peer, Par::DropCopy, Word(12345));
    EXPECT_EQ(Raised([] { Par::ExchangeMotion(); }), "Motion: bad packet received");
    EXPECT_EQ(BallList::Instance().Count(), 1);
    // The refused exchange stops halfway, and on a loopback the queue may also hold what this
    // process sent itself. Both must go before the next packet is scripted.
    peer.pending.clear();
    // Three words with the low byte first: 0, then 0x3039 = 12345, which names no ball here, then
    // 1.
    ScriptPartition(peer, Par::Link, {0, 0, 0, 0, 0x39, 0x30, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(Raised([] { Par::ExchangeMotion(); }), "Motion: bad packet received");
    peer.pending.clear();
    FieldBuffer forces;
    forces.PutI32(12345);
    // Filled up to the full wire size, so that the packet is refused for its unknown handle and
    // not for its length.
    while (forces.Size() < BallImage::WireBytes)
        forces.PutU8(0);
    ScriptPartition(peer, Par::ImageForces,
                    std::vector<std::uint8_t>(forces.Data(), forces.Data() + forces.Size()));
    EXPECT_EQ(Raised([] { Par::ExchangeImageForces(); }), "Bad packet type received (ford_recv)");
}

// Process 0 of two whose neighbour is a loopback: its new copy comes back to it as the neighbour's
// copy, and the link replies tie the two together as two processes would.
TEST_F(PartitionFixture, ANewCopyAndItsLinkReplyNameEachOther) {
    LoopbackChannel channel(2);
    // With radius 0.5 the ball spans -0.7 to 0.3 along x and so reaches across the partition at 0,
    // which is why the neighbour needs a copy.
    Ball *ball = LoneBall(Vector3D(-0.2, 0, 0), 0.5, 7);
    ball->Velocity() = Vector3D(1, 2, 3);
    Par::ExchangeMotion();
    ASSERT_EQ(BallList::Instance().Count(), 2);
    // The place of a new ball in the list is not assumed: the copy is whichever end of the list is
    // not the original.
    Ball *copy =
        BallList::Instance().Last() == ball ? BallList::Instance().First() : BallList::Instance().Last();
    ASSERT_NE(copy, ball);
    ASSERT_NE(ball->image, nullptr);
    ASSERT_NE(copy->image, nullptr);
    EXPECT_EQ(copy->id, 7);
    EXPECT_EQ(copy->Velocity(), ball->Velocity());
    EXPECT_EQ(ball->image->neighbour, 1);
    EXPECT_EQ(copy->image->neighbour, 1);
    // Each side keeps the other's handle, so the two checks are crossed. A packet about the ball
    // can then name it in the receiver's own terms.
    EXPECT_EQ(ball->image->remoteHandle, copy->image->Handle());
    EXPECT_EQ(copy->image->remoteHandle, ball->image->Handle());
    EXPECT_EQ(BallImage::BallOf(copy->image->Handle()), copy);
    // The copy and the ball are in the same place: they make no contact with each other.
    EXPECT_EQ(copy->contacts, nullptr);
    // The exchange read back exactly as much as it had sent; leftover bytes would be taken for the
    // start of the next exchange.
    EXPECT_TRUE(channel.links[1]->pending.empty());
}

// A master that lost client 1 in the exchange saved its model by asking client 1 for the index of
// each image's copy there: the save failed on the dropped client. A neighbour that has left is not
// asked; the image saves no index, as it does outside a group.
TEST_F(PartitionFixture, AnImageOnAClientThatLeftTheGroupIsSavedWithoutAskingIt) {
    LoopbackChannel channel(2);
    Ball *ball = LoneBall(Vector3D(-0.2, 0, 0), 0.5, 7);
    Par::ExchangeMotion();
    ASSERT_NE(ball->image, nullptr);
    // The image must be tied to a copy first. Without that, the 0 read at the end would appear
    // even with the neighbour still present.
    ASSERT_NE(ball->image->remoteHandle, 0);
    // Taking the link away stands for the client having left, while the image still carries the
    // handle it was given.
    ProcessChannel::Instance().SetLink(1, nullptr);
    File stream;
    stream.Open(String("image"), File::ModeTemporary);
    EXPECT_EQ(Raised([&] { ball->image->Save(stream); }), "<nothing raised>");
    stream.Seek(0);
    EXPECT_EQ(stream.ReadI32(), 0);
}

TEST_F(PartitionFixture, TheBallRecordCarriesTheBallsFieldsAndTheSendersHandle) {
    Ball *ball = LoneBall(Vector3D(1, 2, 3), 0.5, 42);
    ball->Velocity() = Vector3D(0.1, 0.2, 0.3);
    ball->Spin() = Vector3D(4, 5, 6);
    ball->Displacement() = Vector3D(-1, -2, -3);
    ball->kn = 1e6;
    ball->friction = 0.25;
    // One flag is set on a different axis in each array, so a mix-up of the two arrays or of the
    // axes would show.
    ball->VelocityFixed()[1] = 1;
    ball->SpinFixed()[2] = 1;
    ball->color = 9;
    ball->MakeRare().shearModulus = 3e9;
    ball->MakeRare().durvValue.SetFloat(2.5);
    std::uint8_t record[BallRecord::Bytes];
    BallRecord::Write(*ball, 777, record);
    std::int32_t handle = 0;
    // Read makes a new ball and leaves it to the caller, so both copies are deleted by hand below.
    Ball *copy = BallRecord::Read(record, handle);
    EXPECT_EQ(handle, 777);
    EXPECT_EQ(copy->id, 42);
    EXPECT_EQ(copy->Position(), ball->Position());
    EXPECT_EQ(copy->Radius(), 0.5);
    EXPECT_EQ(copy->Velocity(), ball->Velocity());
    EXPECT_EQ(copy->Spin(), ball->Spin());
    EXPECT_EQ(copy->Displacement(), ball->Displacement());
    EXPECT_EQ(copy->Mass(), ball->Mass());
    EXPECT_EQ(copy->kn, 1e6);
    EXPECT_EQ(copy->friction, 0.25);
    EXPECT_EQ(copy->VelocityFixed()[1], 1);
    EXPECT_EQ(copy->SpinFixed()[2], 1);
    EXPECT_EQ(copy->color, 9);
    EXPECT_EQ(copy->Rare().shearModulus, 3e9);
    EXPECT_EQ(copy->Rare().durvValue.GetFloat(), 2.5);
    // Links stay the receiver's own: none.
    EXPECT_EQ(copy->contacts, nullptr);
    EXPECT_EQ(copy->image, nullptr);
    delete copy;
    // A ball without the rare fields gives a copy without them.
    Ball *plain = LoneBall(Vector3D(5, 2, 3), 0.5, 43);
    // The record still holds the rare fields of the first ball. Write must replace them, or this
    // copy would come out with rare fields it should not have.
    BallRecord::Write(*plain, 1, record);
    Ball *plainCopy = BallRecord::Read(record, handle);
    EXPECT_FALSE(plainCopy->HasRare());
    delete plainCopy;
}

TEST_F(PartitionFixture, AContactFoundInTheOtherOrderTakesTheStateWithItsShearTurned) {
    Ball *a = LoneBall(Vector3D(0, 0, 0), 0.5, 1);
    // The radii add up to 1.0 and the centres are 0.9 apart, so the balls overlap and
    // DetectContacts makes the contact.
    Ball *b = LoneBall(Vector3D(0.9, 0, 0), 0.5, 2);
    b->DetectContacts();
    ASSERT_NE(a->contacts, nullptr);
    Contact &contact = *a->contacts;
    contact.NormalForce() = 12.0;
    contact.ShearForce() = Vector3D(1, 2, 3);
    // The bond attaches itself to the contact it is given, which then owns it; it is removed
    // through the contact and not with delete.
    auto *bond = new ParallelBond(&contact, true);
    bond->kn = 5.0;
    bond->shearForce = Vector3D(7, 8, 9);
    bond->bendMoment = Vector3D(-1, 0, 1);
    std::uint8_t packet[ContactPacket::Bytes];
    ContactPacket::Write(contact, packet);
    // The first eight bytes of the packet are the two ball numbers, four bytes each. Swapping them
    // turns the order of the ends and leaves the rest of the packet as written.
    const std::int32_t first = contact.End1()->id;
    // The neighbour's contact joins the same balls the other way round.
    for (int i = 0; i < 4; ++i)
        std::swap(packet[i], packet[4 + i]);
    // The local state is wiped so that the checks below can be met only by what the packet brings.
    contact.NormalForce() = 0.0;
    contact.ShearForce() = Vector3D();
    contact.DeleteParallelBond();
    ContactPacket::Receive(packet, nullptr);
    // The receiver keeps its own order of ends and adapts the data to it. The normal force is a
    // plain number and stays 12, while the shear force, the bond's shear force and its bending
    // moment change sign.
    EXPECT_EQ(contact.End1()->id, first);
    EXPECT_EQ(contact.NormalForce(), 12.0);
    EXPECT_EQ(contact.ShearForce(), Vector3D(-1, -2, -3));
    ASSERT_NE(contact.GetParallelBond(), nullptr);
    EXPECT_EQ(contact.GetParallelBond()->kn, 5.0);
    EXPECT_EQ(contact.GetParallelBond()->shearForce, Vector3D(-7, -8, -9));
    EXPECT_EQ(contact.GetParallelBond()->bendMoment, Vector3D(1, 0, -1));
    // A packet naming no contact of this process changes nothing.
    packet[0] = 99;
    // The packet still carries 12, so a value of 1 afterwards shows that it was not applied to the
    // contact of balls 1 and 2.
    contact.NormalForce() = 1.0;
    ContactPacket::Receive(packet, nullptr);
    EXPECT_EQ(contact.NormalForce(), 1.0);
}

TEST(PartitionPrint, ThePartitionsAndTheImageHeader) {
    FakeTerminal terminal;
    Console console(&terminal);
    // Each call returns only the text of that one print function, because the terminal is emptied
    // after it is read.
    const auto printed = [&](void (*print)(Console &)) {
        print(console);
        console.flush();
        std::string text = terminal.output;
        terminal.output.clear();
        return text;
    };
    // An earlier test may have left a partition in the global state; the reset at the end does the
    // same for tests that follow.
    Par::Reset();
    EXPECT_EQ(printed(Par::PrintPartitions), " No partitions are specified \n");
    Par::State().coordinates[0] = 1.0;
    Par::State().count = 1;
    EXPECT_EQ(printed(Par::PrintPartitions), " Partition is: 1\n");
    Par::State().coordinates[1] = 2.5;
    Par::State().count = 2;
    // The wording changes from singular to plural with the count, and only the first "count"
    // coordinates are listed.
    EXPECT_EQ(printed(Par::PrintPartitions), " Partitions are: 1, 2.5\n");
    // With no images in the model, the header is the whole output.
    EXPECT_EQ(printed(Par::PrintImages), "   ID      addr     image      proc\n");
    Par::Reset();
}
