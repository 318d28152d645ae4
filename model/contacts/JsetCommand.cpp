/*
 * Reads a joint set from the command and gives its id to the ball-to-ball contacts that its planes
 * cut. JsetCommand refuses incomplete input, then MarkJointSet lays the planes out on both sides
 * of the origin with drawn spacing, dip and dip direction. A plane that meets the box round the
 * balls goes to MarkContacts, either whole or as a series of discs from MarkWithDiscs. The draws
 * share one random sequence, so changing their number or order changes the resulting joints.
 */
#include "model/contacts/JsetCommand.h"

#include "durv/library/Random.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/maths/Plane.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/JointSetGeometry.h"

#include <algorithm>
#include <cstdint>
#include <numbers>

namespace {

const ModelCommandKeyword KwId("id");
const ModelCommandKeyword KwOrigin("origin");
const ModelCommandKeyword KwNumber("number");
const ModelCommandKeyword KwDip("dip");
const ModelCommandKeyword KwSpacing("spacing");
const ModelCommandKeyword KwRadius("radius");
const ModelCommandKeyword KwAreaRatio("area_ratio");
const ModelCommandKeyword KwGauss("gauss");
const ModelCommandKeyword KwDipDirection("dd");

const Message *const Keywords[] = {&KwId,     &KwOrigin,    &KwNumber, &KwDip,          &KwSpacing,
                                   &KwRadius, &KwAreaRatio, &KwGauss,  &KwDipDirection, nullptr};
// These values follow the order of Keywords, counted from 1, because ReadJointSet switches on what
// ChooseFromList returns. A new word must take the same place in both.
enum Keyword { Id = 1, Origin, Number, Dip, Spacing, Radius, AreaRatio, Gauss, DipDirection };

const ModelGeneralMessage NoId("No ID");
const ModelGeneralMessage NoRadius("Radius = 0.0");
const ModelGeneralMessage NoAreaRatio("Area_ratio = 0.0");
const ModelGeneralMessage Modified("jset modified in %1 contacts");

constexpr double Degree = std::numbers::pi / 180.0;

// A mean and the spread of the values drawn about it.
struct Deviate {
    double mean = 0.0;
    double spread = 0.0;
};

// The initial values stand for words the user leaves out: one plane, no spread, and id 0, which
// JsetCommand treats as missing. Angles are held in radians.
struct JointSet {
    int32_t id = 0;
    Vector3D origin;
    int32_t number = 1;
    Deviate dip;
    Deviate spacing;
    Deviate radius;
    Deviate areaRatio;
    Deviate dipDirection;
    bool gauss = false;

    double Draw(const Deviate &d) const {
        // Without gauss the uniform number is stretched to run either side of zero: mean 10,
        // spread 2 and a draw of 0.75 give 10 + 2 * 0.5 = 11. A number is drawn even when the
        // spread is 0, so the sequence advances alike.
        return d.mean + d.spread * (gauss ? GaussRandom() : 2.0 * UniformRandom() - 1.0);
    }
};

// A mean and an optional spread, which is read only when the next word is a number.
Deviate ReadDeviate(Command &command, double unit) {
    Deviate d;
    // The unit applies to mean and spread alike: a dip of 30 with spread 5 is kept as about 0.524
    // and 0.087 radians.
    d.mean = command.Real() * unit;
    if (command.GetReal(&d.spread) == ReadOk)
        d.spread *= unit;
    else
        d.spread = 0.0;
    return d;
}

JointSet ReadJointSet(Command &command) {
    JointSet set;
    while (command.HasMore()) {
        switch (command.ChooseFromList(Keywords)) {
        case Id:
            set.id = command.Int();
            break;
        case Origin: {
            double xyz[3];
            command.Vec3(xyz);
            set.origin = Vector3D(xyz[0], xyz[1], xyz[2]);
            break;
        }
        case Number:
            set.number = command.Int();
            break;
        case Dip:
            set.dip = ReadDeviate(command, Degree);
            break;
        case Spacing:
            set.spacing = ReadDeviate(command, 1.0);
            break;
        case Radius:
            set.radius = ReadDeviate(command, 1.0);
            break;
        case AreaRatio:
            set.areaRatio = ReadDeviate(command, 1.0);
            break;
        case Gauss:
            set.gauss = true;
            break;
        case DipDirection:
            set.dipDirection = ReadDeviate(command, Degree);
            break;
        default:
            // The word is no keyword and another process reports it.
            return set;
        }
    }
    return set;
}

// One plane of the family, with the disc being tried when the plane is made of discs.
struct CuttingPlane {
    Vector3D point;
    Vector3D normal;
    bool disc = false;
    Vector3D discCentre;
    double discRadius = 0.0;
};

bool Separates(const Contact &contact, const CuttingPlane &plane) {
    const double s1 = (contact.End1()->position - plane.point).Dot(plane.normal);
    const double s2 = (contact.End2()->position - plane.point).Dot(plane.normal);
    // The signed distances must have opposite signs: 0.3 and -0.2 give -0.06 and pass. A ball
    // centre lying exactly on the plane gives 0 and does not count as cut.
    if (!(s1 * s2 < 0.0))
        return false;
    if (!plane.disc)
        return true;
    // The disc is tested against the contact point dropped onto the plane, not against the point
    // where the line between the centres crosses it.
    const Vector3D onPlane = ProjectOntoPlane(plane.normal, contact.Point(), plane.point);
    return (onPlane - plane.discCentre).Length() <= plane.discRadius;
}

// Marks the contacts the plane (or its present disc) cuts; answers how many changed their id.
int32_t MarkContacts(const CuttingPlane &plane, int32_t id, const Range *range) {
    int32_t changed = 0;
    for (Contact *c = ContactList::Instance().First(); c != nullptr; c = ContactList::Next(c)) {
        // A pair that is merely close, with neither touch nor bond of either sort, takes no id.
        if (!(c->IsTouching() || c->HasBond() || c->GetParallelBond() != nullptr))
            continue;
        if (!RangeContains(range, *c) || c->End1()->Kind() != BallKind || c->End2()->Kind() != BallKind)
            continue;
        if (!Separates(*c, plane))
            continue;
        // A contact cut by several discs or planes of the set counts once, since after the first
        // it already holds the id.
        if (c->Rare().jointSet != id)
            ++changed;
        c->SetJointSet(id);
    }
    return changed;
}

// Discs of drawn radii at uniform places in the plane's square about the box centre, until they
// cover the plane's share of that square; a share of 1 or more marks every separating contact.
int32_t MarkWithDiscs(const JointSet &set, CuttingPlane plane, const Vector3D &low, const Vector3D &high,
                      double halfDiagonal, const Range *range, Console &console) {
    const double share = std::clamp(set.Draw(set.areaRatio), 0.0, 1.0);
    const Vector3D centre = ProjectOntoPlane(plane.normal, 0.5 * (low + high), plane.point);
    const PlaneAxes axes = PlaneFrame(plane.normal);
    // The square has sides of twice the half diagonal, the same span from which u and v are drawn
    // below.
    const double reference = 4.0 * halfDiagonal * halfDiagonal;
    plane.disc = share < 1.0;
    int32_t changed = 0;
    double covered = 0.0;
    bool done = false;
    while (!done) {
        // A small mean radius needs very many discs: the user may stop them.
        if (console.EscPressed())
            throw ESCInterrupt();
        // A draw below zero becomes a disc of no area, which adds nothing to the cover.
        plane.discRadius = std::max(set.Draw(set.radius), 0.0);
        covered += std::numbers::pi * plane.discRadius * plane.discRadius;
        // Areas are summed without regard to overlap. With a half diagonal of 10 the reference is
        // 400, so a share of 0.5 needs 200: discs of radius 5 add 78.5 each and the third ends the
        // loop. A share of 1 ends it after one pass, in which plane.disc is off.
        done = covered / reference >= share || share >= 1.0;
        const double u = halfDiagonal * (2.0 * UniformRandom() - 1.0);
        const double v = halfDiagonal * (2.0 * UniformRandom() - 1.0);
        plane.discCentre = centre + u * axes.dip + v * axes.strike;
        changed += MarkContacts(plane, set.id, range);
    }
    return changed;
}

int32_t MarkJointSet(const JointSet &set, const Range *range, Console &console) {
    const Vector3D mean = NormalFromDip(set.dip.mean, set.dipDirection.mean);
    Vector3D low;
    Vector3D high;
    BallsExtent<Dim3>(low, high);
    // Without balls there is no box for a plane to cut (and no contact to mark).
    const bool noBalls = BallList::Instance().First() == nullptr;
    const double halfDiagonal = 0.5 * (high - low).Length();
    const bool finite = set.radius.mean > 0.0;
    double positive = 0.0;
    double negative = 0.0;
    int32_t changed = 0;
    for (int32_t i = 1; i <= set.number; ++i) {
        double offset = 0.0;
        if (i >= 2) {
            const double d = set.Draw(set.spacing);
            // Even planes go to the positive side and odd ones to the negative, each side adding
            // up its own spacings. A fixed spacing of 2 gives offsets 0, 2, -2, 4, -4.
            offset = i % 2 == 0 ? (positive += d) : (negative -= d);
        }
        CuttingPlane plane;
        // Planes are spaced along the mean normal, while each one's own normal is drawn separately
        // below.
        plane.point = set.origin + offset * mean;
        // The dip is drawn in its own statement because C++ leaves the order of evaluating
        // arguments open, and two draws in one call could swap.
        const double dip = set.Draw(set.dip);
        plane.normal = NormalFromDip(dip, set.Draw(set.dipDirection));
        // The test comes after the draws, so a plane that misses the box still uses up its random
        // numbers.
        if (noBalls || !PlaneCutsBox(plane.point, plane.normal, low, high))
            continue;
        changed += finite ? MarkWithDiscs(set, plane, low, high, halfDiagonal, range, console)
                          : MarkContacts(plane, set.id, range);
    }
    return changed;
}

} // namespace

void JsetCommand(Command &command, Console &console, const Range *range) {
    const JointSet set = ReadJointSet(command);
    if (set.id == 0) {
        console.WriteWarningLine(NoId.Text());
        return;
    }
    // Radius and area ratio must be given together: both make discs, and neither means whole
    // planes.
    if (set.radius.mean == 0.0 && set.areaRatio.mean != 0.0) {
        console.WriteWarningLine(NoRadius.Text());
        return;
    }
    if (set.radius.mean != 0.0 && set.areaRatio.mean == 0.0) {
        console.WriteWarningLine(NoAreaRatio.Text());
        return;
    }
    const int32_t changed = MarkJointSet(set, range, console);
    console.WriteNoticeLine(FormatMessageArgs(Modified.Text(), IntToString(changed).Text()).Text());
    NotifyJointSetsChanged();
}
