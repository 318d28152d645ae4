#pragma once

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/StreamFormat.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"
#include "model/bodies/BodyListing.h"
#include "model/groups/BallGroup.h"

#include <cstdint>
#include <iomanip>
#include <string>

class Range;

// PRINT "ball", written once for both programs: the table keyword, its title and header, one row per
// ball the range accepts from the last ball of the list to the first. The position, velocity, force
// and displacement headers are the dimension's, as are its vectors, rotations and fixities.
namespace balllisting {

enum Listing { Information = 1, Property, Position, Velocity, Force, Damping, Extra, Displacement };

// The PRINT table keywords and titles, the headers both programs share and the law names
// (model/balls/BallListings.cpp).
extern const Message *const Keywords[];
extern const Message *const Titles[];
extern const ModelGeneralMessage InformationHeader;
extern const ModelGeneralMessage PropertyHeader;
extern const ModelGeneralMessage DampingHeader;
extern const ModelGeneralMessage ExtraHeader;
extern const ModelGeneralMessage NeighboursHeader;
extern const ModelErrorMessage CorruptData;
const char *LawName(uint8_t hertz);

inline std::string Fixities(const uint8_t (&flags)[3]) {
    std::string text = "---";
    for (int i = 0; i < 3; ++i)
        if (flags[i] == 1)
            text[i] = static_cast<char>('X' + i);
    return text;
}

// "XYZ XYZ" in space; " XY R   " in the plane, where the radius's two blanks follow the spin's column.
inline void WriteFixities(Console &console, const uint8_t (&velocity)[3], const uint8_t (&spin)[3]) {
    console << Fixities(velocity) << ' ' << Fixities(spin) << "  ";
}

inline void WriteFixities(Console &console, const uint8_t (&velocity)[2], uint8_t spin) {
    console << ' ' << (velocity[0] == 1 ? 'X' : '-') << (velocity[1] == 1 ? 'Y' : '-') << ' '
            << (spin == 1 ? " R   " : " -   ");
}

inline void WriteVector(Console &console, const Vector3D &v) { WriteVec3(console << std::setw(11), v); }
inline void WriteVector(Console &console, const Vector2D &v) { WriteVec2(console << std::setw(11), v); }

// A spin or moment after its vector: space's in width 10 with two decimals, the plane's scalar as any
// number.
inline void WriteRotation(Console &console, const Vector3D &rotation) {
    WriteVec3(console << std::setprecision(2) << std::setw(10), rotation);
    console << std::setprecision(3);
}
inline void WriteRotation(Console &console, double rotation) { console << std::setw(11) << rotation; }

template <class Ball> void WriteRow(Console &console, Ball &ball, int listing, int32_t extra) {
    // The value is looked up before the line starts, so that a bad index leaves no half line.
    DurvValue *value = listing == Extra ? &ball.ExtraValues().At(extra - 1) : nullptr;
    console << std::setw(6) << ball.id << ' ';
    switch (listing) {
    case Information:
        console << ' ' << std::setw(6) << LawName(ball.hertz) << "  " << std::setw(20)
                << GroupName(ball.Rare().group) << "  " << std::setw(7) << int(ball.color) << "  ";
        WriteFixities(console, ball.VelocityFixed(), ball.SpinFixed());
        console << std::setw(11) << ball.Radius() << "  " << ball.periodicFlags;
        break;
    case Property:
        console << std::setw(11) << ball.density << ' ' << std::fixed << std::setw(6) << ball.friction
                << std::scientific << ' ' << std::setw(11) << ball.kn << ' ' << std::setw(11) << ball.ks
                << ' ' << std::setw(11) << ball.Rare().poisson << ' ' << std::setw(11)
                << ball.Rare().shearModulus;
        break;
    case Position:
        WriteVector(console, ball.Position());
        if constexpr (requires { ball.angle; })
            console << ' ' << std::setw(11) << ball.angle;
        break;
    case Velocity:
    case Force:
        WriteVector(console, listing == Velocity ? ball.Velocity() : ball.Force());
        console << ' ';
        WriteRotation(console, listing == Velocity ? ball.Spin() : ball.Moment());
        break;
    case Damping:
        console << std::setw(11) << ball.Damping();
        break;
    case Extra:
        value->Print(console);
        break;
    case Displacement:
        WriteVector(console, ball.Displacement());
        break;
    }
    console << '\n';
}

constexpr int NeighbourStart = 8;
constexpr int NeighbourWidth = 7;
constexpr int NeighbourLineEnd = 80;

} // namespace balllisting

// The listing with the dimension's headers, one for each table keyword in order.
template <class D>
void PrintBallsOf(Command &command, Console &console, const Range *range, const Message *const *headers) {
    using namespace balllisting;
    using List = typename D::BallList;
    const BodyListing choice(command, Keywords, Titles, headers, Information, Extra);
    PaginationScope scope(console);
    const StreamFormat format(console);
    choice.Start(console);
    for (typename D::Ball *ball = List::Instance().Last(); ball != nullptr; ball = List::Previous(ball))
        if (RangeAccepts(range, *ball))
            WriteRow(console, *ball, choice.listing, choice.extra);
}

// PRINT "bc": per ball the range accepts, in the order of PRINT "ball", the ids of its contact partners,
// wrapped before the 80th column.
template <class D> void PrintBallNeighboursOf(Console &console, const Range *range) {
    using namespace balllisting;
    using List = typename D::BallList;
    PaginationScope scope(console);
    console << NeighboursHeader;
    console.SetPageHeader(NeighboursHeader);
    for (typename D::Ball *ball = List::Instance().Last(); ball != nullptr; ball = List::Previous(ball)) {
        if (!RangeAccepts(range, *ball))
            continue;
        console << std::setw(6) << ball->id << "  ";
        int column = NeighbourStart;
        for (typename D::Contact *contact = ball->contacts; contact != nullptr;
             contact = contact->NextAt(ball)) {
            const typename D::Body *other = contact->OtherEnd(ball);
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
