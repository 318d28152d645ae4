#include "model/balls/BallListings.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/StreamFormat.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/bodies/BodyListing.h"
#include "model/contacts/ContactChain.h"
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
const ModelGeneralMessage
    InformationHeader("    ID    Type                 Group  C_Index  FIX Spn       Radius\n"
                      "------  ------  --------------------  -------  --- ---  -----------\n");
const ModelGeneralMessage PropertyTitle("Ball Properties ...");
const ModelGeneralMessage
    PropertyHeader("    ID     Density  Fric.          KN          KS     Poisson       Shear\n"
                   "------ ----------- ------ ----------- ----------- ----------- -----------\n");
const ModelGeneralMessage PositionTitle("Ball Positions ...");
const ModelGeneralMessage PositionHeader("    ID            X           Y           Z\n"
                                         "------  ----------- ----------- -----------\n");
const ModelGeneralMessage VelocityTitle("Ball Velocities ...");
const ModelGeneralMessage
    VelocityHeader("    ID        X-Vel       Y-Vel       Z-Vel       X-Spin     Y-Spin     Z-Spin\n"
                   "------  ----------- ----------- -----------   ---------- ---------- ----------\n");
const ModelGeneralMessage ForceTitle("Ball Unbalanced Forces ...");
const ModelGeneralMessage
    ForceHeader("    ID    Fx(unbal)   Fy(unbal)   Fz(unbal)    Mx(unbal)  My(unbal)  Mz(unbal)\n"
                "------  ----------- ----------- -----------   ---------- ---------- ----------\n");
const ModelGeneralMessage DampingTitle("Local damping coefficients ...");
const ModelGeneralMessage DampingHeader("    ID  damp_coeff\n------ -----------\n");
const ModelGeneralMessage ExtraTitle("Ball Extra Variable %1...");
const ModelGeneralMessage ExtraHeader("    ID   Extra %1\n------ --------------------\n");
const ModelGeneralMessage DisplacementTitle("Ball Displacements ...");
const ModelGeneralMessage DisplacementHeader("    ID       X-Disp      Y-Disp      Z-Disp\n"
                                             "------  ----------- ----------- -----------\n");
const ModelGeneralMessage
    NeighboursHeader(" Ball   Neighors...\n"
                     "------  ------ ------ ------ ------ ------ ------ ------ ------ ------ ------\n");
const ModelGeneralMessage LinearLaw("Linear");
const ModelGeneralMessage HertzLaw("Hertz");
const ModelErrorMessage CorruptData("Corrupt data structure");

enum Listing { Information = 1, Property, Position, Velocity, Force, Damping, Extra, Displacement };

constexpr int NeighbourStart = 8;
constexpr int NeighbourWidth = 7;
constexpr int NeighbourLineEnd = 80;

std::string Fixities(const uint8_t (&flags)[3]) {
    std::string text = "---";
    for (int i = 0; i < 3; ++i)
        if (flags[i] == 1)
            text[i] = static_cast<char>('X' + i);
    return text;
}

const char *LawName(uint8_t hertz) {
    return hertz == 0 ? LinearLaw.Text() : hertz == 1 ? HertzLaw.Text() : "";
}

void WriteRow(Console &console, Ball &ball, int listing, int32_t extra) {
    // The value is looked up before the line starts, so that a bad index leaves no half line.
    DurvValue *value = listing == Extra ? &ball.ExtraValues().At(extra - 1) : nullptr;
    console << std::setw(6) << ball.id << ' ';
    switch (listing) {
    case Information:
        console << ' ' << std::setw(6) << LawName(ball.hertz) << "  " << std::setw(20)
                << GroupName(ball.Rare().group) << "  " << std::setw(7) << int(ball.color) << "  "
                << Fixities(ball.velocityFixed) << ' ' << Fixities(ball.spinFixed) << "  " << std::setw(11)
                << ball.radius << "  " << ball.periodicFlags;
        break;
    case Property:
        console << std::setw(11) << ball.density << ' ' << std::fixed << std::setw(6) << ball.friction
                << std::scientific << ' ' << std::setw(11) << ball.kn << ' ' << std::setw(11) << ball.ks
                << ' ' << std::setw(11) << ball.Rare().poisson << ' ' << std::setw(11)
                << ball.Rare().shearModulus;
        break;
    case Position:
        WriteVec3(console << std::setw(11), ball.position);
        break;
    case Velocity:
    case Force:
        WriteVec3(console << std::setw(11), listing == Velocity ? ball.velocity : ball.force) << ' ';
        WriteVec3(console << std::setprecision(2) << std::setw(10),
                  listing == Velocity ? ball.spin : ball.moment);
        console << std::setprecision(3);
        break;
    case Damping:
        console << std::setw(11) << ball.damping;
        break;
    case Extra:
        value->Print(console);
        break;
    case Displacement:
        WriteVec3(console << std::setw(11), ball.displacement);
        break;
    }
    console << '\n';
}

} // namespace

void PrintBalls(Command &command, Console &console, const Range *range) {
    static const Message *const keywords[] = {&KwInformation, &KwProperty,     &KwPosition,
                                              &KwVelocity,    &KwForce,        &KwDamping,
                                              &KwExtra,       &KwDisplacement, nullptr};
    static const Message *const titles[] = {&InformationTitle, &PropertyTitle,    &PositionTitle,
                                            &VelocityTitle,    &ForceTitle,       &DampingTitle,
                                            &ExtraTitle,       &DisplacementTitle};
    static const Message *const headers[] = {&InformationHeader, &PropertyHeader,    &PositionHeader,
                                             &VelocityHeader,    &ForceHeader,       &DampingHeader,
                                             &ExtraHeader,       &DisplacementHeader};
    const BodyListing choice(command, keywords, titles, headers, Information, Extra);
    PaginationScope scope(console);
    const StreamFormat format(console);
    choice.Start(console);
    for (Ball *ball = BallList::Instance().Last(); ball != nullptr; ball = BallList::Previous(ball))
        if (RangeAccepts(range, *ball))
            WriteRow(console, *ball, choice.listing, choice.extra);
}

void PrintBallNeighbours(Console &console, const Range *range) {
    PaginationScope scope(console);
    console << NeighboursHeader;
    console.SetPageHeader(NeighboursHeader);
    for (Ball *ball = BallList::Instance().Last(); ball != nullptr; ball = BallList::Previous(ball)) {
        if (!RangeAccepts(range, *ball))
            continue;
        console << std::setw(6) << ball->id << "  ";
        int column = NeighbourStart;
        for (Contact *contact = ball->contacts; contact != nullptr; contact = NextInChain(contact, ball)) {
            const Body *other = OtherEndOf(contact, ball);
            if (other == nullptr)
                throw TVRExcept(CorruptData.Text());
            if (column + NeighbourWidth >= NeighbourLineEnd) {
                console << '\n' << std::string(NeighbourStart, ' ');
                column = NeighbourStart;
            }
            console << std::setw(6) << other->id << ' ';
            column += NeighbourWidth;
        }
        console << '\n';
    }
}
