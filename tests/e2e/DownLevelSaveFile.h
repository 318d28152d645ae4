#pragma once

#include "tests/e2e/RunProgram.h"
#include "tests/kernel/Bytes.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A save file of an early build holding old faceted walls and ordinary flat walls, written field by
// field. What no build changed is cut from this program's own saves (an empty model for the header
// and the model settings, a model of flat walls for the body and surface records); what the early
// builds wrote differently is written here: the old-wall records, no wall extra count up to build
// 154, no wall temperature, the settings record ending at the mechanical flag, no user-object list,
// no user-code count in build 155, and the 12 closing bytes of build 155.
class DownLevelSaveFile {
public:
    struct WallSpec {
        std::int32_t id;
        std::string face; // the vertices, as "wall ... face" takes them
    };

    DownLevelSaveFile(std::int32_t build, const std::vector<WallSpec> &oldWalls,
                      const std::vector<WallSpec> &walls)
        : build_(build) {
        std::string commands = "save e\n";
        const std::size_t made = oldWalls.size() + walls.size();
        for (std::size_t i = 0; i < made; ++i)
            commands += "wall id " + std::to_string(i + 1) + " face " +
                        (i < oldWalls.size() ? oldWalls[i] : walls[i - oldWalls.size()]).face + "\n";
        commands += "save w\n";
        const ProgramResult source = RunProgram({.program = GRN3D_PATH, .input = commands});
        const std::string empty = source.FileText("e.sav"), walled = source.FileText("w.sav");

        std::size_t at = SectionStart(walled) + ListsBefore(2) + 8;
        if (U32(walled, at) != made)
            throw std::runtime_error("the program's save holds no walls");
        at += 4;
        std::vector<WallRecord> records;
        for (std::size_t i = 0; i < made; ++i)
            records.push_back(ReadWallRecord(walled, at));

        const std::size_t section = SectionStart(empty);
        data = empty.substr(0, section - SectionMark().size());
        for (std::size_t field : {12u, 16u, 20u})
            data.replace(field, 4, Bytes().I32(build).data);
        data += SectionMark() + empty.substr(section, ListsBefore(1));
        data += OldWallList(oldWalls, records) + WallList(oldWalls, walls, records);
        data += empty.substr(section + ListsBefore(3), ListBytes - ListsBefore(3));
        data += Settings(empty.substr(section + ListBytes,
                                      empty.find(Bytes().U8(1).Str("DURV").data) - section - ListBytes));
        data += Bytes().U8(0).data;
        if (build == 155)
            data += Bytes().Zeros(12).data;
    }

    std::string data;

private:
    struct WallRecord {
        std::string body, wallFields, surface;
    };

    // The empty lists opening the model section: balls, old walls, walls (each highest id, extra
    // count, count), contacts and measurement spheres (two fields each), groups (one), clumps (three).
    static constexpr std::size_t ListBytes = 68;
    static constexpr std::size_t BodyBytes = 292; // a wall body with no image, no value, no extras
    static constexpr std::size_t WallFieldBytes = 149;
    static constexpr std::size_t TemperatureBytes = 9;
    static constexpr std::int32_t OldWallTypeId = 111, FlatWallTypeId = 908;

    static std::size_t ListsBefore(int lists) { return 12 * lists; }
    static std::string SectionMark() { return Bytes().U8(1).Str("GRN").data; }

    static std::size_t SectionStart(const std::string &file) {
        const std::size_t mark = file.find(SectionMark());
        if (mark == std::string::npos)
            throw std::runtime_error("no model section");
        return mark + SectionMark().size();
    }

    static std::uint32_t U32(const std::string &bytes, std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
        return v;
    }

    // A surface is three lists of fixed-size entries, each entry opened by 1 and each list closed by 0.
    static WallRecord ReadWallRecord(const std::string &file, std::size_t &at) {
        if (U32(file, at) != FlatWallTypeId)
            throw std::runtime_error("not a flat wall record");
        at += 4;
        WallRecord record{file.substr(at, BodyBytes), file.substr(at + BodyBytes, WallFieldBytes), ""};
        at += BodyBytes + WallFieldBytes;
        const std::size_t surface = at;
        for (std::size_t entryBytes : {56u, 32u, 50u}) {
            while (file.at(at) == 1)
                at += 1 + entryBytes;
            at += 1;
        }
        record.surface = file.substr(surface, at - surface);
        return record;
    }

    std::string Body(const WallRecord &record, std::int32_t id, std::uint8_t kind) const {
        std::string body = record.body;
        body.replace(0, 4, Bytes().I32(id).data);
        body[4] = static_cast<char>(kind);
        return body;
    }

    static std::int32_t HighestId(const std::vector<WallSpec> &walls) {
        std::int32_t highest = 0;
        for (const WallSpec &w : walls)
            highest = std::max(highest, w.id);
        return highest;
    }

    // Up to build 154 an old wall's body carries the kind of a wall; its extra values follow the body
    // a second time.
    std::string OldWallList(const std::vector<WallSpec> &oldWalls,
                            const std::vector<WallRecord> &records) const {
        Bytes list;
        list.I32(HighestId(oldWalls)).I32(0).I32(static_cast<std::int32_t>(oldWalls.size()));
        for (std::size_t i = 0; i < oldWalls.size(); ++i) {
            list.I32(OldWallTypeId);
            list.data += Body(records[i], oldWalls[i].id, build_ <= 154 ? 101 : 111);
            list.I32(0);
            list.data += records[i].surface;
        }
        return list.data;
    }

    std::string WallList(const std::vector<WallSpec> &oldWalls, const std::vector<WallSpec> &walls,
                         const std::vector<WallRecord> &records) const {
        Bytes list;
        list.I32(HighestId(walls));
        if (build_ > 154)
            list.I32(0);
        list.I32(static_cast<std::int32_t>(walls.size()));
        for (std::size_t i = 0; i < walls.size(); ++i) {
            const WallRecord &record = records[oldWalls.size() + i];
            list.I32(FlatWallTypeId);
            list.data += Body(record, walls[i].id, 201);
            list.data += record.wallFields.substr(0, WallFieldBytes - TemperatureBytes);
            list.data += record.surface;
        }
        return list.data;
    }

    // The rest of an empty model's section: cell space, settings, partition, user objects, user code
    // and the thermal byte. The settings of these builds end after the no-tension flag with the
    // mechanical flag.
    std::string Settings(const std::string &rest) const {
        constexpr std::size_t ParBytes = 4 + 50 * 8 + 4, UserObjectBytes = 8, UserCodeBytes = 4,
                              ThermalBytes = 1;
        constexpr std::size_t LaterSettingsBytes = 8 + 4 + 1 + 1 + 1 + 72 + 44 + 1 + 8 + 1;
        constexpr std::size_t MechanicalFlagAt = 8 + 4;
        const std::size_t settingsEnd =
            rest.size() - ThermalBytes - UserCodeBytes - UserObjectBytes - ParBytes;
        const std::size_t laterAt = settingsEnd - LaterSettingsBytes;
        std::string older = rest.substr(0, laterAt) + rest.substr(laterAt + MechanicalFlagAt, 1);
        older += rest.substr(settingsEnd, ParBytes);
        if (build_ != 155)
            older += Bytes().I32(0).data;
        return older + Bytes().U8(0).data;
    }

    std::int32_t build_;
};
