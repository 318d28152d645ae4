#pragma once

#include "tests/e2e/RunProgram.h"
#include "tests/kernel/Bytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A save file of an early build holding old faceted walls and ordinary flat walls, written field by
// field. What no build changed is cut from this program's own saves (an empty model for the header
// and the model settings, a model of flat walls for the body and surface records); what the early
// builds wrote differently is written here: the old-wall records, no wall extra count up to build
// 154, no wall temperature, the settings record ending at the mechanical flag, no user-object list,
// no user-code count in build 155, and the 12 closing bytes of build 155. A scene (balls, cycling)
// run after the walls are made brings its balls, their contacts and the cell entries into the file,
// each ball and contact record cut to the fields of these builds; the scene's walls must all be old
// walls, so what touched wall n touches old wall n.
class DownLevelSaveFile {
public:
    struct WallSpec {
        WallSpec(std::int32_t wallId, std::string faceWords, std::string surfaceRecords = "")
            : id(wallId), face(std::move(faceWords)), surface(std::move(surfaceRecords)) {}
        std::int32_t id;
        std::string face;    // the vertices, as "wall ... face" takes them
        std::string surface; // when given, the surface's records as saved, written in place of the face's
    };

    // What a save of this program's build holds about one contact with a wall.
    struct WallContact {
        std::uint8_t end2Kind;
        std::int32_t elementKind, elementNumber;
        double normalForce;
        std::vector<double> shearForce, point;
    };

    DownLevelSaveFile(std::int32_t build, const std::vector<WallSpec> &oldWalls,
                      const std::vector<WallSpec> &walls, const std::string &scene = "")
        : build_(build) {
        if (!scene.empty() && !walls.empty())
            throw std::runtime_error("a scene takes old walls only");
        std::string commands = "save e\n";
        const std::size_t made = oldWalls.size() + walls.size();
        for (std::size_t i = 0; i < made; ++i)
            commands += "wall id " + std::to_string(i + 1) + " face " +
                        (i < oldWalls.size() ? oldWalls[i] : walls[i - oldWalls.size()]).face + "\n";
        commands += scene + "save w\n";
        const ProgramResult source = RunProgram({.program = GRN3D_PATH, .input = commands});
        const std::string empty = source.FileText("e.sav"), walled = source.FileText("w.sav");
        written = WallContacts(walled);

        const std::size_t ballsEnd =
            SectionStart(walled) + ListsBefore(1) + U32(walled, SectionStart(walled) + 8) * (4 + BallBytes);
        std::size_t at = ballsEnd + ListsBefore(1) + 8;
        if (U32(walled, at) != made)
            throw std::runtime_error("the program's save holds no walls");
        at += 4;
        std::vector<WallRecord> records;
        for (std::size_t i = 0; i < made; ++i)
            records.push_back(ReadWallRecord(walled, at));

        const std::size_t section = SectionStart(empty);
        data = Header(empty);
        data +=
            SectionMark() + BallList(walled.substr(SectionStart(walled), ballsEnd - SectionStart(walled)));
        data += OldWallList(oldWalls, records) + WallList(oldWalls, walls, records);
        data += ContactList(walled, at);
        data += walled.substr(at, ListBytes - ListsBefore(3) - 8);
        at += ListBytes - ListsBefore(3) - 8;
        // Without a scene the grid is an empty model's.
        const std::string &grid = scene.empty() ? empty : walled;
        if (scene.empty())
            at = section + ListBytes;
        const std::string cells = CellSpace(grid, at);
        data += Settings(cells + grid.substr(at, grid.find(Bytes().U8(1).Str("DURV").data) - at));
        data += Closing();
    }

    std::string data;
    std::vector<WallContact> written; // the scene's contacts with walls, as this program saved them

    // The contacts with walls in a save of this program's build.
    static std::vector<WallContact> WallContacts(const std::string &file) {
        std::size_t at = SectionStart(file);
        at += ListsBefore(1) + U32(file, at + 8) * (4 + BallBytes);
        for (int wallLists = 0; wallLists < 2; ++wallLists) {
            const std::uint32_t walls = U32(file, at + 8);
            at += ListsBefore(1);
            for (std::uint32_t i = 0; i < walls; ++i)
                ReadWallRecord(file, at, U32(file, at));
        }
        std::vector<WallContact> contacts;
        const std::uint32_t count = U32(file, at + 4);
        at += 8;
        for (std::uint32_t i = 0; i < count; ++i) {
            const ContactParts parts = ContactRecord(file, at);
            at += parts.Size();
            const std::string record = parts.Shape();
            const std::uint8_t kind = static_cast<std::uint8_t>(record[8]);
            if (kind == 100)
                continue;
            contacts.push_back({kind, static_cast<std::int32_t>(U32(record, ElementKindAt)),
                                static_cast<std::int32_t>(U32(record, ElementKindAt + 4) & 0xffff),
                                F64(record, NormalForceAt), F64s(record, ShearForceAt),
                                F64s(record, PointAt)});
        }
        return contacts;
    }

protected:
    // For the plane's files, which take the helpers below.
    explicit DownLevelSaveFile(std::int32_t build) : build_(build) {}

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
    // A ball with no extras, heat or bending pairs; the applied extra force follows its general fields.
    static constexpr std::size_t BallBytes = 460, ExtraForceAt = 394, ExtraForceBytes = 24;
    // The periodic flags and image, the image info, the force scale and the bending-pair count.
    static constexpr std::size_t LaterBallBytes = 24;
    // A contact with no bond, no model block, no DURV value, no extras, no default model, no pipe;
    // a contact model's block, when there is one, follows its flag byte.
    static constexpr std::size_t ContactBytes = 239, DampingModeAt = 233, ModelFlagAt = 9 + 8 + 1;
    static constexpr std::size_t PointAt = 23, NormalForceAt = 47, ShearForceAt = 170, ElementKindAt = 194;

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

    static double F64(const std::string &bytes, std::size_t at) {
        std::uint64_t v = U32(bytes, at) | static_cast<std::uint64_t>(U32(bytes, at + 4)) << 32;
        double d;
        std::memcpy(&d, &v, sizeof d);
        return d;
    }

    static std::vector<double> F64s(const std::string &bytes, std::size_t at) {
        return {F64(bytes, at), F64(bytes, at + 8), F64(bytes, at + 16)};
    }

    // A surface is three lists of fixed-size entries, each entry opened by 1 and each list closed by 0.
    static WallRecord ReadWallRecord(const std::string &file, std::size_t &at,
                                     std::uint32_t typeId = FlatWallTypeId) {
        if (U32(file, at) != typeId)
            throw std::runtime_error("not a flat wall record");
        at += 4;
        WallRecord record{file.substr(at, BodyBytes), file.substr(at + BodyBytes, WallFieldBytes), ""};
        at += BodyBytes + (typeId == FlatWallTypeId ? WallFieldBytes : 4);
        const std::size_t surface = at;
        for (std::size_t entryBytes : {56u, 32u, 50u}) {
            while (file.at(at) == 1)
                at += 1 + entryBytes;
            at += 1;
        }
        record.surface = file.substr(surface, at - surface);
        return record;
    }

    // A contact record (after its type id) as the fields up to the model flag, the model block and
    // the rest.
    struct ContactParts {
        std::string head, model, rest;
        std::size_t Size() const { return 4 + head.size() + model.size() + rest.size(); }
        // The record as if it had no model block, for the fixed field offsets.
        std::string Shape() const { return head + rest; }
    };

    static ContactParts ContactRecord(const std::string &file, std::size_t at) {
        ContactParts parts;
        parts.head = file.substr(at + 4, ModelFlagAt + 1);
        std::size_t next = at + 4 + parts.head.size();
        if (parts.head.size() == ModelFlagAt + 1 && parts.head[ModelFlagAt] == 1) {
            // Type, second word, the counts of doubles, integers and flags, then the values.
            const std::size_t blockBytes =
                20 + 8 * U32(file, next + 8) + 4 * U32(file, next + 12) + U32(file, next + 16);
            parts.model = file.substr(next, blockBytes);
            next += blockBytes;
        }
        parts.rest = file.substr(next, ContactBytes - parts.head.size());
        const std::string record = parts.Shape();
        if (record.size() != ContactBytes || record[9 + 8] != 0 ||
            record.substr(ContactBytes - 2) != std::string(2, '\0'))
            throw std::runtime_error("a contact record of an unexpected shape");
        return parts;
    }

    std::string BallList(const std::string &list) const {
        std::string older = list.substr(0, ListsBefore(1));
        for (std::size_t at = ListsBefore(1); at < list.size(); at += 4 + BallBytes) {
            const std::string ball = list.substr(at, 4 + BallBytes);
            older += ball.substr(0, 4 + ExtraForceAt) +
                     ball.substr(4 + ExtraForceAt + ExtraForceBytes,
                                 BallBytes - ExtraForceAt - ExtraForceBytes - LaterBallBytes);
        }
        return older;
    }

    // The contacts without their damping mode; a contact with wall n now names old wall n.
    std::string ContactList(const std::string &file, std::size_t &at) const {
        const std::uint32_t count = U32(file, at + 4);
        std::string older = file.substr(at, 8);
        at += 8;
        for (std::uint32_t i = 0; i < count; ++i) {
            ContactParts parts = ContactRecord(file, at);
            if (static_cast<std::uint8_t>(parts.head[8]) == 201)
                parts.head[8] = static_cast<char>(OldWallKind());
            const std::size_t modeAt = DampingModeAt - parts.head.size();
            older += file.substr(at, 4) + parts.head + parts.model + parts.rest.substr(0, modeAt) +
                     parts.rest.substr(modeAt + 4);
            at += parts.Size();
        }
        return older;
    }

    // The grid as saved; an entry of wall n now names old wall n.
    std::string CellSpace(const std::string &file, std::size_t &at) const {
        constexpr std::size_t GridBytes = 4 + 72 + 8, ListCountAt = GridBytes, HeaderBytes = GridBytes + 16;
        const std::uint32_t lists = U32(file, at + ListCountAt);
        std::string cells = file.substr(at, HeaderBytes);
        at += HeaderBytes;
        for (std::uint32_t i = 0; i < lists; ++i, ++at) {
            for (; file.at(at) == 1; at += 6) {
                std::string entry = file.substr(at, 6);
                if (static_cast<std::uint8_t>(entry[5]) == 201)
                    entry[5] = static_cast<char>(OldWallKind());
                cells += entry;
            }
            cells += '\0';
        }
        return cells;
    }

    std::uint8_t OldWallKind() const { return build_ <= 154 ? 101 : 111; }

    // An empty model's save up to its model section, of this build.
    std::string Header(const std::string &empty) const {
        std::string header = empty.substr(0, SectionStart(empty) - SectionMark().size());
        for (std::size_t field : {12u, 16u, 20u})
            header.replace(field, 4, Bytes().I32(build_).data);
        return header;
    }

    // What closes a file of this build after the model section.
    std::string Closing() const { return Bytes().U8(0).data + (build_ == 155 ? std::string(12, '\0') : ""); }

    std::string Body(const WallRecord &record, std::int32_t id, std::uint8_t kind) const {
        std::string body = record.body;
        body.replace(0, 4, Bytes().I32(id).data);
        body[4] = static_cast<char>(kind);
        return body;
    }

    template <class Spec> static std::int32_t HighestId(const std::vector<Spec> &walls) {
        std::int32_t highest = 0;
        for (const Spec &w : walls)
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
            list.data += Body(records[i], oldWalls[i].id, OldWallKind());
            list.I32(0);
            list.data += oldWalls[i].surface.empty() ? records[i].surface : oldWalls[i].surface;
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
            list.data += walls[i].surface.empty() ? record.surface : walls[i].surface;
        }
        return list.data;
    }

    // The rest of an empty model's section: cell space, settings, partition, user objects, user code
    // and the thermal byte. The settings of these builds end after the no-tension flag with the
    // mechanical flag. The settings hold three vectors of the model's axes.
    std::string Settings(const std::string &rest, std::size_t axes = 3) const {
        constexpr std::size_t ParBytes = 4 + 50 * 8 + 4, UserObjectBytes = 8, UserCodeBytes = 4,
                              ThermalBytes = 1;
        const std::size_t LaterSettingsBytes = 8 + 4 + 1 + 1 + 1 + 3 * 8 * axes + 44 + 1 + 8 + 1;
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

// A grn2d save file of an early build holding old walls and line walls, cut from this program's own
// saves: an empty model's header, lists, cell space and settings (the settings given first), and the
// records of line walls made by "wall id n nodes ...", each turned into an old wall's (the body, the
// extra values once more, the node list) or, for the file's line walls, cut to an early build's
// (no extra count up to build 154, no temperature).
class PlaneDownLevelSaveFile : public DownLevelSaveFile {
public:
    struct WallSpec {
        std::int32_t id;
        std::string nodes; // the words after "nodes", "close" among them
    };

    PlaneDownLevelSaveFile(std::int32_t build, const std::vector<WallSpec> &oldWalls,
                           const std::vector<WallSpec> &walls, const std::string &settings = "")
        : DownLevelSaveFile(build) {
        std::string commands = settings + "save e\n";
        const std::size_t made = oldWalls.size() + walls.size();
        for (std::size_t i = 0; i < made; ++i)
            commands += "wall id " + std::to_string(i + 1) + " nodes " +
                        (i < oldWalls.size() ? oldWalls[i] : walls[i - oldWalls.size()]).nodes + "\n";
        commands += "save w\n";
        const ProgramResult source = RunProgram({.program = GRN2D_PATH, .input = commands});
        const std::string empty = source.FileText("e.sav"), walled = source.FileText("w.sav");
        std::size_t at = SectionStart(walled) + ListsBefore(2);
        if (U32(walled, at + 8) != made)
            throw std::runtime_error("the program's save holds no walls");
        at += ListsBefore(1);
        std::vector<LineRecord> records;
        for (std::size_t i = 0; i < made; ++i)
            records.push_back(ReadLineRecord(walled, at));

        const std::size_t section = SectionStart(empty);
        data = Header(empty) + SectionMark() + empty.substr(section, ListsBefore(1));
        Bytes list;
        list.I32(HighestId(oldWalls)).I32(0).I32(static_cast<std::int32_t>(oldWalls.size()));
        for (std::size_t i = 0; i < oldWalls.size(); ++i)
            list.I32(OldWallTypeId).data +=
                Body(records[i].body, oldWalls[i].id) + Bytes().I32(0).data + records[i].nodes;
        list.I32(HighestId(walls));
        if (build_ > 154)
            list.I32(0);
        list.I32(static_cast<std::int32_t>(walls.size()));
        for (std::size_t i = 0; i < walls.size(); ++i) {
            const LineRecord &record = records[oldWalls.size() + i];
            std::string body = record.body;
            body.replace(0, 4, Bytes().I32(walls[i].id).data);
            list.I32(LineTypeId).data +=
                body + record.wallFields.substr(0, LineFieldBytes - TemperatureBytes) + record.nodes;
        }
        data += list.data;
        const std::size_t rest = section + ListsBefore(3);
        data += Settings(empty.substr(rest, empty.find(Bytes().U8(1).Str("DURV").data) - rest), 2);
        data += Closing();
    }

private:
    struct LineRecord {
        std::string body, wallFields, nodes;
    };

    // A disk body with no image, no value, no extras; the plain wall's fields; a node.
    static constexpr std::size_t PlaneBodyBytes = 204, LineFieldBytes = 93, NodeBytes = 74;
    static constexpr std::int32_t LineTypeId = 952;

    // The node list runs to its 0 byte, then the closing byte and nodesFixed.
    static LineRecord ReadLineRecord(const std::string &file, std::size_t &at) {
        if (U32(file, at) != LineTypeId)
            throw std::runtime_error("not a line wall record");
        at += 4;
        LineRecord record{file.substr(at, PlaneBodyBytes), file.substr(at + PlaneBodyBytes, LineFieldBytes),
                          ""};
        at += PlaneBodyBytes + LineFieldBytes;
        const std::size_t nodes = at;
        while (file.at(at) == 1)
            at += 1 + NodeBytes;
        at += 3;
        record.nodes = file.substr(nodes, at - nodes);
        return record;
    }

    std::string Body(const std::string &line, std::int32_t id) const {
        std::string body = line;
        body.replace(0, 4, Bytes().I32(id).data);
        body[4] = static_cast<char>(OldWallKind());
        return body;
    }
};
