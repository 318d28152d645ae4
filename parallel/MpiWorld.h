#pragma once

#include "kernel/core/String.h"

#include <cstdint>

// The MPI calls of MPI mode on the world communicator. Every receive probes for the tag from any
// rank and then receives from the probed rank; a failing receive raises the library's text. On the
// registered root, a send waits only while its rank has not announced that it left, and a receive
// only while no rank has: a rank that left ends the job (AbortForEndedRank), where the root would
// otherwise wait for ever.
namespace MpiWorld {

constexpr int CommandTag = 1;
constexpr int RootTag = 2;
// A rank that ends without ever registering the root tells every other rank, with its number: a root
// that waits for it learns that it has left.
constexpr int LeftTag = 3;
constexpr int NameTag = 20;
constexpr int ValueTag = 21;
// Command lines, names and strings are shorter than this.
constexpr std::int32_t TextLimit = 1024;

int Size();
int Rank();
String ErrorText(int code);

// On the registered root, until a message with the tag from the rank can be received (for the
// receives of other transports); elsewhere returns at once.
void AwaitMessage(int rank, int tag);
// Sends LeftTag to every other rank, buffered: the rank is ending and waits for none of them.
void AnnounceLeaving();
// Writes that the rank ended before the root, then ends the job (every rank) with the code.
[[noreturn]] void AbortForEndedRank(int rank, int code);

void SendInt(int rank, int tag, std::int32_t value);
void SendDouble(int rank, int tag, double value);
void SendChars(int rank, int tag, const char *text, std::int32_t count);
// A length, then the characters (an empty message for no characters), by synchronous sends.
void SendText(int rank, int tag, const char *text, std::int32_t count);

void RecvInts(int tag, std::int32_t *buffer, int count);
void RecvDoubles(int tag, double *buffer, int count);
void RecvChars(int tag, char *buffer, int count);
std::int32_t RecvInt(int tag);
// A length and its characters; a length out of 0..TextLimit-1 discards the character message,
// whatever its size, and raises "MPI buffer overflow".
String RecvText(int tag);
[[noreturn]] void RaiseOverflow();

} // namespace MpiWorld
