/*
 * Supplies the plane's geometry to the shared jset command, in which joints are lines. The
 * template gets from here the normals, fixed or drawn from the dip, the test whether a line meets
 * a box, and the length and random position of segments.
 */
#include "model2d/contacts/JsetCommand.h"

#include "durv/library/Random.h"
#include "model/contacts/joints/JsetCommandOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/contacts/Contact.h"

#include <cmath>

namespace model2d {

// The sign of the offset along the normal tells a corner's side. For the box (0,0) to (2,2) and
// normal (1,0), a line through (1,1) gives -1 and 1 and crosses; one through (3,0) gives -3 and -1
// and misses.
bool JointCrossesBox(const Vector2D &low, const Vector2D &high, const Vector2D &point,
                     const Vector2D &normal) {
    bool above = false;
    bool below = false;
    for (const double x : {low.x, high.x})
        for (const double y : {low.y, high.y}) {
            const double side = (Vector2D(x, y) - point).Dot(normal);
            above = above || side >= 0.0;
            below = below || side <= 0.0;
        }
    return above && below;
}

} // namespace model2d

// Lines of normal (sin dip, cos dip), unbounded or made of segments along the line about the box
// centre's foot on it.
template <> struct JointGeometry<Dim2> {
    // The dip is in radians; 0 gives (0, 1), the normal of a horizontal line.
    static Vector2D Normal(double dip) { return Vector2D(std::sin(dip), std::cos(dip)); }
    static Vector2D MeanNormal(const JointSetKeys &keys) { return Normal(keys.dip.mean); }
    static Vector2D DrawNormal(const JointSetKeys &keys) { return Normal(keys.Draw(keys.dip)); }
    static bool CrossesBox(const Vector2D &low, const Vector2D &high, const Vector2D &p, const Vector2D &n) {
        return model2d::JointCrossesBox(low, high, p, n);
    }

    struct Pieces {
        Pieces(const JointCut<Vector2D> &cut, const Vector2D &low, const Vector2D &high, double halfDiagonal)
            : reference(2.0 * halfDiagonal), halfDiagonal(halfDiagonal) {
            const Vector2D boxCentre = 0.5 * (low + high);
            centre = boxCentre - (boxCentre - cut.point).Dot(cut.normal) * cut.normal;
            along = Vector2D(cut.normal.y, -cut.normal.x);
        }
        // A segment's length.
        double Size(double halfLength) const { return 2.0 * halfLength; }
        // Maps a draw from 0..1 to -1..1 half diagonals from the foot: 0.75 lands half of
        // halfDiagonal along the line.
        Vector2D Place() const { return centre + (2.0 * UniformRandom() - 1.0) * halfDiagonal * along; }

        double reference;
        double halfDiagonal;
        Vector2D centre;
        Vector2D along;
    };
};

namespace model2d {

void JsetCommand(Command &command, Console &console, const Range *range) {
    JsetCommandOf<Dim2>(command, console, range);
}

} // namespace model2d
