/*
 * Copies a DURV variable from the root to the other ranks, using the command line channel to
 * announce it and separate tags for name and value.
 */
#include "parallel/MpiSharing.h"

#include "durv/runtime/DurvValue.h"
#include "durv/runtime/Symbol.h"
#include "kernel/core/String.h"
#include "parallel/MpiValueWire.h"
#include "parallel/MpiWorld.h"

#include <cstring>

void MpiShareValue(const String &name, const DurvValue &value) {
    // Everything that can be refused is checked before the first send, since a rank that got the
    // share word waits for a name and value.
    MpiCheckSendable(value);
    const std::int32_t nameLength = std::int32_t(name.Length());
    if (nameLength >= MpiWorld::TextLimit)
        MpiWorld::RaiseOverflow();
    const int size = MpiWorld::Size();
    const int self = MpiWorld::Rank();
    const std::int32_t wordLength = std::int32_t(std::strlen(MpiShareWord));
    for (int rank = 0; rank < size; ++rank)
        if (rank != self)
            MpiWorld::SendText(rank, MpiWorld::CommandTag, MpiShareWord, wordLength);
    for (int rank = 0; rank < size; ++rank) {
        if (rank == self)
            continue;
        MpiWorld::SendText(rank, MpiWorld::NameTag, name.Text(), nameLength);
        MpiSendValue(value, rank);
    }
}

void MpiReceiveShared() {
    const String name = MpiWorld::RecvText(MpiWorld::NameTag);
    DurvValue value;
    MpiReceiveValue(value);
    // The lookup's last argument is true, and its result is used without a null test.
    Symbol *symbol = Durv::LookupSymbol(name.Text(), int(name.Length()), true);
    symbol->value.Assign(value);
}
