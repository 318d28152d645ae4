/*
 * Supplies the three-dimensional PROPERTY command for balls with its keywords and two constant
 * tables, which tie each keyword to a ball field, an axis, a contact update and a notifier. The
 * shared template joins the tables, shared entries first, and gives their keywords to the reader.
 * The reader's one-based answer, less one, picks the entry that drives the walk over the balls.
 */
#include "model/balls/BallPropertyCommand.h"

#include "model/balls/BallPropertyCommandOf.h"
#include "model/brick/BrickModel.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"

namespace ballproperty {

// The count leaves out balls skipped for being in a clump and, for bending, those whose SetBending
// answers false.
const ModelGeneralMessage ModifiedInBalls("%1 modified in %2 balls");
// Written once after the walk, however many balls were skipped; spin keywords cause it as well as
// velocity ones.
const ModelGeneralMessage ClumpVelocity("Velocity assignment ignored for balls within clumps");

} // namespace ballproperty

namespace {

const ModelCommandKeyword KwXvelocity("xvelocity");
const ModelCommandKeyword KwYvelocity("yvelocity");
const ModelCommandKeyword KwXforce("xforce");
const ModelCommandKeyword KwYforce("yforce");
const ModelCommandKeyword KwRadius("radius");
const ModelCommandKeyword KwDensity("density");
const ModelCommandKeyword KwKn("kn");
const ModelCommandKeyword KwKs("ks");
const ModelCommandKeyword KwFriction("friction");
const ModelCommandKeyword KwShear("shear");
const ModelCommandKeyword KwPoiss("poiss");
const ModelCommandKeyword KwColor("color");
// Sets the same ball field as kn, but its entry leaves existing contacts as they are.
const ModelCommandKeyword KwCbKn("cb_kn");
const ModelCommandKeyword KwCbKs("cb_ks");
const ModelCommandKeyword KwCbondKn("cbond_kn");
const ModelCommandKeyword KwCbondKs("cbond_ks");
const ModelCommandKeyword KwCIndex("c_index");
const ModelCommandKeyword KwDamping("damping");
const ModelCommandKeyword KwXdisplacement("xdisplacement");
const ModelCommandKeyword KwYdisplacement("ydisplacement");
// Has no real field to write: the value is applied to a zero and the result passed to SetBending.
const ModelCommandKeyword KwBending("bending");
const ModelCommandKeyword KwZvelocity("zvelocity");
const ModelCommandKeyword KwZforce("zforce");
const ModelCommandKeyword KwXspin("xspin");
const ModelCommandKeyword KwYspin("yspin");
const ModelCommandKeyword KwZspin("zspin");
const ModelCommandKeyword KwXmoment("xmoment");
const ModelCommandKeyword KwYmoment("ymoment");
const ModelCommandKeyword KwZmoment("zmoment");
const ModelCommandKeyword KwZdisplacement("zdisplacement");

using F = BallField;
using N = BallNotice;

// Position matters, because a match is turned into an entry by index alone. Radius, density, color
// and bending ignore the axis.
const BallPropertyEntry Shared[] = {
    {&KwXvelocity, F::Velocity, 0, false, N::Velocities},
    {&KwYvelocity, F::Velocity, 1, false, N::Velocities},
    {&KwXforce, F::Force, 0, false, N::None},
    {&KwYforce, F::Force, 1, false, N::None},
    {&KwRadius, F::Radius, 0, false, N::Changed},
    {&KwDensity, F::Density, 0, false, N::None},
    {&KwKn, F::Kn, 0, true, N::None},
    {&KwKs, F::Ks, 0, true, N::None},
    {&KwFriction, F::Friction, 0, true, N::None},
    {&KwShear, F::Shear, 0, true, N::None},
    {&KwPoiss, F::Poisson, 0, true, N::None},
    {&KwColor, F::Color, 0, false, N::Changed},
    {&KwCbKn, F::Kn, 0, false, N::None},
    {&KwCbKs, F::Ks, 0, false, N::None},
    {&KwCbondKn, F::Kn, 0, false, N::None},
    {&KwCbondKs, F::Ks, 0, false, N::None},
    {&KwCIndex, F::Color, 0, false, N::Changed},
    {&KwDamping, F::Damping, 0, false, N::None},
    {&KwXdisplacement, F::Displacement, 0, false, N::Displacements},
    {&KwYdisplacement, F::Displacement, 1, false, N::Displacements},
    {&KwBending, F::Bending, 0, false, N::None},
};

// These follow the 21 shared entries, so zvelocity is answered as 22 and read at index 21. Axis 2
// also selects the z component for brick nodes.
const BallPropertyEntry Own[] = {
    {&KwZvelocity, F::Velocity, 2, false, N::Velocities},
    {&KwZforce, F::Force, 2, false, N::None},
    {&KwXspin, F::Spin, 0, false, N::None},
    {&KwYspin, F::Spin, 1, false, N::None},
    {&KwZspin, F::Spin, 2, false, N::None},
    {&KwXmoment, F::Moment, 0, false, N::None},
    {&KwYmoment, F::Moment, 1, false, N::None},
    {&KwZmoment, F::Moment, 2, false, N::None},
    {&KwZdisplacement, F::Displacement, 2, false, N::Displacements},
};

} // namespace

// The span views a static array, so it stays valid after the call.
std::span<const BallPropertyEntry> ballproperty::SharedEntries() { return Shared; }

std::span<const BallPropertyEntry> BallPropertySteps<Dim3>::OwnEntries() { return Own; }

int BallPropertyCommand(Command &command, Console &console, const Range *range) {
    return BallPropertyCommandOf<Dim3>(command, console, range);
}
