#pragma once

#include "kernel/commands/ObjectIds.h"
#include "kernel/file/File.h"
#include "model/bodies/BodyRecord.h"
#include "model/bodies/ModelKind.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/module/SavedIndex.h"
#include "model/module/VectorFile.h"
#include "model/thermal/BallThermal.h"
#include "model/thermal/ThermalModel.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// The records of the general ball and of the ball (D::GeneralBall, D::Ball) for either dimension:
// their construction, their copies, and their saved fields in the same order under the same version
// gates (V the file's version times 100, B its build). The fixities are the spin flags (three in three
// dimensions, one in two), then one velocity flag an axis.

inline void WriteFlags(File &stream, uint8_t flag) { stream.WriteU8(flag); }
template <std::size_t N> void WriteFlags(File &stream, const uint8_t (&flags)[N]) {
    for (uint8_t flag : flags)
        stream.WriteU8(flag);
}
inline void ReadFlags(File &stream, uint8_t &flag) { flag = stream.ReadU8(); }
template <std::size_t N> void ReadFlags(File &stream, uint8_t (&flags)[N]) {
    for (uint8_t &flag : flags)
        flag = stream.ReadU8();
}
inline void CopyFlags(uint8_t &to, uint8_t from) { to = from; }
template <std::size_t N> void CopyFlags(uint8_t (&to)[N], const uint8_t (&from)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        to[i] = from[i];
}

// The volume of the sphere of radius 1, 4 pi / 3.
constexpr double SphereVolumeFactor = 4.1887902047863905;

inline bool ExtraForceSaved(int v, int b) { return v > 300 && b >= 183; }
inline bool BallThermalSaved(int b) { return b >= 140; }
inline bool PeriodicSaved(int v, int b) { return v > 300 && b > 158; }
inline bool ImageInfoSaved(int v, int b) { return v > 300 && b > 168; }
inline bool ForceScaleSaved(int v, int b) { return (v == 300 && b > 158) || (v > 300 && b > 160); }
inline bool BendingSaved(int v, int b) { return v > 300 && b >= 219; }

// A new ball lowers the cell tolerance to its share of the ball's radius (so the tolerance is that
// share of the smallest radius made since the model state was reset).
inline void LowerCellTolerance(double radius) {
    ModelState &state = ModelState::Instance();
    const double candidate = radius * state.toleranceFactor;
    if (state.tolerance == 0.0 || candidate < state.tolerance)
        state.tolerance = candidate;
}

template <class D> struct GeneralBallRecordOf {
    using GeneralBall = typename D::GeneralBall;

    // A general ball with an id joins the general-ball list; one built with the registration flag is
    // the prototype of its type.
    static void Start(GeneralBall &ball, int32_t id, bool registered) {
        ball.SetKind(GeneralBallKind);
        ball.Damping() = ModelState::Instance().localDamping;
        if (registered)
            D::GeneralBallRegistry::Add(ball);
        if (id != 0) {
            ball.id = id;
            D::GeneralBallList::Instance().Append(&ball);
        }
    }

    template <class B> static void Save(B &ball, File &stream) {
        BodyRecordOf<D>::Save(ball, stream);
        WriteValue(stream, std::as_const(ball).AppliedForce());
        for (double value : {ball.ScaledMass(), ball.Mass(), ball.ScaledInertia(), ball.Inertia(),
                             ball.density, ball.Damping()})
            stream.WriteF64(value);
        WriteValue(stream, std::as_const(ball).AppliedMoment());
        WriteFlags(stream, ball.SpinFixed());
        WriteFlags(stream, ball.VelocityFixed());
        WriteValue(stream, std::as_const(ball).ExtraForce());
    }

    template <class B> static void Restore(B &ball, File &stream) {
        BodyRecordOf<D>::Restore(ball, stream);
        ReadLoad(stream, [&]() -> decltype(auto) { return ball.AppliedForce(); });
        for (double *field : {&ball.ScaledMass(), &ball.Mass(), &ball.ScaledInertia(), &ball.Inertia(),
                              &ball.density, &ball.Damping()})
            *field = stream.ReadF64();
        ReadLoad(stream, [&]() -> decltype(auto) { return ball.AppliedMoment(); });
        ReadFlags(stream, ball.SpinFixed());
        ReadFlags(stream, ball.VelocityFixed());
        if (ExtraForceSaved(RestoredFileVersion(), RestoredFileBuild()))
            ReadLoad(stream, [&]() -> decltype(auto) { return ball.ExtraForce(); });
    }

    // A load read into a ball as made: one of +0 bits is what the ball holds already, and taking the
    // field to write would make the block of loads that few balls need.
    template <class Field> static void ReadLoad(File &stream, const Field &field) {
        std::remove_cvref_t<decltype(field())> value{};
        ReadValue(stream, value);
        const decltype(value) zero{};
        if (std::memcmp(&value, &zero, sizeof value) != 0)
            field() = value;
    }

    // The body's copied fields, the masses, density, damping and the fixities; not the applied force
    // and moment nor the extra force.
    template <class B> static void CopyFrom(B &to, const B &from) {
        BodyRecordOf<D>::Copy(to, from);
        to.ScaledMass() = from.ScaledMass();
        to.Mass() = from.Mass();
        to.ScaledInertia() = from.ScaledInertia();
        to.Inertia() = from.Inertia();
        to.density = from.density;
        to.Damping() = from.Damping();
        CopyFlags(to.SpinFixed(), from.SpinFixed());
        CopyFlags(to.VelocityFixed(), from.VelocityFixed());
    }
};

template <class D> struct BallRecordOf {
    using Ball = typename D::Ball;
    using BendingPair = typename D::BendingPair;
    using Contact = typename D::Contact;
    using Vector = typename D::Vector;

    // An empty ball: kind 100, its extras sized for balls, a thermal record when the
    // thermal model exists.
    static void Start(Ball &ball) {
        ball.SetKind(BallKind);
        ball.ResizeExtras(D::BallList::Instance().extraCount);
        if (CurrentThermalModel() != nullptr)
            ball.thermal = new BallThermal();
    }

    // A new ball of the model at its dimension's place in the ball list, with its masses.
    static void Place(Ball &ball, const Vector &centre, double radius, uint32_t id, uint8_t hertz,
                      double density) {
        typename D::BallList &list = D::BallList::Instance();
        list.Add(&ball);
        RaiseHighestId(list.highestId, id);
        ball.Position() = centre;
        ball.id = static_cast<int32_t>(id);
        ball.Radius() = radius;
        ball.hertz = hertz;
        ball.density = density;
        ball.SetMassFromDensity();
    }

    // A copy of the source at another centre, in the ball list: it keeps the source's id (the largest
    // id is not touched) and its reservoir's values, and belongs to no group.
    static void PlaceCopy(Ball &ball, const Vector &centre, const Ball &source) {
        GeneralBallRecordOf<D>::CopyFrom(ball, source);
        ball.Radius() = source.Radius();
        if (ball.thermal != nullptr && source.thermal != nullptr)
            *ball.thermal = *source.thermal;
        D::BallList::Instance().Add(&ball);
        ball.Position() = centre;
        ball.SetKind(BallKind);
        if (ball.Rare().group != nullptr)
            ball.MakeRare().group = nullptr;
    }

    // The ball's own blocks freed before it goes.
    static void Finish(Ball &ball) {
        ball.FreeBendingPairs();
        delete ball.thermal;
    }

    static void Save(Ball &ball, File &stream) {
        GeneralBallRecordOf<D>::Save(ball, stream);
        stream.WriteI32(ball.nextInClump != nullptr ? ball.nextInClump->Index() : 0);
        stream.WriteI32(D::ClumpIndex(ball.clump));
        stream.WriteF64(ball.Radius());
        stream.WriteU8(ball.clumpMark);
        stream.WriteU8(ball.thermal != nullptr ? 1 : 0);
        if (ball.thermal != nullptr)
            ball.thermal->Save(stream);
        stream.WriteI32(ball.periodicFlags);
        stream.WriteI32(ball.images != nullptr ? ball.images->Index() : 0);
        stream.WriteI32(ball.imageInfo);
        stream.WriteF64(ball.ForceScale());
        int32_t pairs = 0;
        for (const BendingPair *pair = ball.bending; pair != nullptr; pair = pair->next)
            ++pairs;
        stream.WriteI32(pairs);
        for (const BendingPair *pair = ball.bending; pair != nullptr; pair = pair->next) {
            stream.WriteI32(D::ContactIndex(pair->first));
            stream.WriteI32(D::ContactIndex(pair->second));
            stream.WriteF64(pair->force);
            stream.WriteF64(pair->stiffness);
        }
    }

    // The links stay saved indices until the relink. Each bending pair read goes to the front of the
    // ball's list, so the order reverses at each restore.
    static void Restore(Ball &ball, File &stream) {
        const int v = RestoredFileVersion();
        const int b = RestoredFileBuild();
        GeneralBallRecordOf<D>::Restore(ball, stream);
        ball.nextInClump = IndexAsPointer<Ball>(stream.ReadI32());
        ball.clump = IndexAsPointer<typename D::Clump>(stream.ReadI32());
        ball.Radius() = stream.ReadF64();
        ball.clumpMark = stream.ReadU8();
        if (BallThermalSaved(b) && stream.ReadU8() == 1) {
            if (ball.thermal == nullptr)
                ball.thermal = new BallThermal();
            ball.thermal->Restore(stream);
        } else {
            delete ball.thermal;
            ball.thermal = nullptr;
        }
        if (PeriodicSaved(v, b)) {
            ball.periodicFlags = stream.ReadI32();
            ball.images = IndexAsPointer<Ball>(stream.ReadI32());
        }
        if (ImageInfoSaved(v, b))
            ball.imageInfo = stream.ReadI32();
        ball.ForceScale() = ForceScaleSaved(v, b) ? stream.ReadF64() : 0.0;
        if (BendingSaved(v, b)) {
            ball.FreeBendingPairs();
            const int32_t pairs = stream.ReadI32();
            for (int32_t i = 0; i < pairs; ++i) {
                BendingPair *pair = new BendingPair();
                pair->next = ball.bending;
                ball.bending = pair;
                pair->first = IndexAsPointer<Contact>(stream.ReadI32());
                pair->second = IndexAsPointer<Contact>(stream.ReadI32());
                pair->force = stream.ReadF64();
                pair->stiffness = stream.ReadF64();
            }
        }
    }

    static void Relink(Ball &ball) {
        BodyRecordOf<D>::Relink(ball);
        const int v = RestoredFileVersion();
        const int b = RestoredFileBuild();
        typename D::BallList &list = D::BallList::Instance();
        ball.nextInClump = static_cast<Ball *>(list.At(PointerAsIndex(ball.nextInClump)));
        ball.clump = D::ClumpAt(PointerAsIndex(ball.clump));
        if (PeriodicSaved(v, b))
            ball.images = static_cast<Ball *>(list.At(PointerAsIndex(ball.images)));
        if (BendingSaved(v, b)) {
            for (BendingPair *pair = ball.bending; pair != nullptr; pair = pair->next) {
                pair->first = D::ContactAt(PointerAsIndex(pair->first));
                pair->second = D::ContactAt(PointerAsIndex(pair->second));
            }
        }
    }
};
