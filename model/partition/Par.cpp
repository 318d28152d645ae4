/*
 * Carries the partition packets between the processes of a group and builds the group's agreements
 * on them. A packet travels as a 4-byte length and then, unless empty, its payload, both under the
 * packet type; PacketSize fixes the length for sender and receiver alike. The agreements share one
 * pattern: the master says go on, each client sends its values, and the master combines them and
 * sends the result back. Both sides must therefore enter the same call with the same number of
 * values. The partition coordinates sit in one static table that the slab tests, the save file and
 * the printout read.
 */
#include "model/partition/Par.h"

#include "kernel/app/SaveHeader.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/file/File.h"
#include "kernel/process/BlockLineMeeting.h"
#include "kernel/process/ProcessComm.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/partition/BallImage.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

const ModelErrorMessage SendBadType("Send error: bad type");
const ModelErrorMessage ReceiveError("Receive error: pkt_receive");
const ModelErrorMessage TimestepError("Timestep error in parallel logic");
const ModelErrorMessage SolveError("Check Solve error in parallel logic");
const ModelErrorMessage WiderThanSlab("Ball %1 is wider than the slab between partitions %2 and %3");
const ModelErrorMessage SlabMissing("Process %1 has left the group: its slab of the model is missing");
const ModelGeneralMessage NoPartitions(" No partitions are specified ");
const ModelGeneralMessage OnePartition(" Partition is: ");
const ModelGeneralMessage SomePartitions(" Partitions are: ");

// Stands for a process that has no time step to offer: the minimum over the group passes it by,
// and a result still equal to it means that no process holds balls.
constexpr double NoTimestep = 1e100;

// Packets a master sends to every client, and those of them after which each client is flushed.
bool ForEveryClient(int32_t type) { return type == 5 || type == 6 || type == 7 || type == 13 || type == 24; }
// Types 5 and 6 are left out: ExchangeGoOn and SendStopToClients flush those themselves, the
// latter once the key has followed the stop packet.
bool FlushedForEveryClient(int32_t type) { return type == 7 || type == 13 || type == 24; }

// The length goes low byte first: 440 is sent as B8 01 00 00. An empty packet ends after its
// length, and pkt_receive relies on that by not waiting for a payload.
void SendOne(int32_t type, const void *payload, int32_t size, int32_t destination) {
    uint8_t length[4];
    for (int i = 0; i < 4; ++i)
        length[i] = static_cast<uint8_t>(static_cast<uint32_t>(size) >> (8 * i));
    CommSend(destination, length, 4, PacketType::Partition, type);
    if (size != 0)
        CommSend(destination, payload, size, PacketType::Partition, type);
}

int32_t ReadI32(const uint8_t *bytes) {
    FieldReader in(bytes, 4);
    return in.GetI32();
}

double ReadF64(const uint8_t *bytes) {
    FieldReader in(bytes, 8);
    return in.GetF64();
}

void PutF64(uint8_t *bytes, double value) {
    FieldBuffer out;
    out.PutF64(value);
    std::memcpy(bytes, out.Data(), 8);
}

[[noreturn]] void Raise(const Message &text) { throw TVRExcept(text.Text()); }

// Not the packet due: the loss of the source when its connection has ended, else a bad packet.
[[noreturn]] void RaiseReceiveError(int32_t source) {
    CommCheckLink(source);
    Raise(ReceiveError);
}

} // namespace

namespace Par {

namespace {

PacketSizes &Sizes() {
    static PacketSizes sizes{.ball = 536, .image = 152, .contact = 440, .generation = 48, .value = 64};
    return sizes;
}

} // namespace

void UsePacketSizes(const PacketSizes &sizes) { Sizes() = sizes; }

const PacketSizes &CurrentPacketSizes() { return Sizes(); }

// Zero and -1 differ: zero is a valid packet without payload, while -1 makes pkt_send raise and
// leaves pkt_receive no fixed size to compare with.
int32_t PacketSize(int32_t type) {
    const PacketSizes &sizes = Sizes();
    switch (type) {
    case GoOn:
    case Stop:
    case EndSending:
    case EndMotion:
    case EndForces:
        return 0;
    case Timestep:
        return 8;
    case NewCopy:
        return sizes.ball;
    case DropCopy:
        return 4;
    case Link:
        return 12;
    case ImageForces:
        return sizes.image;
    case SharedContact:
        return sizes.contact;
    case GenerateTrial:
    case GenerateCreate:
        return sizes.generation;
    case Reply:
        return sizes.replies ? 4 : -1;
    case Reserved20:
    case Reserved21:
        return sizes.replies ? 0 : -1;
    case ClumpSums:
        return sizes.value;
    case SolveFlag:
        return 1;
    default:
        return -1;
    }
}

Partitions &State() {
    static Partitions state;
    return state;
}

bool Active() { return ParallelActive() && State().count > 0; }

void Reset() {
    State() = Partitions();
    ForgetImageHandles();
    ForgetClumpHandles();
}

void Save(File &stream) {
    const Partitions &p = State();
    stream.WriteI32(MaxCoordinates);
    for (double c : p.coordinates)
        stream.WriteF64(c);
    stream.WriteI32(p.count);
}

// A count names coordinates of the table: one beyond it, or beyond what the file holds, is damage.
void Restore(File &stream) {
    Partitions &p = State();
    const int32_t n = stream.ReadI32();
    stream.CheckCount(n, 8);
    for (int32_t i = 0; i < n; ++i) {
        const double c = stream.ReadF64();
        // Entries past the table are still read, so that the stream stands at the count
        // afterwards.
        if (i < MaxCoordinates)
            p.coordinates[i] = c;
    }
    // Older files hold no count; with 0 the restored model is not partitioned, although its
    // coordinates have been read.
    const int32_t count = SaveFileRevision() >= 43 ? stream.ReadI32() : 0;
    if (count < 0 || count > std::min(n, MaxCoordinates))
        throw File::ReadExcept(stream);
    p.count = count;
}

// The payload's size is not passed but taken from the type, so the caller's buffer must hold at
// least PacketSize(type) bytes. For an empty type the pointer is not used and may be null.
void pkt_send(int32_t type, const void *payload, int32_t destination) {
    MeetOnPendingBlockLine();
    const int32_t size = PacketSize(type);
    if (size < 0)
        Raise(SendBadType);
    if (destination != EveryClient) {
        SendOne(type, payload, size, destination);
        return;
    }
    if (!IsMaster() || !ForEveryClient(type))
        Raise(SendBadType);
    ForEachClient([&](int32_t client) {
        SendOne(type, payload, size, client);
        if (FlushedForEveryClient(type))
            CommFlush(client);
    });
}

int32_t pkt_receive(int32_t source, void *buffer, int32_t capacity) {
    MeetOnPendingBlockLine();
    uint8_t length[4];
    // The length packet also tells the type, through its id, before the payload is read.
    const PacketHeader announce = CommReceive(source, length, 4, true, CommNoTimeout);
    if (announce.type != PacketType::Partition || announce.length != 4)
        RaiseReceiveError(source);
    const int32_t size = ReadI32(length);
    if (size == 0)
        return announce.id;
    PacketHeader payload;
    try {
        // A payload longer than the buffer is drained before the channel raises.
        payload = CommReceive(source, buffer, static_cast<uint32_t>(capacity), true, CommNoTimeout);
    } catch (const BufferCommExcept &) {
        RaiseReceiveError(source);
    }
    // The payload of a known type has that type's size: a shorter one would leave the reader the
    // bytes of an earlier packet.
    const int32_t expected = PacketSize(announce.id);
    // The payload must repeat the announced id and have the announced length, so that two packets
    // cannot be mixed up.
    if (payload.type != PacketType::Partition || payload.id != announce.id || payload.length != size ||
        (expected >= 0 && size != expected))
        RaiseReceiveError(source);
    return announce.id;
}

int32_t pkt_receive_empty(int32_t source) {
    MeetOnPendingBlockLine();
    uint8_t length[4];
    const PacketHeader announce = CommReceive(source, length, 4, true, CommNoTimeout);
    if (announce.type != PacketType::Partition || announce.length != 4 || ReadI32(length) != 0)
        RaiseReceiveError(source);
    return announce.id;
}

// A position on a face belongs to the slab on its right. With three processes and faces 0 and 10,
// x = -1 gives 0, x = 0 gives 1 and x = 10 gives 2. Coordinates beyond ProcessCount() - 1 are
// ignored; with fewer, the processes between the last face and the last process own nothing.
int32_t OwnerOf(double x) {
    const int32_t last = ProcessCount() - 1;
    for (int32_t k = 0; k < last && k < State().count; ++k)
        if (x < State().coordinates[k])
            return k;
    return last;
}

namespace {

// The upper face of the narrowest slab between two faces that the active group uses; 0 for none.
int32_t NarrowestSlab(const Partitions &partitions) {
    if (!ParallelActive())
        return 0;
    // A group of n processes has n - 1 faces at most. With two processes that leaves one face and
    // no inner slab, so the loop does not run.
    const int32_t faces = std::min(partitions.count, ProcessCount() - 1);
    int32_t narrowest = 0;
    // Starting at 1 keeps k - 1 valid and frees 0 to mean none. Faces 0, 10 and 14 among four
    // processes give widths 10 and 4, hence 2.
    for (int32_t k = 1; k < faces; ++k) {
        const double width = partitions.coordinates[k] - partitions.coordinates[k - 1];
        if (narrowest == 0 ||
            width < partitions.coordinates[narrowest] - partitions.coordinates[narrowest - 1])
            narrowest = k;
    }
    return narrowest;
}

} // namespace

bool AnyInnerSlab(const Partitions &partitions) { return NarrowestSlab(partitions) != 0; }

// Only the narrowest slab needs testing, since a ball that fits there fits the wider ones. The
// comparison is strict: radius 2 in a slab of width 4 needs about 4.000004 and does not fit.
bool FitsSlabs(const Partitions &partitions, double radius) {
    const int32_t k = NarrowestSlab(partitions);
    return k == 0 ||
           2.0 * radius * (1.0 + ZoneFactor) < partitions.coordinates[k] - partitions.coordinates[k - 1];
}

void CheckFitsSlabs(const Partitions &partitions, int32_t id, double radius) {
    if (FitsSlabs(partitions, radius))
        return;
    // A ball can fail the test only when there is an inner slab, so k is at least 1 here and k - 1
    // is a valid index.
    const int32_t k = NarrowestSlab(partitions);
    throw TVRExcept(FormatMessageArgs(WiderThanSlab.Text(), IntToString(id).Text(),
                                      RealToString(partitions.coordinates[k - 1]).Text(),
                                      RealToString(partitions.coordinates[k]).Text())
                        .Text());
}

namespace {

// The master's part of a round of time-step packets: each value lowered by every client's, in process
// order.
void LowerByClients(double *values, std::size_t count) {
    uint8_t bytes[8];
    // Clients wait for this packet in AskMaster before they send anything.
    pkt_send(GoOn, nullptr, EveryClient);
    ForEachClient([&](int32_t client) {
        for (std::size_t k = 0; k < count; ++k) {
            if (pkt_receive(client, bytes, sizeof bytes) != Timestep)
                Raise(TimestepError);
            values[k] = std::min(values[k], ReadF64(bytes));
        }
    });
}

void SendToEveryClient(const double *values, std::size_t count) {
    uint8_t bytes[8];
    for (std::size_t k = 0; k < count; ++k) {
        PutF64(bytes, values[k]);
        pkt_send(Timestep, bytes, EveryClient);
    }
}

// A client's part: told to go on, it sends the master its values and takes the master's answers.
void AskMaster(double *values, std::size_t count) {
    uint8_t bytes[8];
    if (pkt_receive(0, bytes, sizeof bytes) != GoOn)
        Raise(TimestepError);
    for (std::size_t k = 0; k < count; ++k) {
        PutF64(bytes, values[k]);
        pkt_send(Timestep, bytes, 0);
    }
    // pkt_send flushes nothing for a single destination, so the values are pushed out here before
    // the client waits for the answers.
    CommFlush(0);
    for (std::size_t k = 0; k < count; ++k) {
        if (pkt_receive(0, bytes, sizeof bytes) != Timestep)
            Raise(TimestepError);
        values[k] = ReadF64(bytes);
    }
}

} // namespace

void AgreeTimestep(double &timestep, bool ownBalls) {
    // A process without balls has no critical step of its own, only the default: it takes no part,
    // or a slab left empty would hold the whole group to the default.
    double own = ownBalls ? timestep : NoTimestep;
    if (!IsMaster()) {
        AskMaster(&own, 1);
        timestep = own;
        return;
    }
    LowerByClients(&own, 1);
    // If the master has no balls and two clients bring 2e-4 and 1e-4, own is 1e-4 and is taken. If
    // nobody has balls, own is still NoTimestep and the master's timestep stands.
    if (own < NoTimestep)
        timestep = own;
    // Sent in either case, because every client is waiting for an answer in AskMaster.
    SendToEveryClient(&timestep, 1);
}

void CheckGroupWhole() {
    if (!Active())
        return;
    for (int32_t client = 1; client < ProcessCount(); ++client)
        if (ClientDropped(client))
            throw TVRExcept(FormatMessageArgs(SlabMissing.Text(), IntToString(client).Text()));
}

// The values are matched by position, one packet each, so every process must pass the same count
// in the same order.
void AgreeSmallest(double *values, std::size_t count) {
    if (!IsMaster()) {
        AskMaster(values, count);
        return;
    }
    LowerByClients(values, count);
    SendToEveryClient(values, count);
}

namespace {

ModelSums &LeftOut() {
    static ModelSums terms;
    return terms;
}

} // namespace

void LeaveOutOfModelSums(const ModelSums &terms) { LeftOut() = terms; }

// Handing the terms out also zeroes them, so they cannot be left out a second time in a later
// sub-step that sets none.
ModelSums TakeLeftOut() { return std::exchange(LeftOut(), ModelSums()); }

bool CheckSolve(bool flag) {
    uint8_t byte = flag ? 1 : 0;
    if (IsMaster()) {
        pkt_send(GoOn, nullptr, EveryClient);
        bool all = flag;
        ForEachClient([&](int32_t client) {
            // The answer is received before it is combined, so every client's packet is consumed
            // even when the result is already false; one left unread would be taken for the next
            // packet due.
            if (pkt_receive(client, &byte, 1) != SolveFlag)
                Raise(SolveError);
            all = all && byte != 0;
        });
        byte = all ? 1 : 0;
        pkt_send(SolveFlag, &byte, EveryClient);
        return all;
    }
    uint8_t answer = 0;
    if (pkt_receive(0, &answer, 1) != GoOn)
        Raise(SolveError);
    // The client's flag is sent even when false, since the master waits for one from each client.
    pkt_send(SolveFlag, &byte, 0);
    CommFlush(0);
    if (pkt_receive(0, &answer, 1) != SolveFlag)
        Raise(SolveError);
    return answer != 0;
}

namespace {

// Every client's word that it has come to the meeting; an error raised on a client arrives here instead.
void AwaitClients() {
    ForEachClient([](int32_t client) {
        if (pkt_receive_empty(client) != GoOn)
            RaiseReceiveError(client);
    });
}

} // namespace

// The master and the clients must pass the same value of meet: AwaitClients expects one packet
// from each client, and only a client with meet set sends it.
void ExchangeGoOn(int &lastKey, bool meet) {
    if (IsMaster()) {
        if (meet)
            AwaitClients();
        pkt_send(GoOn, nullptr, EveryClient);
        CommFlush(AllClients);
        return;
    }
    if (meet) {
        // This goes out before the wait below, because the master holds back its own go-on until
        // it has heard from every client.
        pkt_send(GoOn, nullptr, 0);
        CommFlush(0);
    }
    if (pkt_receive_empty(0) == GoOn)
        return;
    // An empty packet of another type is taken as the stop, and the key is read next, in the order
    // in which SendStopToClients sends them.
    lastKey = CommReceiveInt(0);
    throw ESCInterrupt();
}

void SendStopToClients(int lastKey) {
    if (!IsMaster())
        return;
    pkt_send(Stop, nullptr, EveryClient);
    const int32_t key = lastKey;
    ProcessComm::SendInt(AllClients, &key);
    CommFlush(AllClients);
}

// Lists all coordinates that are set, including those beyond the number of faces the group uses,
// which OwnerOf passes over.
void PrintPartitions(Console &console) {
    const Partitions &p = State();
    if (p.count == 0) {
        console << NoPartitions.Text() << '\n';
        return;
    }
    console << (p.count == 1 ? OnePartition.Text() : SomePartitions.Text());
    for (int32_t i = 0; i < p.count; ++i) {
        if (i > 0)
            console << ", ";
        console << RealToString(p.coordinates[i]).Text();
    }
    console << '\n';
}

} // namespace Par
