/*
 * Reads and checks the settings shared by wall types that have ends and an axis. The value readers
 * pass the command's return code through one filter, which raises only for a missing value and
 * reports other failures as false. The edge keyword parsers build on these readers, and
 * ApplyEndChecks later settles the flags they stored.
 */
#include "model/walls/WallTypeSupport.h"

#include "kernel/commands/Command.h"
#include "model/cycle/ModelState.h"

const ModelErrorMessage TwoPointsMessage("Must specify two different point : ra & rb ");
const ModelErrorMessage RadiusMessage("Must specify radius : rad ");
const ModelErrorMessage NormalMessage("Must specify normal vector : norm ");
const ModelErrorMessage UnknownContactTypeMessage("Not specified contact object type in F.D. Law");

namespace {

const ModelCommandKeyword KwEdgeACheck("edgeAcheck");
const ModelCommandKeyword KwEdgeBCheck("edgeBcheck");
const ModelCommandKeyword KwEdgeCheck("edgecheck");

} // namespace

double WallContactReach() { return 3.47 * ModelState::Instance().tolerance; }

namespace {

// Only ReadMissing goes to CheckParameters; another failure just gives false, so the caller can
// try the token as a keyword.
bool Loose(Command &command, int code) {
    if (code == ReadMissing)
        command.CheckParameters(code);
    return code == ReadOk;
}

} // namespace

bool ReadLooseReal(Command &command, double &target) { return Loose(command, command.GetReal(&target)); }

bool ReadLooseFlag(Command &command, uint8_t &target) {
    bool on = false;
    if (!Loose(command, command.GetBool(&on)))
        return false;
    target = on ? 1 : 0;
    return true;
}

bool ReadLooseVector(Command &command, Vector3D &target) {
    double v[3] = {target.x, target.y, target.z};
    const bool read = Loose(command, command.GetVec3(v));
    // Written back even after a failed read: v started as the old components, so those not read
    // keep their values.
    target = Vector3D(v[0], v[1], v[2]);
    return read;
}

bool ReadLooseVector(Command &command, Vector2D &target) {
    double v[2] = {target.x, target.y};
    const bool read = Loose(command, command.GetVec2(v));
    target = Vector2D(v[0], v[1]);
    return read;
}

void ParseEndChecks(Command &command, int &result, uint8_t &edgeA, uint8_t &edgeB, uint8_t &edgeCheck) {
    static const Message *const words[] = {&KwEdgeACheck, &KwEdgeBCheck, &KwEdgeCheck, nullptr};
    int which = 0;
    result = command.MatchKeywordList(words, &which);
    if (result != ReadOk)
        return;
    // The match counts from 1, so this order must follow words: edgeBcheck gives 2 and picks
    // flags[1].
    uint8_t *const flags[] = {&edgeA, &edgeB, &edgeCheck};
    ReadLooseFlag(command, *flags[which - 1]);
}

void ParseEdgeCheck(Command &command, int &result, uint8_t &edgeCheck) {
    static const Message *const words[] = {&KwEdgeCheck, nullptr};
    int which = 0;
    result = command.MatchKeywordList(words, &which);
    if (result == ReadOk)
        ReadLooseFlag(command, edgeCheck);
}

void ApplyEndChecks(uint8_t &edgeCheck, uint8_t &edgeA, uint8_t &edgeB) {
    // Normalised before it is copied, so an edge check of 5 leaves 1 in the three flags.
    edgeCheck = edgeCheck != 0 ? 1 : 0;
    edgeA = edgeCheck;
    edgeB = edgeCheck;
}
