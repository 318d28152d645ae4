/*
 * Keeps several PCX pictures in one file behind a fixed table of page offsets. WritePage takes
 * ready-made PCX bytes and either starts the file over through StartFile or puts them at the end
 * and enters their offset in the table. PageCount and WritePage both rely on ReadHeader to accept
 * the file and on Count to find the first free slot.
 */
#include "platform/media/DcxFile.h"

#include "platform/media/Imaging.h"

#include <cstdio>
#include <memory>

namespace media::DcxFile {
namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE *)>;

FilePtr OpenFile(const char *name, const char *mode) { return FilePtr(std::fopen(name, mode), std::fclose); }

// The table is little-endian whatever the machine.
void PutU32(std::uint8_t *bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = std::uint8_t(value >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t *bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

bool ReadHeader(std::FILE *file, std::uint8_t (&header)[HeaderSize]) {
    return std::fread(header, 1, HeaderSize, file) == HeaderSize && GetU32(header) == Magic;
}

int Count(const std::uint8_t (&header)[HeaderSize]) {
    int count = 0;
    while (count < MaxPages && GetU32(header + 4 + 4 * count) != 0)
        ++count;
    return count;
}

int StartFile(const char *fileName, const std::vector<std::uint8_t> &pcx) {
    FilePtr file = OpenFile(fileName, "wb");
    if (!file)
        return Imaging::ErrorFileOpen;
    std::uint8_t header[HeaderSize] = {};
    PutU32(header, Magic);
    // The first page follows the table directly, at offset 4 + 4 * 1024 = 4100.
    PutU32(header + 4, HeaderSize);
    if (std::fwrite(header, 1, HeaderSize, file.get()) != HeaderSize ||
        std::fwrite(pcx.data(), 1, pcx.size(), file.get()) != pcx.size() || std::fflush(file.get()) != 0)
        return Imaging::ErrorFileWrite;
    return Imaging::Success;
}

} // namespace

int PageCount(const char *fileName, std::int32_t &count) {
    FilePtr file = OpenFile(fileName, "rb");
    if (!file)
        return Imaging::ErrorFileOpen;
    std::uint8_t header[HeaderSize];
    if (!ReadHeader(file.get(), header))
        return Imaging::ErrorFileFormat;
    count = Count(header);
    return Imaging::Success;
}

int WritePage(const char *fileName, std::int32_t page, const std::vector<std::uint8_t> &pcx) {
    if (page < 1 || page > MaxPages)
        return Imaging::ErrorFileFormat;
    if (page == 1)
        return StartFile(fileName, pcx);
    FilePtr file = OpenFile(fileName, "r+b");
    std::uint8_t header[HeaderSize];
    if (!file || !ReadHeader(file.get(), header))
        return StartFile(fileName, pcx);
    // A page number past the end takes the first free slot, since a gap of 0 would end the list
    // early: with 3 pages stored, page 9 gets index 3. A page already entered has its offset
    // replaced, and its old bytes stay in the file.
    const int index = Count(header) < page - 1 ? Count(header) : page - 1;
    // Besides finding the end, this seek is required by C between reading and writing on one
    // update stream.
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return Imaging::ErrorFileWrite;
    const long offset = std::ftell(file.get());
    // Offsets are stored in 32 bits, so the whole page must end within that range.
    if (offset < 0 || offset > long(UINT32_MAX - pcx.size()))
        return Imaging::ErrorFileWrite;
    std::uint8_t entry[4];
    PutU32(entry, std::uint32_t(offset));
    // The page goes in before its entry, so a failed append leaves the table without an offset to
    // half a page.
    if (std::fwrite(pcx.data(), 1, pcx.size(), file.get()) != pcx.size() ||
        std::fseek(file.get(), long(4 + 4 * index), SEEK_SET) != 0 ||
        std::fwrite(entry, 1, 4, file.get()) != 4 || std::fflush(file.get()) != 0)
        return Imaging::ErrorFileWrite;
    return Imaging::Success;
}

} // namespace media::DcxFile
