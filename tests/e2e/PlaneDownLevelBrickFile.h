#pragma once

#include "tests/e2e/DownLevelSaveFile.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// A whole grn2d save file of build 170 holding disks and a brick model on one process. The disks and
// everything no build changed are cut from this program's save of the scene given (disks only, none
// touching, so that no contact is saved); what build 170 wrote differently is written here: each disk
// record without the extra force and the bending-pair count; the model state's settings without the
// viscous time-step factor and mode, the pipe resistance and the fluid flag; the brick model switched
// on and its section in the old layout. The brick: a brick disk for each of the two disks, no
// contacts, over two cells along x: a ball cell holding both disks and a matrix cell with a node per
// brick disk.
class PlaneDownLevelBrickFile : public DownLevelSaveFile {
public:
    static constexpr std::int32_t Build = 170;

    struct BrickDisk {
        double x, y, radius, mass;
        std::int32_t listPosition; // the disk's place in the saved ball list, from 1
    };

    PlaneDownLevelBrickFile(const std::string &scene, const BrickDisk (&disks)[2])
        : DownLevelSaveFile(Build) {
        const ProgramResult source = RunProgram({.program = GRN2D_PATH, .input = scene + "save s.sav\n"});
        const std::string file = source.FileText("s.sav");
        const std::size_t section = SectionStart(file);
        const std::uint32_t balls = U32(file, section + 8);
        const std::size_t ballsEnd = section + ListsBefore(1) + balls * (4 + DiskBytes);
        if (U32(file, ballsEnd + ListsBefore(2) + 4) != 0)
            throw std::runtime_error("the scene's save holds contacts");
        const std::size_t sectionEnd = file.find(Bytes().U8(1).Str("DURV").data);
        if (sectionEnd == std::string::npos)
            throw std::runtime_error("no end of the model section");
        const std::size_t tailAt = sectionEnd - TailBytes, laterAt = tailAt - LaterSettingsBytes;
        if (file[laterAt + BrickFlagAt] != 0 || file[tailAt - 1] != 0)
            throw std::runtime_error("the scene's save holds a brick model or a fluid");

        data = Header(file) + SectionMark() + file.substr(section, ListsBefore(1));
        for (std::size_t at = section + ListsBefore(1); at < ballsEnd; at += 4 + DiskBytes)
            data += file.substr(at, 4 + ExtraForceAt) +
                    file.substr(at + 4 + ExtraForceAt + ExtraForceBytes,
                                DiskBytes - ExtraForceAt - ExtraForceBytes - BendingCountBytes);
        data += file.substr(ballsEnd, laterAt - ballsEnd);
        std::string later = file.substr(laterAt + MechanicalFlagAt, BrickFlagAt + 1 - MechanicalFlagAt);
        later[BrickOnAt - MechanicalFlagAt] = 1;
        later.back() = 1;
        data += later + OldBrickSection(disks) + file.substr(tailAt, TailBytes) + Closing();
    }

private:
    // A disk with no extras, heat or bending pairs: the extra force follows its general fields, the
    // bending-pair count closes it.
    static constexpr std::size_t DiskBytes = 337, ExtraForceAt = 279, ExtraForceBytes = 16,
                                 BendingCountBytes = 4;
    // The settings' later fields: viscous time-step factor and mode, the mechanical, periodic and
    // brick flags, three periodic vectors, the ratio statistics, the brick section's flag, the pipe
    // resistance and the fluid flag.
    static constexpr std::size_t MechanicalFlagAt = 8 + 4, BrickOnAt = MechanicalFlagAt + 2,
                                 BrickFlagAt = BrickOnAt + 1 + 3 * 16 + 44,
                                 LaterSettingsBytes = BrickFlagAt + 1 + 8 + 1;
    // The partition, the user-object list, the user-code count and the thermal byte.
    static constexpr std::size_t TailBytes = (4 + 50 * 8 + 4) + 8 + 4 + 1;

    // Items in the order of the old layout: the records, the links, the capture time step, the cell
    // counts per axis, the cells, the processes and the model's springs.
    static std::string OldBrickSection(const BrickDisk (&disks)[2]) {
        Bytes out;
        out.I32(2).I32(0);
        for (const BrickDisk &disk : disks) {
            out.F64(disk.radius).F64(disk.x).F64(disk.y).F64(disk.mass);
            out.F64(1000).F64(1e6).F64(2e6).F64(0.5).F64(0.7);
            // Flags, no partner, no siblings, no images, no force.
            out.I32(0).I32(-1).I32(0).I32(0).F64(0).F64(0);
        }
        out.I32(0).I32(0).F64(1e-3).F64(0).I32(2).I32(1);
        out.I32(2);
        // The ball cell on process 0: no nodes, no springs, the disks' list positions.
        out.I32(1).I32(0).U8(0).U8(0).U8(1).I32(disks[0].listPosition).I32(disks[1].listPosition);
        // The matrix cell: a node at each brick disk, at rest; no springs, no disks.
        out.I32(2).I32(0).U8(1);
        for (const BrickDisk &disk : disks) {
            out.F64(0).F64(0).F64(0).F64(0).F64(disk.x).F64(disk.y);
            out.F64(0).F64(0).F64(0).F64(0).F64(disk.mass).F64(0.7).U8(0).U8(0);
        }
        out.U8(0).U8(0);
        out.I32(1).I32(0).U8(0);
        return out.data;
    }
};
