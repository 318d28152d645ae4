/*
 * Supplies the parts of the joint-set command that its template calls, and the geometry of planes
 * in space. The keywords are read into JointSetKeys, checked, and used to draw planes or discs;
 * the marking loop counts the contacts whose id changes, and the count is reported at the end.
 * Nothing is drawn while reading, so the order of the keywords does not matter. The order of the
 * draws does: moving one gives later values different numbers from the random sequence.
 */
#include "model/contacts/joints/JsetCommand.h"

#include "durv/library/Random.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/maths/Plane.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/joints/JointSetGeometry.h"
#include "model/contacts/joints/JsetCommandOf.h"
#include "model/dimension/Dim3.h"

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

// Numbered from 1 in the order of the keyword tables, because ReadJointSetKeys compares
// ChooseFromList's answer with these values. A new keyword needs the same place in both.
enum Keyword { Id = 1, Origin, Number, Dip, Spacing, Radius, AreaRatio, Gauss, DipDirection };

const ModelGeneralMessage NoId("No ID");
const ModelGeneralMessage NoRadius("Radius = 0.0");
const ModelGeneralMessage NoAreaRatio("Area_ratio = 0.0");
const ModelGeneralMessage Modified("jset modified in %1 contacts");

constexpr double Degree = std::numbers::pi / 180.0;

// The plane's table ends before "dd".
const Message *const *Keywords(int axes) {
    // "dd" stands last so that the first eight keywords have the same numbers in both tables. The
    // null ends each list.
    static const Message *const space[] = {&KwId,     &KwOrigin,    &KwNumber, &KwDip,          &KwSpacing,
                                           &KwRadius, &KwAreaRatio, &KwGauss,  &KwDipDirection, nullptr};
    static const Message *const plane[] = {&KwId,     &KwOrigin,    &KwNumber, &KwDip, &KwSpacing,
                                           &KwRadius, &KwAreaRatio, &KwGauss,  nullptr};
    return axes == 3 ? space : plane;
}

// A mean and an optional spread, which is read only when the next word is a number.
JointDeviate ReadDeviate(Command &command, double unit) {
    JointDeviate d;
    d.mean = command.Real() * unit;
    // "dip 30 5" gives a mean of 0.5236 and a spread of 0.0873 radians; "dip 30 gauss" leaves the
    // spread at 0 and the word for the next choice.
    if (command.GetReal(&d.spread) == ReadOk)
        d.spread *= unit;
    else
        d.spread = 0.0;
    return d;
}

} // namespace

double JointSetKeys::Draw(const JointDeviate &d) const {
    // The uniform draw maps 0..1 to -1..1: mean 10, spread 2 and a draw of 0.75 give 11. With
    // gauss the spread only scales the draw, so values can lie beyond mean plus or minus spread. A
    // number is drawn even when the spread is 0.
    return d.mean + d.spread * (gauss ? GaussRandom() : 2.0 * UniformRandom() - 1.0);
}

JointSetKeys ReadJointSetKeys(Command &command, int axes) {
    JointSetKeys keys;
    // A repeated keyword overwrites its earlier value, and one not given keeps the default of
    // JointSetKeys, such as a single joint.
    while (command.HasMore()) {
        switch (command.ChooseFromList(Keywords(axes))) {
        case Id:
            keys.id = command.Int();
            break;
        case Origin:
            if (axes == 3)
                command.Vec3(keys.origin);
            else
                command.Vec2(keys.origin);
            break;
        case Number:
            keys.number = command.Int();
            break;
        case Dip:
            keys.dip = ReadDeviate(command, Degree);
            break;
        case Spacing:
            keys.spacing = ReadDeviate(command, 1.0);
            break;
        case Radius:
            keys.radius = ReadDeviate(command, 1.0);
            break;
        case AreaRatio:
            keys.areaRatio = ReadDeviate(command, 1.0);
            break;
        case Gauss:
            // Holds for every deviate of the set, also those read before this word.
            keys.gauss = true;
            break;
        case DipDirection:
            keys.dipDirection = ReadDeviate(command, Degree);
            break;
        default:
            // The word is no keyword and another process reports it.
            return keys;
        }
    }
    return keys;
}

bool JointSetApplies(const JointSetKeys &keys, Console &console) {
    // 0 is the default, so an explicit id of 0 is refused like a missing one.
    if (keys.id == 0) {
        console.WriteWarningLine(NoId.Text());
        return false;
    }
    // Radius and area ratio must come together. Both at 0 pass and mean unbounded planes. Only the
    // means are tested, not the spreads.
    if (keys.radius.mean == 0.0 && keys.areaRatio.mean != 0.0) {
        console.WriteWarningLine(NoRadius.Text());
        return false;
    }
    if (keys.radius.mean != 0.0 && keys.areaRatio.mean == 0.0) {
        console.WriteWarningLine(NoAreaRatio.Text());
        return false;
    }
    return true;
}

// Runs for every set that passed the checks, so the notifier is called even when no contact
// changed.
void ReportJointSet(Console &console, int32_t changed) {
    console.WriteNoticeLine(FormatMessageArgs(Modified.Text(), IntToString(changed).Text()).Text());
    NotifyJointSetsChanged();
}

// Planes, unbounded or made of discs in the plane's square about the box centre.
template <> struct JointGeometry<Dim3> {
    // Successive planes are spaced along this mean normal, while DrawNormal tilts each plane on
    // its own.
    static Vector3D MeanNormal(const JointSetKeys &keys) {
        return NormalFromDip(keys.dip.mean, keys.dipDirection.mean);
    }
    static Vector3D DrawNormal(const JointSetKeys &keys) {
        // Drawn in its own statement because C++ does not fix the order in which arguments are
        // evaluated; dip must take its random number before the dip direction.
        const double dip = keys.Draw(keys.dip);
        return NormalFromDip(dip, keys.Draw(keys.dipDirection));
    }
    static bool CrossesBox(const Vector3D &low, const Vector3D &high, const Vector3D &p, const Vector3D &n) {
        return PlaneCutsBox(p, n, low, high);
    }

    struct Pieces {
        // The reference is the square of the box diagonal: a half diagonal of 5 gives 100. The
        // square's centre is the box centre moved onto the plane.
        Pieces(const JointCut<Vector3D> &cut, const Vector3D &low, const Vector3D &high, double halfDiagonal)
            : reference(4.0 * halfDiagonal * halfDiagonal),
              centre(ProjectOntoPlane(cut.normal, 0.5 * (low + high), cut.point)),
              axes(PlaneFrame(cut.normal)), halfDiagonal(halfDiagonal) {}
        // Areas are summed without regard to overlap: against a reference of 100, discs of radius
        // 1 add about 0.031 each, so a share of 0.1 takes four.
        double Size(double radius) const { return std::numbers::pi * radius * radius; }
        Vector3D Place() const {
            // Each offset lies between minus and plus halfDiagonal, which makes the square's side
            // the full diagonal. Only the disc's centre is kept inside; its rim may reach past the
            // edge.
            const double u = halfDiagonal * (2.0 * UniformRandom() - 1.0);
            const double v = halfDiagonal * (2.0 * UniformRandom() - 1.0);
            return centre + u * axes.dip + v * axes.strike;
        }

        double reference;
        Vector3D centre;
        PlaneAxes axes;
        double halfDiagonal;
    };
};

void JsetCommand(Command &command, Console &console, const Range *range) {
    JsetCommandOf<Dim3>(command, console, range);
}
