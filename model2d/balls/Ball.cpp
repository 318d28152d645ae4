#include "model2d/balls/Ball.h"

#include "kernel/system/ModelSlabPool.h"
#include "model/balls/BallRecord.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model2d/balls/BallList.h"

#include <numbers>

namespace model2d {

namespace {

constexpr int BallCreatedEvent = 4;

ModelSlabPool &BallPool() {
    static ModelSlabPool pool(sizeof(Ball), 128);
    return pool;
}

} // namespace

GeneralBall::GeneralBall(int32_t ballId, bool registered) {
    GeneralBallRecordOf<Dim2>::Start(*this, ballId, registered);
}

void GeneralBall::Save(File &stream) { GeneralBallRecordOf<Dim2>::Save(*this, stream); }

void GeneralBall::Restore(File &stream) { GeneralBallRecordOf<Dim2>::Restore(*this, stream); }

void GeneralBall::CopyFrom(const GeneralBall &source) { GeneralBallRecordOf<Dim2>::CopyFrom(*this, source); }

GeneralBall *GeneralBall::Create(int32_t) { return nullptr; }

bool GeneralBall::Extent(Vector2D &, Vector2D &) const { return false; }

void *Ball::operator new(std::size_t size) { return BallPool().AllocateObject(size); }

void Ball::operator delete(void *block, std::size_t size) { BallPool().FreeObject(block, size); }

Ball::Ball() { BallRecordOf<Dim2>::Start(*this); }

Ball *Ball::BallEmpty() { return new Ball(); }

Ball::Ball(const Vector2D &centre, double r, uint32_t ballId, uint8_t hertzFlag, int32_t periodic, double rho)
    : Ball() {
    periodicFlags = periodic;
    BallRecordOf<Dim2>::Place(*this, centre, r, ballId, hertzFlag, rho);
    Enter();
}

Ball::Ball(const Vector2D &centre, const Ball &source) : Ball() {
    BallRecordOf<Dim2>::PlaceCopy(*this, centre, source);
    Enter();
}

Ball::~Ball() { BallRecordOf<Dim2>::Finish(*this); }

void Ball::Enter() {
    try {
        LowerCellTolerance(radius);
        RunObjectCallback(BallCreatedEvent, this, BallKind);
    } catch (...) {
        // The new-expression frees the block: the list must not keep it.
        BallList::Instance().Remove(this);
        throw;
    }
}

void Ball::Position(Vector3D &out) const {
    out = kind == BallKind ? Vector3D(position.x, position.y, 0.0) : Vector3D();
}

void Ball::SetMassFromDensity() {
    const double thickness = ModelState::Instance().diskThickness;
    if (thickness <= 0.0) {
        mass = scaledMass = SphereVolumeFactor * radius * radius * radius * density;
        inertia = scaledInertia = 0.4 * mass * radius * radius;
    } else {
        mass = scaledMass = radius * radius * density * thickness * std::numbers::pi;
        inertia = scaledInertia = 0.5 * mass * radius * radius;
    }
}

void Ball::FreeBendingPairs() {
    while (bending != nullptr) {
        BendingPair *next = bending->next;
        delete bending;
        bending = next;
    }
}

void Ball::Save(File &stream) { BallRecordOf<Dim2>::Save(*this, stream); }

void Ball::Restore(File &stream) { BallRecordOf<Dim2>::Restore(*this, stream); }

void Ball::Relink() { BallRecordOf<Dim2>::Relink(*this); }

} // namespace model2d
