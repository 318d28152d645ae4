#pragma once

#include "kernel/maths/Vector3D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Ball;
class Clump;
class Console;
class File;
class ModelState;
class Symbol;
struct GenerateRequest;

// The partition model: with the process channel active and partition coordinates set, the balls
// of one model are shared out among the processes of the group in slabs along x. Process k
// computes the balls whose centres lie in slab k (c[k-1] <= x < c[k], the first slab open to the
// left, the last to the right); a ball that crosses a face lives on both sides, each copy with a
// BallImage naming the other process. Every sub-step the neighbours exchange new and dropped
// copies with their shared contacts, then the forces only one side computed; the time step, the
// key test, the end of SOLVE, generation and clump sums are agreed with the master.
namespace Par {

constexpr int32_t MaxCoordinates = 50;
// 1e-6 rounded to single precision: a ball of radius r has a zone margin of ZoneFactor r.
constexpr double ZoneFactor = 9.999999974752427e-07;
// A partition packet to every client (from the master only).
constexpr int32_t EveryClient = -2;

// The partition packet types.
enum Packet : int32_t {
    GoOn = 5,         // go on; ready; no
    Stop = 6,         // stop; yes; rejected
    Timestep = 7,     // a time step
    NewCopy = 9,      // a ball record: a new copy
    DropCopy = 10,    // the receiver's handle of a copy to drop
    Link = 11,        // a link request or reply
    ImageForces = 12, // an image's sums
    EndSending = 13,  // end of a sending phase
    EndMotion = 14,   // end of the motion exchange
    EndForces = 15,   // end of the image forces
    SharedContact = 16,
    GenerateTrial = 17,
    GenerateCreate = 18,
    Reply = 19,      // a 4-byte reply
    Reserved20 = 20, // empty
    Reserved21 = 21, // empty
    ClumpSums = 23,
    SolveFlag = 24,
};

// The payload sizes that differ by dimension: the records of packets 9, 12, 16, 17 and 18, and 23;
// and whether the reply types 19 (4 bytes), 20 and 21 (empty) are sendable.
struct PacketSizes {
    int32_t ball = 0;
    int32_t image = 0;
    int32_t contact = 0;
    int32_t generation = 0;
    int32_t value = 0;
    bool replies = false;
};
// The program's records; grn3d's until its assembly says otherwise.
void UsePacketSizes(const PacketSizes &sizes);
const PacketSizes &CurrentPacketSizes();

// The payload size of a packet type, or -1 for a type that is none.
int32_t PacketSize(int32_t type);

// The coordinates of the slab faces, in increasing order, and their count; reset with the model.
struct Partitions {
    double coordinates[MaxCoordinates] = {};
    int32_t count = 0;
};
Partitions &State();

// Partition mode: the process channel is active and a coordinate is set.
bool Active();
// Coordinates and count 0; every handle of the old model forgotten.
void Reset();
// The table size 50, the 50 coordinates, the count.
void Save(File &stream);
// The table size n, n coordinates (the first 50 kept) and, from revision 43 on, the count; a count
// beyond the table fails the read.
void Restore(File &stream);

// The partition packets are the group's exchanges: a line of a command block that comes to one first
// meets the group (BlockLineMeeting.h).
// One partition packet: a length packet, then the payload when there is one; nothing flushed.
// To EveryClient only types 5, 6, 7, 13 and 24, from the master, each client flushed after 7, 13
// and 24. Any other type raises "Send error: bad type".
void pkt_send(int32_t type, const void *payload, int32_t destination);
// The type of the next partition packet from the source, its payload in the buffer of that
// capacity; "Receive error: pkt_receive" for anything else, and for a payload the buffer cannot
// hold (which is drained first). Remote calls that arrive first are served.
int32_t pkt_receive(int32_t source, void *buffer, int32_t capacity);
// The same for a packet that must be empty.
int32_t pkt_receive_empty(int32_t source);

// The slab of position x: the first k with x < c[k], else the last process.
int32_t OwnerOf(double x);

// A ball lives on two processes at most, so it must not reach over both faces of a slab: while the
// group is active, a ball fits when its diameter with its zone margins is less than the width of every
// slab between two faces in use.
bool FitsSlabs(const Partitions &partitions, double radius);
// Whether the active group uses a slab between two faces, which a ball might be too wide for.
bool AnyInnerSlab(const Partitions &partitions);
// Raises "Ball %1 is wider than the slab between partitions %2 and %3" for a ball that does not fit.
void CheckFitsSlabs(const Partitions &partitions, int32_t id, double radius);
// The same for the widest ball of the group, over the balls of dimension D, on every process at once
// (PartitionSumsOf.h).
template <class D> void CheckBallsFitSlabsOf(const Partitions &partitions);
// Before cycling in partition mode: grn3d's balls against the partitions in force.
void CheckBallsFitSlabs();

// Per sub-step in partition mode: new and dropped copies with their shared contacts, after the
// walls have moved; the forces of the images, after the contact forces.
void ExchangeMotion();
void ExchangeImageForces();

// While the process channel is active: every process's time step becomes the smallest of those of
// the processes that hold balls (the master's own when none does).
void AgreeTimestep(double &timestep, bool ownBalls);
// A partitioned model needs the slab of every process: on a master that has dropped a client from the
// group, raises "Process %1 has left the group: its slab of the model is missing".
void CheckGroupWhole();
// While the process channel is active: each value becomes the smallest of the processes' values, in one
// round of time-step packets (a client that has left the group takes no part).
void AgreeSmallest(double *values, std::size_t count);
// While the process channel is active: true only when every process's flag is.
bool CheckSolve(bool flag);

// What a process adds in a sub-step to the model-wide values the model state keeps: the sums and
// counts behind the mean unbalanced force of the law of motion, the ratio terms and the mean contact
// force.
struct ModelSums {
    double unbalanced = 0.0;
    double unbalancedCount = 0.0;
    double bodyUnbalanced = 0.0;
    double forceScale = 0.0;
    double bodyCount = 0.0;
    double contactForce = 0.0;
    double loadedContacts = 0.0;
};
// The terms of this sub-step's law of motion and ratio walk of the balls that another process counts:
// the dimension's motion pass gives them before it moves the balls, and the group's sums leave them out.
void LeaveOutOfModelSums(const ModelSums &terms);
// Those terms, forgotten here.
ModelSums TakeLeftOut();
// At the end of a sub-step in partition mode: the model state's means and largest values become the
// model's, completed over the processes.
void CompleteModelSums(ModelState &state);
// The key test of a sub-step, and a meeting after its callbacks: the master tells every client to go
// on; a client waits for it and, told to stop, takes the master's key and raises ESCInterrupt. When
// the processes meet, each client first tells the master it has come so far, and the master waits for
// every client: an error raised on any process before the meeting reaches every other there, so that
// all end their run at the same point.
void ExchangeGoOn(int &lastKey, bool meet);
// After the master's cycle was interrupted: the stop packet and the key to every client. (The word a
// client sends on its way to a meeting is drained with the stop's error line.)
void SendStopToClients(int lastKey);

// True when any process has a ball with the id (false while the channel is not active).
bool AnyProcessHas(int32_t id);
// The BALL command in partition mode, on every process: the owner of the position makes the ball,
// and a neighbour that it reaches into a copy; both copies are then linked.
void AddBall(const Vector3D &centre, double radius, uint32_t id, uint8_t hertz, double density);
// Links every image that has no remote handle yet with the neighbour's copy.
void resolve_image();
// GENERATE in partition mode, over the balls of dimension D (made for both programs' dimensions).
template <class D> void gen(const GenerateRequest &request, Console &console, Symbol *filter);

// A clump made while the channel is active: every process's handle of it, 0 at the own number.
std::vector<int32_t> GatherInt(Clump &clump);
// Before cycling in partition mode: every clump checked, in the master's order.
void DistributeClumps();
// Density scaling in partition mode: every clump's masses summed over the processes.
void CheckClumpMasses();
// Adds every other process's partial value of the clump to the own (partition mode only).
void SumDouble(double &value, const Clump &clump);
void SumVector(Vector3D &value, const Clump &clump);
void SumVectorCount(Vector3D &value, int32_t &count, const Clump &clump);
// The clumps' force and moment sums of a sub-step completed over the processes.
void ExchangeClumpForces();
// The clump's name on this process, made on first use; null for a name that is no clump here.
int32_t ClumpHandle(Clump &clump);
Clump *ClumpOf(int32_t handle);
// The clump has gone.
void ForgetClump(const Clump &clump);
// Every clump's handle forgotten (the model's reset).
void ForgetClumpHandles();

// "print partitions" and "print image".
void PrintPartitions(Console &console);
void PrintImages(Console &console);

} // namespace Par
