/*
 * Binds the plane's wall commands to the shared wall templates. The keyword and field tables,
 * gathered in Words, go to the commands that create and change walls; the title and header tables
 * go to the wall listing. WallCentre and WriteWallColumns supply what differs for the plane. The
 * segment listing uses no such template: it walks WallList and the nodes of each line wall itself.
 * The tables work in pairs by position, so a change to one must be matched in its partner.
 */
#include "model2d/walls/WallCommand.h"

#include "kernel/core/Message.h"
#include "model/walls/WallCommandOf.h"
#include "model2d/space/CellSpace.h"
#include "model2d/walls/LineWall.h"
#include "model2d/walls/WallList.h"

#include <iomanip>

namespace model2d {

namespace {

const ModelCommandKeyword KwType("type");
const ModelCommandKeyword KwId("id");
const ModelCommandKeyword KwX("x");
const ModelCommandKeyword KwY("y");
const ModelCommandKeyword KwXVelocity("xvelocity");
const ModelCommandKeyword KwYVelocity("yvelocity");
const ModelCommandKeyword KwKn("kn");
const ModelCommandKeyword KwKs("ks");
const ModelCommandKeyword KwFriction("friction");
const ModelCommandKeyword KwMaxfric("maxfric");
const ModelCommandKeyword KwColor("color");
const ModelCommandKeyword KwTemperature("temperature");
const ModelCommandKeyword KwSpin("spin");

// Runs in step with WallFields: "x" is entry 2 here, and the first component of the centre is
// entry 2 there. The null ends this table only; WallFields has the same twelve entries and no end
// mark. A word inserted here alone, before "ks", would move "ks" onto the friction field.
const Message *const WallKeywords[] = {&KwType,        &KwId,   &KwX,   &KwY,        &KwXVelocity,
                                       &KwYVelocity,   &KwKn,   &KwKs,  &KwFriction, &KwMaxfric,
                                       &KwTemperature, &KwSpin, nullptr};
const WallField WallFields[] = {{WallField::Type},      {WallField::Id},          {WallField::Centre, 0},
                                {WallField::Centre, 1}, {WallField::Velocity, 0}, {WallField::Velocity, 1},
                                {WallField::Kn},        {WallField::Ks},          {WallField::Friction},
                                {WallField::Maxfric},   {WallField::Temperature}, {WallField::Spin}};

// Paired with PropertyFields in the same way, but with its own positions, since "type" is left out
// and "color" added: "x" is entry 1 here and entry 2 in WallKeywords.
const Message *const PropertyKeywords[] = {&KwId,          &KwX,    &KwY,        &KwXVelocity, &KwYVelocity,
                                           &KwKn,          &KwKs,   &KwFriction, &KwMaxfric,   &KwColor,
                                           &KwTemperature, &KwSpin, nullptr};
const WallField PropertyFields[] = {
    {WallField::Id},          {WallField::Centre, 0}, {WallField::Centre, 1},   {WallField::Velocity, 0},
    {WallField::Velocity, 1}, {WallField::Kn},        {WallField::Ks},          {WallField::Friction},
    {WallField::Maxfric},     {WallField::Color},     {WallField::Temperature}, {WallField::Spin}};

const WallWords Words{"line", WallKeywords, WallFields, PropertyKeywords, PropertyFields};

const ModelGeneralMessage PropertyTitle("Wall Properties ...");
const ModelGeneralMessage PropertyHeader("  ID     Type    Fric.     KN          KS       Maxfric \n"
                                         "------ -------- ------ ----------- ----------- ---------\n");
const ModelGeneralMessage InformationTitle("Wall Information ... ");
// The columns must keep the order in which the default case of WriteWallColumns prints: origin,
// velocity, spin.
const ModelGeneralMessage
    InformationHeader("  ID     Type        X           Y           X-Vel       Y-Vel       Spin      \n"
                      "------ --------  ----------- -----------   ----------- -----------  -----------\n");
const ModelGeneralMessage ForceTitle("Wall Forces...");
const ModelGeneralMessage ForceHeader("  ID     Type     X-Force     Y-Force   \n"
                                      "------ --------  ----------- -----------\n");
const ModelGeneralMessage MomentTitle("Wall Moment...");
const ModelGeneralMessage MomentHeader("  ID     Type       Z-Mom   \n"
                                       "------ --------  -----------\n");
const ModelGeneralMessage ExtraTitle("Wall Extra Variable %1...");
const ModelGeneralMessage ExtraHeader("    ID   Extra %1\n------ --------------------\n");

// Lines up with Headers entry by entry. Entries 1 to 3 repeat one title because position, velocity
// and spin share a table.
const Message *const Titles[] = {&PropertyTitle, &InformationTitle, &InformationTitle, &InformationTitle,
                                 &ForceTitle,    &MomentTitle,      &ExtraTitle};
const Message *const Headers[] = {&PropertyHeader, &InformationHeader, &InformationHeader, &InformationHeader,
                                  &ForceHeader,    &MomentHeader,      &ExtraHeader};

const ModelGeneralMessage SegmentTitle("  Wall-segment data ...");
const ModelGeneralMessage SegmentWall("  ID = ");
const ModelGeneralMessage SegmentColumns("           x           y         x-vel       y-vel  ");
const ModelGeneralMessage SegmentClosed("(closed)");

} // namespace

// The point "x" and "y" set, and the columns of PRINT walls after the id and type, where the templates
// find them.
static Vector2D &WallCentre(Wall &wall) { return wall.origin; }

// A listing without a case of its own falls to the default and gets the origin, velocity and spin
// columns, so a new listing with other columns needs a case here as well as a title and a header.
static void WriteWallColumns(Console &console, Wall &wall, int listing) {
    switch (listing) {
    case WallForceListing:
        // std::setw holds for the next output only, so it is set again ahead of each quantity.
        WriteVec2(console << std::setw(11), wall.force);
        break;
    case WallMomentListing:
        console << std::setw(11) << wall.moment;
        break;
    default:
        WriteVec2(console << std::setw(11), wall.origin) << ' ';
        WriteVec2(console << std::setw(11), wall.velocity) << ' ' << std::setw(11) << wall.spin;
        break;
    }
}

void WallCommand(Command &command) { WallCommandOf<Dim2>(command, Words); }

void WallPropertyCommand(Command &command) { WallPropertyCommandOf<Dim2>(command, Words); }

void PrintWalls(Command &command, Console &console) {
    PrintWallsOf<Dim2>(command, console, {Titles, Headers});
}

void PrintWallSegments(Console &console) {
    PaginationScope scope(console);
    const StreamFormat format(console);
    console.SetPageHeader(String());
    // Unlike a width, the notation and precision stay set for all the numbers that follow: 0.5
    // comes out as 5.000e-01.
    console << SegmentTitle << '\n' << std::scientific << std::setprecision(3);
    for (Wall *wall = WallList::Instance().First(); wall != nullptr; wall = WallList::Next(wall)) {
        // The kind has to be tested before the cast, because static_cast checks nothing at run
        // time.
        if (wall->Kind() != FlatWallKind)
            continue;
        const auto &line = static_cast<const LineWall &>(*wall);
        // A line wall that has no nodes yet gets no heading either.
        if (line.nodes == nullptr)
            continue;
        // The column names follow the id on the same line, and the node rows are indented beneath
        // them.
        console << SegmentWall << std::setw(6) << line.id << SegmentColumns;
        if (line.Closed())
            console << SegmentClosed;
        console << '\n';
        // Following answers null when it is back at the first node, so a closed wall prints each
        // node once and the loop ends.
        for (const WallNode *node = line.nodes; node != nullptr; node = line.Following(node)) {
            WriteVec2(console << "            " << std::setw(11), node->position) << ' ';
            WriteVec2(console << std::setw(11), node->velocity) << '\n';
        }
    }
}

} // namespace model2d
