#include "model2d/partition/PlanePartition.h"
#include "kernel/console/Console.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "model/balls/GenerateCommand.h"
#include "model/partition/Par.h"
#include "model/partition/PartitionClumpsOf.h"
#include "model/partition/PartitionGenerateOf.h"
#include "model2d/balls/GenerateCommand.h"
#include "model2d/clumps/Clump.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/partition/BallImage.h"
#include "model2d/partition/ContactRecord.h"
#include "model2d/partition/DiskRecord.h"
#include "model2d/walls/LineWall.h"
#include "tests/kernel/LoopbackChannel.h"
#include "tests/model2d/PlaneFixture.h"

#include <functional>
#include <string>

namespace model2d {

namespace {

std::string Raised(const std::function<void()> &operation) {
    try {
        operation();
    } catch (const TVRExcept &) {
        return LastErrorText();
    }
    return "<nothing raised>";
}

std::vector<std::uint8_t> Word(std::int32_t value) {
    FieldBuffer out;
    out.PutI32(value);
    return std::vector<std::uint8_t>(out.Data(), out.Data() + 4);
}

// A partition packet as the neighbour sends it: the length packet, then the payload packet.
void ScriptPartition(LoopbackLink &link, std::int32_t type, const std::vector<std::uint8_t> &payload) {
    const auto script = [&](const std::vector<std::uint8_t> &bytes) {
        FieldBuffer header;
        header.PutI32(std::int32_t(bytes.size()));
        header.PutI32(PacketType::Partition);
        header.PutI32(type);
        link.pending.insert(link.pending.end(), header.Data(), header.Data() + header.Size());
        link.pending.insert(link.pending.end(), bytes.begin(), bytes.end());
    };
    script(Word(std::int32_t(payload.size())));
    if (!payload.empty())
        script(payload);
}

// grn2d's records on the channel, grn3d's again afterwards; one slab face at x = 0.
class PlanePartitionFixture : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        saved_ = Par::CurrentPacketSizes();
        Par::UsePacketSizes(PlanePacketSizes());
        Par::State().coordinates[0] = 0.0;
        Par::State().count = 1;
    }
    void TearDown() override {
        PlaneFixture::TearDown();
        Par::Reset();
        Par::UsePacketSizes(saved_);
    }

    static Ball *Disk(double x, double y, double radius, std::uint32_t id) {
        return new Ball(Vector2D(x, y), radius, id, 0, 0, 1000.0);
    }

private:
    Par::PacketSizes saved_;
};

} // namespace

TEST_F(PlanePartitionFixture, EachTypeHasThePlanesSizeAndTheBadTypesSendNothing) {
    LoopbackChannel channel(4);
    const std::uint8_t payload[416] = {};
    const struct {
        std::int32_t type;
        std::int32_t size;
    } table[] = {{5, 0},  {6, 0},    {7, 8},   {9, 416}, {10, 4}, {11, 12}, {12, 88}, {13, 0},  {14, 0},
                 {15, 0}, {16, 368}, {17, 40}, {18, 40}, {19, 4}, {20, 0},  {21, 0},  {23, 40}, {24, 1}};
    for (const auto &entry : table) {
        Par::pkt_send(entry.type, payload, 3);
        const auto packets = channel.Packets(3);
        ASSERT_EQ(packets.size(), entry.size == 0 ? 1u : 2u) << entry.type;
        EXPECT_EQ(packets[0].data, Word(entry.size)) << entry.type;
        if (entry.size != 0) {
            EXPECT_EQ(packets[1].data.size(), std::size_t(entry.size)) << entry.type;
        }
        channel.links[3]->pending.clear();
    }
    // Type 5 to process 3 is one channel packet of 4 bytes, unflushed.
    Par::pkt_send(Par::GoOn, nullptr, 3);
    EXPECT_EQ(channel.links[3]->pending.size(), 16u);
    EXPECT_EQ(channel.links[3]->flushes, 0);
    channel.links[3]->pending.clear();
    for (const std::int32_t bad : {4, 8, 22, 25})
        EXPECT_EQ(Raised([&] { Par::pkt_send(bad, payload, 1); }), "Send error: bad type") << bad;
    EXPECT_EQ(Raised([&] { Par::pkt_send(Par::NewCopy, payload, Par::EveryClient); }),
              "Send error: bad type");
    for (std::int32_t p = 1; p < 4; ++p)
        EXPECT_TRUE(channel.links[p]->pending.empty()) << p;
}

TEST_F(PlanePartitionFixture, ABroadcastFromAClientIsRefused) {
    LoopbackChannel channel(3, 1);
    EXPECT_EQ(Raised([] { Par::pkt_send(Par::GoOn, nullptr, Par::EveryClient); }), "Send error: bad type");
    EXPECT_TRUE(channel.links[0]->pending.empty());
    EXPECT_TRUE(channel.links[2]->pending.empty());
}

TEST_F(PlanePartitionFixture, TheDiskRecordCarriesTheDisksFieldsAndTheSendersHandle) {
    Ball *ball = Disk(1, 2, 0.5, 42);
    ball->velocity = Vector2D(0.1, 0.2);
    ball->spin = 4.0;
    ball->angle = 0.75;
    ball->displacement = Vector2D(-1, -2);
    ball->kn = 1e6;
    ball->friction = 0.25;
    ball->velocityFixed[1] = 1;
    ball->spinFixed = 1;
    ball->color = 9;
    ball->MakeRare().shearModulus = 3e9;
    ball->MakeRare().durvValue.SetFloat(2.5);
    std::uint8_t record[DiskRecord::Bytes];
    DiskRecord::Write(*ball, 777, record);
    std::int32_t handle = 0;
    Ball *copy = DiskRecord::Read(record, handle);
    EXPECT_EQ(handle, 777);
    EXPECT_EQ(copy->id, 42);
    EXPECT_EQ(copy->position, ball->position);
    EXPECT_EQ(copy->radius, 0.5);
    EXPECT_EQ(copy->velocity, ball->velocity);
    EXPECT_EQ(copy->spin, 4.0);
    EXPECT_EQ(copy->angle, 0.75);
    EXPECT_EQ(copy->displacement, ball->displacement);
    EXPECT_EQ(copy->mass, ball->mass);
    EXPECT_EQ(copy->inertia, ball->inertia);
    EXPECT_EQ(copy->kn, 1e6);
    EXPECT_EQ(copy->friction, 0.25);
    EXPECT_EQ(copy->velocityFixed[1], 1);
    EXPECT_EQ(copy->spinFixed, 1);
    EXPECT_EQ(copy->color, 9);
    EXPECT_EQ(copy->Rare().shearModulus, 3e9);
    EXPECT_EQ(copy->Rare().durvValue.GetFloat(), 2.5);
    // Links stay the receiver's own: none.
    EXPECT_EQ(copy->contacts, nullptr);
    EXPECT_EQ(copy->image, nullptr);
    EXPECT_EQ(copy->clump, nullptr);
    delete copy;
}

// The neighbour's contact joins the same disks the other way round: the forces along the contact's
// own normal and tangent keep their values, the bond's moment turns.
TEST_F(PlanePartitionFixture, AContactFoundInTheOtherOrderKeepsItsForcesAndTurnsTheBondsMoment) {
    Ball *a = Disk(0, 0, 0.5, 1);
    Disk(0.9, 0, 0.5, 2);
    ASSERT_NE(a->contacts, nullptr);
    Contact &contact = *a->contacts;
    contact.normalForce = 12.0;
    contact.shearForce = 3.0;
    contact.kn = 7.0;
    auto *bond = new ParallelBond(&contact, true);
    bond->kn = 5.0;
    bond->shearForce = 8.0;
    bond->moment = -1.5;
    std::uint8_t record[ContactRecord::Bytes];
    ContactRecord::Write(contact, record);
    const std::int32_t first = contact.end1->id;
    for (int i = 0; i < 4; ++i)
        std::swap(record[i], record[4 + i]);
    contact.normalForce = 0.0;
    contact.shearForce = 0.0;
    contact.kn = 0.0;
    contact.DeleteParallelBond();
    ContactRecord::Receive(record);
    EXPECT_EQ(contact.end1->id, first);
    EXPECT_EQ(contact.normalForce, 12.0);
    EXPECT_EQ(contact.shearForce, 3.0);
    EXPECT_EQ(contact.kn, 7.0);
    ASSERT_NE(contact.GetParallelBond(), nullptr);
    EXPECT_EQ(contact.GetParallelBond()->kn, 5.0);
    EXPECT_EQ(contact.GetParallelBond()->shearForce, 8.0);
    EXPECT_EQ(contact.GetParallelBond()->moment, 1.5);
    // A record naming no contact of this process changes nothing.
    record[0] = 99;
    contact.normalForce = 1.0;
    ContactRecord::Receive(record);
    EXPECT_EQ(contact.normalForce, 1.0);
}

// A disk in a concave corner of a line wall has a contact with each side; the records of both, each
// naming its segment, come back each to its own contact.
TEST_F(PlanePartitionFixture, TheContactsOfADiskWithTwoSidesOfAWallEachTakeTheirOwnRecord) {
    auto *wall = new LineWall(3, false);
    for (const Vector2D &node : {Vector2D(0, 1), Vector2D(0, 0), Vector2D(1, 0)})
        wall->AddNode(node);
    String message;
    ASSERT_TRUE(wall->Validate(message));
    Ball *disk = Disk(0.2, 0.2, 0.3, 1);
    wall->CreateContact(*disk);
    std::vector<Contact *> contacts;
    for (Contact *c = disk->contacts; c != nullptr; c = c->NextAt(disk))
        contacts.push_back(c);
    ASSERT_EQ(contacts.size(), 2u);
    std::uint8_t records[2][ContactRecord::Bytes];
    for (int i = 0; i < 2; ++i) {
        contacts[i]->normalForce = 10.0 + i;
        contacts[i]->shearForce = 20.0 + i;
        ContactRecord::Write(*contacts[i], records[i]);
        contacts[i]->ClearForces();
    }
    ContactRecord::Receive(records[1]);
    ContactRecord::Receive(records[0]);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(contacts[i]->normalForce, 10.0 + i);
        EXPECT_EQ(contacts[i]->shearForce, 20.0 + i);
    }
}

// Process 0 of two whose neighbour is a loopback: its new copy comes back to it as the neighbour's
// copy, and the link replies tie the two together as two processes would.
TEST_F(PlanePartitionFixture, ANewCopyAndItsLinkReplyNameEachOther) {
    LoopbackChannel channel(2);
    Ball *ball = Disk(-0.2, 0, 0.5, 7);
    ball->velocity = Vector2D(1, 2);
    ExchangeMotion();
    ASSERT_EQ(BallList::Instance().Count(), 2);
    Ball *copy = BallList::Instance().Last();
    ASSERT_NE(copy, ball);
    ASSERT_NE(ball->image, nullptr);
    ASSERT_NE(copy->image, nullptr);
    EXPECT_EQ(copy->id, 7);
    EXPECT_EQ(copy->velocity, ball->velocity);
    EXPECT_EQ(ball->image->neighbour, 1);
    EXPECT_EQ(ball->image->remoteHandle, copy->image->Handle());
    EXPECT_EQ(copy->image->remoteHandle, ball->image->Handle());
    EXPECT_EQ(BallImage::BallOf(copy->image->Handle()), copy);
    EXPECT_TRUE(channel.links[1]->pending.empty());
    // The neighbour's image record names the disk: it takes the neighbour's sums and the mean of the
    // two motions; its own record goes out with its sums, which start again from 0.
    copy->image->force = Vector2D(3, 4);
    copy->image->moment = 0.5;
    copy->image->position = Vector2D(-0.4, 0);
    copy->image->spin = 2.0;
    FieldBuffer theirs;
    copy->image->Write(theirs);
    ScriptPartition(*channel.links[1], Par::ImageForces,
                    std::vector<std::uint8_t>(theirs.Data(), theirs.Data() + theirs.Size()));
    ScriptPartition(*channel.links[1], Par::EndForces, {});
    ball->force = Vector2D(1, 1);
    ball->image->force = Vector2D(9, 9);
    ExchangeImageForces();
    EXPECT_EQ(ball->force, Vector2D(4, 5));
    EXPECT_EQ(ball->moment, 0.5);
    EXPECT_DOUBLE_EQ(ball->position.x, -0.3);
    EXPECT_EQ(ball->spin, 1.0);
    EXPECT_EQ(ball->image->force, Vector2D());
    // Both copies here name process 1: two records and the end.
    const auto sent = channel.Packets(1);
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[1].data.size(), std::size_t(BallImage::WireBytes));
}

TEST_F(PlanePartitionFixture, APacketNamingNoDiskOfThisProcessIsRefused) {
    LoopbackChannel channel(2);
    LoopbackLink &peer = *channel.links[1];
    Disk(-5, 0, 0.5, 1);
    ScriptPartition(peer, Par::DropCopy, Word(12345));
    EXPECT_EQ(Raised([] { ExchangeMotion(); }), "Motion: bad packet received");
    EXPECT_EQ(BallList::Instance().Count(), 1);
    peer.pending.clear();
    ScriptPartition(peer, Par::Link, {0, 0, 0, 0, 0x39, 0x30, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(Raised([] { ExchangeMotion(); }), "Motion: bad packet received");
    peer.pending.clear();
    std::vector<std::uint8_t> forces = Word(12345);
    forces.resize(BallImage::WireBytes);
    ScriptPartition(peer, Par::ImageForces, forces);
    EXPECT_EQ(Raised([] { ExchangeImageForces(); }), "Bad packet type received (ford_recv)");
    // A disk record longer than its size is drained and refused.
    peer.pending.clear();
    ScriptPartition(peer, Par::NewCopy, std::vector<std::uint8_t>(100000, 0xAB));
    EXPECT_EQ(Raised([] { ExchangeMotion(); }), "Receive error: pkt_receive");
    EXPECT_EQ(BallList::Instance().Count(), 1);
}

namespace {

// A 40-byte value record: the handle at 0, x at 8, y at 16, the count at 24, a moment at 32.
std::vector<std::uint8_t> ValueRecord(std::int32_t handle, double x, double y = 0.0, std::int32_t count = 0) {
    FieldBuffer out;
    out.PutI32(handle);
    out.PutI32(0);
    out.PutF64(x);
    out.PutF64(y);
    out.PutI32(count);
    while (out.Size() < 40)
        out.PutU8(0);
    return std::vector<std::uint8_t>(out.Data(), out.Data() + out.Size());
}

} // namespace

// Process 1 of three: the handles of processes 0 and 2 arrive, its own entry is 0; its own handle
// went to both.
TEST_F(PlanePartitionFixture, GatherIntOnTheMiddleProcessTablesTheOthersHandles) {
    LoopbackChannel channel(3, 1);
    auto *clump = new Clump(1);
    ScriptPartition(*channel.links[0], Par::ClumpSums, ValueRecord(111, 0.0));
    ScriptPartition(*channel.links[2], Par::ClumpSums, ValueRecord(333, 0.0));
    EXPECT_EQ(GatherInt(*clump), (std::vector<std::int32_t>{111, 0, 333}));
    for (const std::int32_t p : {0, 2}) {
        const auto sent = channel.Packets(p);
        ASSERT_EQ(sent.size(), 2u) << p;
        EXPECT_EQ(sent[1].data, ValueRecord(clump->partitionHandle, 0.0)) << p;
    }
}

// With partial masses 1, 2 and 4 on processes 0, 1 and 2, process 1 ends with 7; it sent its 2 to
// each other process under that process's handle. A record naming another clump is refused.
TEST_F(PlanePartitionFixture, TheSumsAddEveryProcesssPartialValue) {
    LoopbackChannel channel(3, 1);
    auto *clump = new Clump(1);
    clump->partitionHandle = Par::ClumpHandleOf(*clump);
    clump->processHandles = {111, 0, 333};
    ScriptPartition(*channel.links[0], Par::ClumpSums, ValueRecord(clump->partitionHandle, 1.0));
    ScriptPartition(*channel.links[2], Par::ClumpSums, ValueRecord(clump->partitionHandle, 4.0));
    double mass = 2.0;
    SumDouble(mass, *clump);
    EXPECT_EQ(mass, 7.0);
    EXPECT_EQ(channel.Packets(0)[1].data, ValueRecord(111, 2.0));
    EXPECT_EQ(channel.Packets(2)[1].data, ValueRecord(333, 2.0));
    for (const std::int32_t p : {0, 2})
        channel.links[p]->pending.clear();
    ScriptPartition(*channel.links[0], Par::ClumpSums, ValueRecord(clump->partitionHandle, 1.0, 2.0, 3));
    ScriptPartition(*channel.links[2], Par::ClumpSums, ValueRecord(clump->partitionHandle, 10.0, 20.0, 30));
    Vector2D centre(0.5, 0.25);
    std::int32_t count = 1;
    SumVectorCount(centre, count, *clump);
    EXPECT_EQ(centre, Vector2D(11.5, 22.25));
    EXPECT_EQ(count, 34);
    for (const std::int32_t p : {0, 2})
        channel.links[p]->pending.clear();
    ScriptPartition(*channel.links[0], Par::ClumpSums, ValueRecord(12345, 1.0));
    EXPECT_EQ(Raised([&] { SumDouble(mass, *clump); }), "Clump packet expected but not found");
}

// Before cycling a master without clumps sends nothing; a client refuses a clump name it never gave,
// or none, before cycling and in a step's force records, and a packet of another type among these.
TEST_F(PlanePartitionFixture, ClumpNamesAClientNeverGaveAreRefused) {
    {
        LoopbackChannel master(2, 0);
        DistributeClumps();
        EXPECT_TRUE(master.links[1]->pending.empty());
    }
    LoopbackChannel channel(2, 1);
    new Clump(1);
    LoopbackLink &fromMaster = *channel.links[0];
    for (const std::int32_t handle : {12345, 0}) {
        fromMaster.pending.clear();
        ScriptPartition(fromMaster, Par::ClumpSums, ValueRecord(handle, 0.0));
        EXPECT_EQ(Raised([] { DistributeClumps(); }), "Bad clump pointer") << handle;
        fromMaster.pending.clear();
        ScriptPartition(fromMaster, Par::ClumpSums, ValueRecord(handle, 0.0));
        EXPECT_EQ(Raised([] { ExchangeClumpForces(); }), "Bad received clump address") << handle;
    }
    fromMaster.pending.clear();
    ScriptPartition(fromMaster, Par::GoOn, {});
    EXPECT_EQ(Raised([] { ExchangeClumpForces(); }), "Bad received pkt in clump");
}

// A client told to make a disk whose other copy lives on no other process of the group refuses the
// order before it makes anything (the process would name no neighbour in the next exchange). The
// loopback hands the client its own id check back after the order: a sound order (process 0) makes
// its disk and then meets that packet.
TEST_F(PlanePartitionFixture, AGenerationOrderNamingNoOtherProcessIsRefused) {
    LoopbackChannel channel(2, 1);
    Console console;
    GenerateRequest request;
    request.axes = 2;
    request.id[0] = 1;
    request.id[1] = 5;
    for (const std::int32_t process : {5, 1, -1, 0}) {
        channel.links[0]->pending.clear();
        FieldBuffer order;
        order.PutI32(1);
        order.PutI32(0);
        for (double value : {0.5, 0.1, 2.0})
            order.PutF64(value);
        order.PutI32(1);
        order.PutI32(process);
        ScriptPartition(*channel.links[0], Par::GenerateCreate,
                        std::vector<std::uint8_t>(order.Data(), order.Data() + order.Size()));
        EXPECT_EQ(Raised([&] { Par::gen<Dim2>(request, console, nullptr); }),
                  "Bad packet type received (GEN)")
            << process;
        EXPECT_EQ(BallList::Instance().Count(), process == 0 ? 1 : 0) << process;
        const auto left = channel.Packets(0);
        ASSERT_EQ(left.size(), process == 0 ? 0u : 1u) << process;
    }
    ASSERT_NE(BallList::Instance().First()->image, nullptr);
    EXPECT_EQ(BallList::Instance().First()->image->neighbour, 0);
}

// A client's answers to the trials wait in the queue to the master, in the order asked, and leave with
// the client's next receive: nothing is flushed packet by packet.
TEST_F(PlanePartitionFixture, AClientsTrialAnswersAreQueuedInOrderAndNotFlushed) {
    LoopbackChannel channel(2, 1);
    Disk(0.5, 0.1, 0.2, 1);
    GenerateRequest request;
    request.axes = 2;
    const auto trial = [](std::int32_t id, double x) {
        FieldBuffer out;
        out.PutI32(id);
        out.PutI32(0);
        for (double value : {0.1, x, 0.1})
            out.PutF64(value);
        out.PutI32(0);
        out.PutI32(0);
        return std::vector<std::uint8_t>(out.Data(), out.Data() + out.Size());
    };
    LoopbackLink &master = *channel.links[0];
    ScriptPartition(master, Par::GenerateTrial, trial(2, 0.6));
    ScriptPartition(master, Par::GenerateTrial, trial(3, 2.0));
    ScriptPartition(master, Par::EndSending, {});
    Par::gen_detail::ClientServes<Dim2>(request);
    EXPECT_EQ(master.flushes, 0);
    std::vector<std::int32_t> types;
    while (!master.pending.empty())
        types.push_back(Par::pkt_receive_empty(0));
    EXPECT_EQ(types, (std::vector<std::int32_t>{Par::Stop, Par::GoOn}));
}

} // namespace model2d
