/*
 * Binds the clump command and its printing, written once over the dimension, to the plane: both
 * entry points only forward to the Dim2 templates, while the ClumpInformation specialisation
 * supplies the heading and row with a two-component centroid and a three-letter fix column.
 */
#include "model2d/clumps/ClumpCommand.h"

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "model/clumps/ClumpCommandOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/clumps/Clump.h"
#include "model2d/clumps/ClumpList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/partition/BallImage.h"

namespace {

const ModelGeneralMessage InformationHeader("  ID           Centroid          Fix Full Update\n"
                                            "------  ----------- -----------  --- ---- ------\n");

} // namespace

// The fix column holds x, y and the spin: "XYR".
template <> struct ClumpInformation<Dim2> {
    static void Header(Console &console) { console << InformationHeader; }
    static void Line(Console &console, const model2d::Clump &clump) {
        // Only the value 1 shows as fixed: x and spin held with y free gives "X-R". The closing
        // null lets the array print as a string.
        const char fix[] = {clump.velocityFixed[0] == 1 ? 'X' : '-', clump.velocityFixed[1] == 1 ? 'Y' : '-',
                            clump.spinFixed == 1 ? 'R' : '-', '\0'};
        // A width lasts for one output and is set again per column; the scientific format and
        // precision stay on the console.
        console << std::setw(6) << clump.id << ' ' << std::scientific << std::setprecision(3);
        WriteVec2(console << std::setw(11), clump.centre);
        console << ' ' << fix << ' ' << std::setw(4) << ClumpFullText(clump.full) << ' ' << std::setw(6)
                << clump.updateInterval << '\n';
    }
};

namespace model2d {

void ClumpCommand(Command &command, const Range &range) { ClumpCommandOf<Dim2>(command, range); }

void PrintClump(Command &command, Console &console, const Range &range) {
    PrintClumpOf<Dim2>(command, console, range);
}

} // namespace model2d
