#pragma once

#include "kernel/core/String.h"

#include <cstdint>
#include <ostream>

class File;

// The fields at the head of a save file, in file order. A field that an older file lacks is not in
// it at all (the following fields move up) and reads as 0 here.
struct SaveHeader {
    std::uint32_t magic = 0;
    std::int32_t revision = 0;
    std::int32_t major = 0;
    std::int32_t build = 0;
    std::int32_t build2 = 0;
    std::int32_t build3 = 0;
    std::int32_t releaseKind = 0;
    std::uint8_t userBuild = 0;
    std::int32_t userVersion = 0;
    float version = 0;
    std::uint8_t parallel = 0;
    std::int32_t processCount = 0;
    std::int32_t processNumber = 0;
    // Seconds since 1970; the field is 32 bits wide and read as unsigned, which carries it past 2038.
    std::uint32_t time = 0;
    String title;
    String maker;
    String address;

    // The running program's header: its identity, parallel state, the current time and job title.
    static SaveHeader OfProgram();

    // Every field, magic to address, as this program writes them.
    void Write(File &stream) const;
    // Revision to user version, with the gates on the values already read (the magic is read first).
    void ReadIdentity(File &stream);
    // Version number to the maker's address line.
    void ReadRest(File &stream);

    // Made by a later program: a higher revision or build number, or a user build read by a program
    // that is none.
    bool IsLaterThanProgram() const;
    // Refuses a file whose parallel mode, process count or process number differs from the
    // program's (count and number compared only in parallel mode).
    void CheckParallelMode(bool active, std::int32_t count, std::int32_t number) const;
    // "File Created on ...", the version line, the maker lines and the job title.
    void Describe(std::ostream &stream) const;
    // The version times 100, truncated in double: a file of version 3.1 gives 309.
    std::int32_t VersionTimes100() const;
    // The save file carries the 32-byte random record.
    bool HasRandomState() const { return revision > 16; }
    // Files of build 155 end with 12 bytes that mean nothing.
    bool HasTrailer() const { return build3 == 155; }
};

// The identity of the save file read last, kept until the next restore; before any restore it is
// this program's own. The model's sections read their version gates from it.
const SaveHeader &RestoredHeader();
void SetRestoredHeader(const SaveHeader &header);
std::int32_t SaveFileRevision();
// The file's third build number.
std::int32_t RestoredBuild();
// The file's version times 100 (309 for 3.1).
std::int32_t RestoredVersion();
// Sets only the two gates the model's sections test: for tests of their version gates.
void SetRestoredGates(std::int32_t version, std::int32_t build);
