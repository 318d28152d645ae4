/*
 * Prints the plane's ball tables and contact neighbours by handing the work to templates shared
 * over the dimension. What the plane supplies is the headers whose columns depend on it: two
 * coordinates and a single angle, spin or moment. The other headers come from the shared listing
 * code.
 */
#include "model2d/balls/BallListings.h"

#include "durv/runtime/DurvValue.h"
#include "model/balls/BallListingOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/contacts/Contact.h"

namespace model2d {

namespace {

const ModelGeneralMessage PositionHeader("    ID            X           Y        Angle\n"
                                         "------  ----------- -----------  -----------\n");
const ModelGeneralMessage VelocityHeader("    ID        X-Vel       Y-Vel         Spin\n"
                                         "------  ----------- -----------  -----------\n");
const ModelGeneralMessage ForceHeader("    ID    Fx(unbal)   Fy(unbal)   Mom(unbal)\n"
                                      "------  ----------- -----------  -----------\n");
const ModelGeneralMessage DisplacementHeader("    ID       X-Disp      Y-Disp\n"
                                             "------  ----------- -----------\n");

} // namespace

void PrintBalls(Command &command, Console &console, const Range *range) {
    using namespace balllisting;
    // The array pairs no header with a keyword, so the shared listing can tell them apart only by
    // position; keep the order when adding or changing one.
    static const Message *const headers[] = {&InformationHeader, &PropertyHeader,    &PositionHeader,
                                             &VelocityHeader,    &ForceHeader,       &DampingHeader,
                                             &ExtraHeader,       &DisplacementHeader};
    PrintBallsOf<Dim2>(command, console, range, headers);
}

void PrintBallNeighbours(Console &console, const Range *range) {
    PrintBallNeighboursOf<Dim2>(console, range);
}

} // namespace model2d
