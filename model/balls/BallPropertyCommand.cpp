#include "model/balls/BallPropertyCommand.h"

#include "durv/ranges/Range.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickModel.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/module/ValueModifier.h"
#include "model/space/CellSpace.h"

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
const ModelCommandKeyword KwCbKn("cb_kn");
const ModelCommandKeyword KwCbKs("cb_ks");
const ModelCommandKeyword KwCbondKn("cbond_kn");
const ModelCommandKeyword KwCbondKs("cbond_ks");
const ModelCommandKeyword KwCIndex("c_index");
const ModelCommandKeyword KwDamping("damping");
const ModelCommandKeyword KwXdisplacement("xdisplacement");
const ModelCommandKeyword KwYdisplacement("ydisplacement");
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

const ModelGeneralMessage ModifiedInBalls("%1 modified in %2 balls");
const ModelGeneralMessage ClumpVelocity("Velocity assignment ignored for balls within clumps");

enum BallProperty {
    Xvelocity = 1,
    Yvelocity,
    Xforce,
    Yforce,
    Radius,
    Density,
    Kn,
    Ks,
    Friction,
    Shear,
    Poiss,
    Color,
    CbKn,
    CbKs,
    CbondKn,
    CbondKs,
    CIndex,
    Damping,
    Xdisplacement,
    Ydisplacement,
    Bending,
    Zvelocity,
    Zforce,
    Xspin,
    Yspin,
    Zspin,
    Xmoment,
    Ymoment,
    Zmoment,
    Zdisplacement,
};

const Message *const Keywords[] = {
    &KwXvelocity, &KwYvelocity,     &KwXforce, &KwYforce,  &KwRadius,        &KwDensity,       &KwKn,
    &KwKs,        &KwFriction,      &KwShear,  &KwPoiss,   &KwColor,         &KwCbKn,          &KwCbKs,
    &KwCbondKn,   &KwCbondKs,       &KwCIndex, &KwDamping, &KwXdisplacement, &KwYdisplacement, &KwBending,
    &KwZvelocity, &KwZforce,        &KwXspin,  &KwYspin,   &KwZspin,         &KwXmoment,       &KwYmoment,
    &KwZmoment,   &KwZdisplacement, nullptr};

bool IsMotionKeyword(int property) {
    switch (property) {
    case Xvelocity:
    case Yvelocity:
    case Zvelocity:
    case Xspin:
    case Yspin:
    case Zspin:
        return true;
    default:
        return false;
    }
}

// The real field a keyword sets, or null for those with their own handling.
double *RealField(Ball &ball, int property) {
    switch (property) {
    case Xvelocity:
        return &ball.velocity.x;
    case Yvelocity:
        return &ball.velocity.y;
    case Zvelocity:
        return &ball.velocity.z;
    case Xforce:
        return &ball.appliedForce.x;
    case Yforce:
        return &ball.appliedForce.y;
    case Zforce:
        return &ball.appliedForce.z;
    case Kn:
    case CbKn:
    case CbondKn:
        return &ball.kn;
    case Ks:
    case CbKs:
    case CbondKs:
        return &ball.ks;
    case Friction:
        return &ball.friction;
    case Shear:
        return &ball.MakeRare().shearModulus;
    case Poiss:
        return &ball.MakeRare().poisson;
    case Damping:
        return &ball.damping;
    case Xdisplacement:
        return &ball.displacement.x;
    case Ydisplacement:
        return &ball.displacement.y;
    case Zdisplacement:
        return &ball.displacement.z;
    case Xspin:
        return &ball.spin.x;
    case Yspin:
        return &ball.spin.y;
    case Zspin:
        return &ball.spin.z;
    case Xmoment:
        return &ball.appliedMoment.x;
    case Ymoment:
        return &ball.appliedMoment.y;
    case Zmoment:
        return &ball.appliedMoment.z;
    default:
        return nullptr;
    }
}

// The ball's contacts take the new material at once.
bool UpdatesContacts(int property) {
    return property == Kn || property == Ks || property == Friction || property == Shear || property == Poiss;
}

void SetRadius(Ball &ball, const ValueModifier &value) {
    if (ball.Kind() != BallKind)
        return;
    double radius = ball.radius;
    value.Apply(radius, ball.position);
    RefuseUnboundedBall(ball.position, radius);
    ball.UnmapFromCells();
    ball.radius = radius;
    ball.SetMassFromDensity();
    if (ball.MapToCells())
        CellSpace::Instance().RemapAll();
    ball.DetectContacts();
}

void Apply(Ball &ball, int property, const ValueModifier &value) {
    if (double *field = RealField(ball, property)) {
        value.Apply(*field, ball.position);
        if (UpdatesContacts(property))
            UpdateContactProperties(ball);
        return;
    }
    switch (property) {
    case Radius:
        SetRadius(ball, value);
        break;
    case Density:
        value.Apply(ball.density, ball.position);
        ball.SetMassFromDensity();
        break;
    case Color:
    case CIndex:
        value.ApplyToByte(ball.color, ball.position);
        break;
    default:
        break;
    }
}

// The node field the keyword sets in brick cells: 0 to 2 the velocity, 3 to 5 the displacement, -1
// none.
int32_t NodeComponent(int property) {
    switch (property) {
    case Xvelocity:
        return 0;
    case Yvelocity:
        return 1;
    case Zvelocity:
        return 2;
    case Xdisplacement:
        return 3;
    case Ydisplacement:
        return 4;
    case Zdisplacement:
        return 5;
    default:
        return -1;
    }
}

void FireNotifier(int property) {
    switch (property) {
    case Xvelocity:
    case Yvelocity:
    case Zvelocity:
        NotifyBallVelocities();
        break;
    case Radius:
    case Color:
    case CIndex:
        NotifyBallsChanged();
        break;
    case Xdisplacement:
    case Ydisplacement:
    case Zdisplacement:
        NotifyBallDisplacements();
        break;
    default:
        break;
    }
}

} // namespace

int BallPropertyCommand(Command &command, Console &console, const Range *range) {
    int property = 0;
    if (const int code = command.MatchKeywordList(Keywords, &property))
        return code;
    ValueModifier value;
    value.Parse(command);
    int32_t count = 0;
    bool refused = false;
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        if (range != nullptr && !range->Contains(ball->position, ball))
            continue;
        if (IsMotionKeyword(property) && ball->clump != nullptr) {
            refused = true;
            continue;
        }
        if (property == Bending) {
            double a = 0.0;
            value.Apply(a, ball->position);
            if (ball->SetBending(a))
                ++count;
            continue;
        }
        ++count;
        Apply(*ball, property, value);
    }
    const String number = IntToString(count);
    console.WriteNoticeLine(
        FormatMessageArgs(ModifiedInBalls.Text(), Keywords[property - 1]->Text(), number.Text()).Text());
    if (refused)
        console.WriteWarningLine(ClumpVelocity.Text());
    if (BrickModel *bricks = ModelState::Instance().brickModel)
        bricks->SetNodeProperty(NodeComponent(property), value, range);
    FireNotifier(property);
    return ReadOk;
}
