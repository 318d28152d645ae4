#pragma once

#include <cstdint>

class File;
class Range;
class RemoteCall;
class String;

// The stored named ranges, in creation order. A stored range keeps its address for its life, so
// the named-range elements of other ranges follow its later contents.
class NamedRanges {
public:
    static int32_t Count();
    // Position i from 0; null outside.
    static Range *At(int32_t i);
    // Null when no stored range has the name.
    static Range *Find(const String &name);
    // 1-based list position, 0 for none.
    static int32_t IndexOf(const Range *range);
    // Stores a copy of a named range under its name ("Recursive use of names in range" when it
    // refers to itself, and nothing changes); on a master the clients store it too.
    static void Store(const Range &range);
    static void Clear();
    static void Save(File &stream);
    static void Restore(File &stream);
    static void Relink();
    // The call by which a client receives a range from the master and stores it. Registered with the
    // remote-call registry by the program's assembly.
    static RemoteCall &StoreCall();
};
