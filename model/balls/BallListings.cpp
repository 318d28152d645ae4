/*
 * Supplies the texts and the three-dimensional entry points for the ball tables, while the
 * templates of BallListingOf.h do the printing. A table is chosen by its place in parallel arrays
 * of keywords, titles and headers, so these must keep one order. Texts in the unnamed namespace
 * serve this file alone; most in balllisting are shared through the header.
 */
#include "model/balls/BallListings.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/StreamFormat.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/balls/BallListingOf.h"
#include "model/bodies/BodyListing.h"
#include "model/contacts/Contact.h"
#include "model/groups/BallGroup.h"
#include "model/module/ModelServices.h"

#include <iomanip>
#include <string>

namespace {

const ModelCommandKeyword KwInformation("information");
const ModelCommandKeyword KwProperty("property");
const ModelCommandKeyword KwPosition("position");
const ModelCommandKeyword KwVelocity("velocity");
const ModelCommandKeyword KwForce("force");
const ModelCommandKeyword KwDamping("damping");
const ModelCommandKeyword KwExtra("extra");
const ModelCommandKeyword KwDisplacement("displacement");

const ModelGeneralMessage InformationTitle("Ball Information...");
const ModelGeneralMessage PropertyTitle("Ball Properties ...");
const ModelGeneralMessage PositionTitle("Ball Positions ...");
const ModelGeneralMessage PositionHeader("    ID            X           Y           Z\n"
                                         "------  ----------- ----------- -----------\n");
const ModelGeneralMessage VelocityTitle("Ball Velocities ...");
// The spin columns are 10 wide, not 11, to match WriteRotation, which prints a space vector in
// width 10 with two decimals.
const ModelGeneralMessage
    VelocityHeader("    ID        X-Vel       Y-Vel       Z-Vel       X-Spin     Y-Spin     Z-Spin\n"
                   "------  ----------- ----------- -----------   ---------- ---------- ----------\n");
const ModelGeneralMessage ForceTitle("Ball Unbalanced Forces ...");
const ModelGeneralMessage
    ForceHeader("    ID    Fx(unbal)   Fy(unbal)   Fz(unbal)    Mx(unbal)  My(unbal)  Mz(unbal)\n"
                "------  ----------- ----------- -----------   ---------- ---------- ----------\n");
const ModelGeneralMessage DampingTitle("Local damping coefficients ...");
const ModelGeneralMessage ExtraTitle("Ball Extra Variable %1...");
const ModelGeneralMessage DisplacementTitle("Ball Displacements ...");
const ModelGeneralMessage DisplacementHeader("    ID       X-Disp      Y-Disp      Z-Disp\n"
                                             "------  ----------- ----------- -----------\n");

} // namespace

namespace balllisting {

// A const at namespace scope is private to its file unless declared extern first, so the include
// of BallListingOf.h is what lets other files link to this.
const ModelGeneralMessage
    NeighboursHeader(" Ball   Neighors...\n"
                     "------  ------ ------ ------ ------ ------ ------ ------ ------ ------ ------\n");
const ModelErrorMessage CorruptData("Corrupt data structure");

const ModelGeneralMessage
    InformationHeader("    ID    Type                 Group  C_Index  FIX Spn       Radius\n"
                      "------  ------  --------------------  -------  --- ---  -----------\n");
// The column widths repeat those set in WriteRow's Property case (6, 11, 6, then four of 11, one
// blank between), so change both together.
const ModelGeneralMessage
    PropertyHeader("    ID     Density  Fric.          KN          KS     Poisson       Shear\n"
                   "------ ----------- ------ ----------- ----------- ----------- -----------\n");
const ModelGeneralMessage DampingHeader("    ID  damp_coeff\n------ -----------\n");
const ModelGeneralMessage ExtraHeader("    ID   Extra %1\n------ --------------------\n");
// The header does not declare these two, so they stay private to this file; others get their text
// through LawName.
const ModelGeneralMessage LinearLaw("Linear");
const ModelGeneralMessage HertzLaw("Hertz");

// Follows the order of the Listing enum, which starts at 1: Force is 5 and stands at index 4. A
// new table needs its entry at the same place here, in Titles and in the headers of PrintBalls.
// Only this array ends with a null.
const Message *const Keywords[] = {&KwInformation, &KwProperty, &KwPosition,     &KwVelocity, &KwForce,
                                   &KwDamping,     &KwExtra,    &KwDisplacement, nullptr};
const Message *const Titles[] = {&InformationTitle, &PropertyTitle, &PositionTitle, &VelocityTitle,
                                 &ForceTitle,       &DampingTitle,  &ExtraTitle,    &DisplacementTitle};

// A value other than 0 or 1 raises no error and gives an empty name.
const char *LawName(uint8_t hertz) {
    return hertz == 0 ? LinearLaw.Text() : hertz == 1 ? HertzLaw.Text() : "";
}

} // namespace balllisting

// Rows run from the list's last ball to its first; as grn3d's list is newest first, the oldest
// ball is printed first.
void PrintBalls(Command &command, Console &console, const Range *range) {
    using namespace balllisting;
    static const Message *const headers[] = {&InformationHeader, &PropertyHeader,    &PositionHeader,
                                             &VelocityHeader,    &ForceHeader,       &DampingHeader,
                                             &ExtraHeader,       &DisplacementHeader};
    PrintBallsOf<Dim3>(command, console, range, headers);
}

// A line holds ten partners: ids start at column 8 and take 7 each, so the tenth starts at 71 and
// 71 + 7 stays below 80, while the eleventh would give 78 + 7 = 85 and wraps.
void PrintBallNeighbours(Console &console, const Range *range) {
    PrintBallNeighboursOf<Dim3>(console, range);
}
