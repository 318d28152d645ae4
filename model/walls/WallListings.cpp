/*
 * Prints the wall listings and a separate dump of the faces, edges and vertices of the flat walls.
 * PrintWalls hands the title and header tables to a template, which uses WriteWallColumns for the
 * vector listings. PrintWallSegments writes to the console itself in two passes over the flat
 * walls: coordinates first, then the records with the ids that link them.
 */
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/StreamFormat.h"
#include "kernel/core/String.h"
#include "model/bodies/BodyListing.h"
#include "model/walls/WallCommand.h"
#include "model/walls/WallCommandOf.h"
#include "model/walls/WallList.h"
#include "model/walls/faceted/FlatWall.h"

#include <iomanip>

namespace {

const ModelCommandKeyword KwProperty("property");
const ModelCommandKeyword KwPosition("position");
const ModelCommandKeyword KwVelocity("velocity");
const ModelCommandKeyword KwSpin("spin");
const ModelCommandKeyword KwForce("force");
const ModelCommandKeyword KwMoment("moment");
const ModelCommandKeyword KwExtra("extra");

const ModelGeneralMessage PropertyTitle("Wall Properties ...");
const ModelGeneralMessage PropertyHeader("  ID     Type    Fric.     KN          KS       Maxfric \n"
                                         "------ -------- ------ ----------- ----------- ---------\n");
const ModelGeneralMessage PositionTitle("Wall Positions...");
// The vector headers from here on reserve 11 dashes for each number, the width that
// WriteWallColumns sets.
const ModelGeneralMessage PositionHeader("  ID     Type        X           Y           Z      \n"
                                         "------ --------  ----------- ----------- -----------\n");
const ModelGeneralMessage VelocityTitle("Wall Velocities...");
const ModelGeneralMessage VelocityHeader("  ID     Type       X-Vel       Y-Vel       Z-Vel   \n"
                                         "------ --------  ----------- ----------- -----------\n");
const ModelGeneralMessage SpinTitle("Wall Spins...");
const ModelGeneralMessage SpinHeader("  ID     Type      X-Spin      Y-Spin      Z-Spin   \n"
                                     "------ --------  ----------- ----------- -----------\n");
const ModelGeneralMessage ForceTitle("Wall Forces...");
const ModelGeneralMessage ForceHeader("  ID     Type     X-Force     Y-Force     Z-Force   \n"
                                      "------ --------  ----------- ----------- -----------\n");
const ModelGeneralMessage MomentTitle("Wall Moment...");
const ModelGeneralMessage MomentHeader("  ID     Type       X-Mom       Y-Mom       Z-Mom   \n"
                                       "------ --------  ----------- ----------- -----------\n");
const ModelGeneralMessage ExtraTitle("Wall Extra Variable %1...");
const ModelGeneralMessage ExtraHeader("    ID   Extra %1\n------ --------------------\n");
const ModelGeneralMessage On("On");
const ModelGeneralMessage Off("Off");

const ModelGeneralMessage SegmentTitle("  Wall-segment data ...");
const ModelGeneralMessage SegmentWall("  Wall: ID = ");
const ModelGeneralMessage SegmentFace("    Face: normal vector = ");
const ModelGeneralMessage
    SegmentEdges("      Edge:              vertex-1                                vertex-2");
const ModelGeneralMessage SegmentOrigin("          origin        = ");
const ModelGeneralMessage RecordVertex(" vertex ");
const ModelGeneralMessage RecordEdge(" edge ");
const ModelGeneralMessage RecordFace("    Face: ");
const ModelGeneralMessage RecordNormal(" normal vector = ");

// The vector each listing from Position to Moment shows.
const Vector3D &(*const Vectors[])(const Wall &) = {
    [](const Wall &wall) -> const Vector3D & { return wall.rotationCentre; },
    [](const Wall &wall) -> const Vector3D & { return wall.Velocity(); },
    [](const Wall &wall) -> const Vector3D & { return wall.Spin(); },
    [](const Wall &wall) -> const Vector3D & { return wall.Force(); },
    [](const Wall &wall) -> const Vector3D & { return wall.Moment(); }};

// Titles, Headers and the list in ListingKeywords share one order, from property to extra; a new
// listing needs the same place in all three.
const Message *const Titles[] = {&PropertyTitle, &PositionTitle, &VelocityTitle, &SpinTitle,
                                 &ForceTitle,    &MomentTitle,   &ExtraTitle};
const Message *const Headers[] = {&PropertyHeader, &PositionHeader, &VelocityHeader, &SpinHeader,
                                  &ForceHeader,    &MomentHeader,   &ExtraHeader};

// The kind test is what makes the cast to FlatWall valid. The next wall is read after the action,
// so the action must not delete the wall it gets.
template <class F> void ForEachFlatWall(F action) {
    for (Wall *wall = WallList::Instance().First(); wall != nullptr; wall = WallList::Next(wall))
        if (wall->KindField() == FlatWallKind)
            action(static_cast<FlatWall &>(*wall));
}

// Walks the closed ring of edges from face.edge, with NextIn choosing the successor for this face.
// The face must have an edge, as the first one is used before any test, and the ring must lead
// back to it or the loop does not end.
template <class F> void ForEachEdgeAround(const WallFace &face, F action) {
    const WallEdge *e = face.edge;
    do {
        action(*e);
        e = e->NextIn(&face);
    } while (e != face.edge);
}

// Lets the record dump print a missing link as 0 instead of reading through null.
template <class T> int32_t IdOf(const T *record) { return record != nullptr ? record->id : 0; }

// std::setw holds only for the next formatted item, so the width is set anew for each vector.
void WriteVector(Console &console, const Vector3D &v, int width) {
    WriteVec3(console << std::setw(width), v);
}

} // namespace

// A row of the listings from Position to Moment, where the template finds it.
static void WriteWallColumns(Console &console, Wall &wall, int listing) {
    // Vectors starts at the position listing, so position takes entry 0 and moment entry 4. The
    // property and extra listings have no entry and must not come here.
    WriteVec3(console << std::setw(11), Vectors[listing - WallPositionListing](wall));
}

namespace wallcommand {

// The null entry marks the end, as no count is returned; the array is static so that the pointer
// stays valid after the return.
const Message *const *ListingKeywords() {
    static const Message *const keywords[] = {&KwProperty, &KwPosition, &KwVelocity, &KwSpin,
                                              &KwForce,    &KwMoment,   &KwExtra,    nullptr};
    return keywords;
}

const char *OnOff(uint8_t on) { return (on ? On : Off).Text(); }

} // namespace wallcommand

void PrintWalls(Command &command, Console &console) {
    PrintWallsOf<Dim3>(command, console, {Titles, Headers});
}

void PrintWallSegments(Console &console) {
    PaginationScope scope(console);
    const StreamFormat format(console);
    console.SetPageHeader(String());
    // In scientific form with three decimals -1.5 is -1.500e+00, 10 characters, so a width of 11
    // still leaves a space before it.
    console << SegmentTitle << '\n' << std::scientific << std::setprecision(3);
    ForEachFlatWall([&console](FlatWall &wall) {
        console << SegmentWall << wall.id << '\n';
        for (const WallFace *face = wall.surface.faces; face != nullptr; face = face->next) {
            console << SegmentFace;
            WriteVector(console, face->normal, 11);
            console << '\n';
            // A face without edges is shown by its normal and the surface's first vertex, if there
            // is one. The continue is needed because ForEachEdgeAround uses the first edge
            // untested.
            if (face->edge == nullptr) {
                if (wall.surface.vertices != nullptr) {
                    console << SegmentOrigin;
                    WriteVector(console, wall.surface.vertices->position, 11);
                    console << '\n';
                }
                continue;
            }
            console << SegmentEdges << '\n';
            // An edge that belongs to the rings of two faces is printed under both.
            ForEachEdgeAround(*face, [&console](const WallEdge &e) {
                console << "         ";
                WriteVector(console, e.vertexA->position, 11);
                console << ' ';
                WriteVector(console, e.vertexB->position, 11);
                console << '\n';
            });
        }
    });
    ForEachFlatWall([&console](FlatWall &wall) {
        const WallSurface &surface = wall.surface;
        // Walls with no edge records have nothing to link and are left out. The test looks at the
        // first face only, so when that face has an edge the others must have one too, as the ring
        // walk below needs it.
        if (surface.faces == nullptr || surface.faces->edge == nullptr)
            return;
        console << SegmentWall << wall.id << '\n';
        for (const WallVertex *v = surface.vertices; v != nullptr; v = v->next) {
            // The notation stays set until changed, and the face loop below switches to fixed, so
            // scientific is set again here for the walls that follow.
            console << std::scientific << RecordVertex << std::setw(4) << v->id << ' ';
            WriteVector(console, v->position, 11);
            console << RecordEdge << std::setw(4) << IdOf(v->edge) << '\n';
        }
        for (const WallFace *face = surface.faces; face != nullptr; face = face->next) {
            // Fixed notation keeps the precision of 3 set above, so a component of -1 is -1.000, 6
            // characters in a width of 8.
            console << std::fixed << RecordFace << std::setw(4) << face->id << RecordNormal;
            WriteVector(console, face->normal, 8);
            console << '\n';
            ForEachEdgeAround(*face, [&console](const WallEdge &e) {
                // The pairs va and vb, ea and eb, fa and fb give the ids of the edge's two
                // vertices, next edges and faces, with 0 for a null link; t is its direction
                // vector.
                console << " e" << std::setw(4) << e.id << " va" << std::setw(4) << IdOf(e.vertexA) << " vb"
                        << std::setw(4) << IdOf(e.vertexB) << " ea" << std::setw(4) << IdOf(e.nextA) << " eb"
                        << std::setw(4) << IdOf(e.nextB) << " fa" << std::setw(4) << IdOf(e.faceA) << " fb"
                        << std::setw(4) << IdOf(e.faceB) << " t";
                WriteVector(console, e.direction, 8);
                console << '\n';
            });
        }
    });
}
