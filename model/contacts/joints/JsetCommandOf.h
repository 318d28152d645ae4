#pragma once

#include "kernel/console/Console.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/BallList.h"
#include "model/bodies/ModelKind.h"

#include <algorithm>
#include <cstdint>

class Command;
class Range;

// JSET written once for both programs: the keywords and their checks, and the marking of the contacts
// that the joints of a set cut. What differs by dimension is the joint's geometry (JointGeometry, one
// specialisation each): planes and discs in space, lines and segments in the plane.

// A mean and the spread of the values drawn about it.
struct JointDeviate {
    double mean = 0.0;
    double spread = 0.0;
};

// The keywords of a joint set; the origin holds as many components as the dimension has axes.
struct JointSetKeys {
    int32_t id = 0;
    double origin[3] = {0.0, 0.0, 0.0};
    int32_t number = 1;
    JointDeviate dip;
    JointDeviate spacing;
    JointDeviate radius;
    JointDeviate areaRatio;
    JointDeviate dipDirection;
    bool gauss = false;

    // A value drawn about the mean: Gaussian or uniform within the spread.
    double Draw(const JointDeviate &d) const;
};

// Reads the keywords to the end of the line (or to a word that is none, which another process then
// reports); "dd" is a keyword in space only (axes 3).
JointSetKeys ReadJointSetKeys(Command &command, int axes);
// The warnings "No ID", "Radius = 0.0" and "Area_ratio = 0.0"; false when the set marks nothing.
bool JointSetApplies(const JointSetKeys &keys, Console &console);
// The notice of the contacts whose id changed, and the joint-set notifier.
void ReportJointSet(Console &console, int32_t changed);

// The geometry of a dimension's joints: the set's mean normal and a joint's drawn one, whether the
// joint crosses the box of the balls, and the pieces of a finite joint (their size, the reference size
// and their drawn places).
template <class D> struct JointGeometry;

// One joint of the set: the line or plane, and the segment or disc being tried when the joint is
// finite.
template <class V> struct JointCut {
    V point;
    V normal;
    bool bounded = false;
    V centre;
    double radius = 0.0;

    // Whether the joint cuts the contact of balls at c1 and c2 at the contact point.
    bool Separates(const V &c1, const V &c2, const V &contactPoint) const {
        const double s1 = (c1 - point).Dot(normal);
        const double s2 = (c2 - point).Dot(normal);
        if (!(s1 * s2 < 0.0))
            return false;
        if (!bounded)
            return true;
        const V onJoint = contactPoint - (contactPoint - point).Dot(normal) * normal;
        return (onJoint - centre).Length() <= radius;
    }
};

// Marks the touching, bonded or bond-carrying ball-ball contacts in the range that the joint cuts;
// answers how many changed their id. HasParallelBond and RangeContains are the dimension's.
template <class D>
int32_t MarkJointContacts(const JointCut<typename D::Vector> &cut, int32_t id, const Range *range) {
    using List = typename D::ContactList;
    int32_t changed = 0;
    for (typename D::Contact *c = List::Instance().First(); c != nullptr; c = List::Next(c)) {
        if (!(c->IsTouching() || c->HasBond() || HasParallelBond(*c)))
            continue;
        if (!RangeContains(range, *c) || c->End1()->Kind() != BallKind || c->End2()->Kind() != BallKind)
            continue;
        if (!cut.Separates(c->End1()->Position(), c->End2()->Position(), c->Point()))
            continue;
        if (c->Rare().jointSet != id)
            ++changed;
        c->SetJointSet(id);
    }
    return changed;
}

// A finite joint: pieces (segments or discs) of drawn sizes at uniform places about the box centre,
// until their size over the reference (the box diagonal, or its square) reaches the joint's share; a
// share of 1 or more marks every contact the unbounded joint cuts.
template <class D>
int32_t MarkJointPieces(const JointSetKeys &keys, JointCut<typename D::Vector> cut,
                        const typename D::Vector &low, const typename D::Vector &high, double halfDiagonal,
                        const Range *range, Console &console) {
    const double share = std::clamp(keys.Draw(keys.areaRatio), 0.0, 1.0);
    const typename JointGeometry<D>::Pieces pieces(cut, low, high, halfDiagonal);
    cut.bounded = share < 1.0;
    int32_t changed = 0;
    double covered = 0.0;
    bool done = false;
    while (!done) {
        // A small mean size needs very many pieces: the user may stop them.
        if (console.EscPressed())
            throw ESCInterrupt();
        cut.radius = std::max(keys.Draw(keys.radius), 0.0);
        covered += pieces.Size(cut.radius);
        done = covered / pieces.reference >= share || share >= 1.0;
        cut.centre = pieces.Place();
        changed += MarkJointContacts<D>(cut, keys.id, range);
    }
    return changed;
}

// Joint i sits at offset 0 (i = 1), then alternately a drawn spacing further on the positive (even i)
// and the negative side (odd i) of the origin along the set's mean normal.
template <class D> int32_t MarkJointSet(const JointSetKeys &keys, const Range *range, Console &console) {
    using Vector = typename D::Vector;
    using Geometry = JointGeometry<D>;
    Vector origin;
    for (int a = 0; a < D::Axes; ++a)
        origin.Component(a) = keys.origin[a];
    const Vector mean = Geometry::MeanNormal(keys);
    Vector low;
    Vector high;
    BallsExtent<D>(low, high);
    // Without balls there is no box for a joint to cut (and no contact to mark).
    const bool noBalls = D::BallList::Instance().First() == nullptr;
    const double halfDiagonal = 0.5 * (high - low).Length();
    const bool finite = keys.radius.mean > 0.0;
    double positive = 0.0;
    double negative = 0.0;
    int32_t changed = 0;
    for (int32_t i = 1; i <= keys.number; ++i) {
        double offset = 0.0;
        if (i >= 2) {
            const double d = keys.Draw(keys.spacing);
            offset = i % 2 == 0 ? (positive += d) : (negative -= d);
        }
        JointCut<Vector> cut;
        cut.point = origin + offset * mean;
        cut.normal = Geometry::DrawNormal(keys);
        if (noBalls || !Geometry::CrossesBox(low, high, cut.point, cut.normal))
            continue;
        changed += finite ? MarkJointPieces<D>(keys, cut, low, high, halfDiagonal, range, console)
                          : MarkJointContacts<D>(cut, keys.id, range);
    }
    return changed;
}

template <class D> void JsetCommandOf(Command &command, Console &console, const Range *range) {
    const JointSetKeys keys = ReadJointSetKeys(command, D::Axes);
    if (JointSetApplies(keys, console))
        ReportJointSet(console, MarkJointSet<D>(keys, range, console));
}
