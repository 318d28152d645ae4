/*
 * Reads the options of the CLUMP and PRINT clump lines and supplies the texts of their listings
 * for the three-dimensional program. ReadClumpRequest only collects what the line asks for; the
 * templates of ClumpCommandOf.h then act on the balls and clumps, and call back here for errors,
 * titles and table lines. The two entry points at the end bind those templates to Dim3.
 */
#include "model/clumps/ClumpCommand.h"

#include "kernel/commands/Command.h"
#include "kernel/commands/ObjectIds.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/clumps/Clump.h"
#include "model/clumps/ClumpCommandOf.h"
#include "model/clumps/ClumpList.h"
#include "model/contacts/Contact.h"
#include "model/partition/BallImage.h"

namespace {

const ModelCommandKeyword KwId("id");
const ModelCommandKeyword KwRelease("release");
const ModelCommandKeyword KwFull("full");
const ModelCommandKeyword KwUpdateCycle("update_cycle");
const ModelCommandKeyword KwPermanent("permanent");

const ModelCommandKeyword KwInformation("information");
const ModelCommandKeyword KwBalls("balls");
const ModelCommandKeyword KwExtra("extra");

const ModelErrorMessage ZeroId("ID number of zero not allowed");
const ModelErrorMessage NoMaster("Master with this ID not found");

const ModelGeneralMessage
    InformationHeader("  ID           Centroid                      Fix RFix Full Update\n"
                      "------  ----------- ----------- -----------  --- ---  ---- ------\n");
const ModelGeneralMessage ExtraHeader("  ID   Extra Value %1\n------ --------------\n");
const ModelGeneralMessage BallsTitle("Balls in clump ID %1");

// Flags {1, 0, 1} give "X-Z"; a value other than 1 shows as a dash. The answer points into the
// caller's buffer and is valid only as long as that is.
const char *FixityText(const uint8_t fixed[3], char (&text)[4]) {
    static const char axes[] = "XYZ";
    for (int k = 0; k < 3; ++k)
        text[k] = fixed[k] == 1 ? axes[k] : '-';
    text[3] = '\0';
    return text;
}

const ModelGeneralMessage On("On");
const ModelGeneralMessage Off("Off");

} // namespace

ClumpRequest ReadClumpRequest(Command &command) {
    // The switch below relies on this order, counted from 1, so a keyword added or moved here
    // needs its case changed too.
    static const Message *const keywords[] = {&KwId,          &KwRelease,   &KwFull,
                                              &KwUpdateCycle, &KwPermanent, nullptr};
    // Options not named on the line stay empty, which lets SetClumpFlags tell "full off" from no
    // word about it. A repeated option with a value takes the last one given.
    ClumpRequest request;
    while (command.HasMore()) {
        switch (command.ChooseFromList(keywords)) {
        case 1:
            request.id = ReadObjectId(command, ZeroId);
            break;
        case 2:
            request.release = true;
            break;
        case 3:
            request.full = command.Bool();
            break;
        case 4:
            request.updateInterval = command.Int();
            break;
        case 5:
            request.permanent = true;
            break;
        }
    }
    return request;
}

void RaiseNoMaster() { throw TVRExcept(NoMaster.Text()); }

ClumpListing ReadClumpListing(Command &command) {
    // The order must match the values of ClumpListing, as the choice is cast straight to it:
    // "balls" is 2 in both.
    static const Message *const listings[] = {&KwInformation, &KwBalls, &KwExtra, nullptr};
    return static_cast<ClumpListing>(command.HasMore() ? command.ChooseFromList(listings)
                                                       : static_cast<int>(ClumpListing::Information));
}

int32_t ReadClumpExtraHeader(Command &command, Console &console) {
    // The number counts from 1: WriteClumpExtra takes 1 off it to index the clump's extras.
    const int32_t extra = command.Int();
    console << FormatMessageArgs(ExtraHeader.Text(), IntToString(extra).Text()).Text();
    return extra;
}

const char *ClumpFullText(uint8_t full) { return (full ? On : Off).Text(); }

void WriteClumpBallsTitle(Console &console, int32_t id) {
    console << FormatMessageArgs(BallsTitle.Text(), IntToString(id).Text()).Text() << '\n';
}

// The general template is only declared, so this specialisation must stand before
// PrintClumpOf<Dim3> is used below.
template <> struct ClumpInformation<Dim3> {
    static void Header(Console &console) { console << InformationHeader; }
    static void Line(Console &console, const Clump &clump) {
        // Two buffers are needed because both texts are alive in the same output expression.
        char fix[4];
        char spinFix[4];
        // A width holds for the next output only, so the one for the centre is set last, directly
        // before WriteVec3.
        console << std::setw(6) << clump.id << ' ' << std::scientific << std::setprecision(3)
                << std::setw(11);
        WriteVec3(console, clump.centre);
        console << ' ' << FixityText(clump.velocityFixed, fix) << ' ' << FixityText(clump.spinFixed, spinFix)
                << ' ' << std::setw(4) << ClumpFullText(clump.full) << ' ' << std::setw(6)
                << clump.updateInterval << '\n';
    }
};

void ClumpCommand(Command &command, const Range &range) { ClumpCommandOf<Dim3>(command, range); }

void PrintClump(Command &command, Console &console, const Range &range) {
    PrintClumpOf<Dim3>(command, console, range);
}
