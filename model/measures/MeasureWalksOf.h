#pragma once

// The averages of a measurement region over the balls and contacts of a dimension D, written once for
// both programs: porosity, coordination number, a ball's solid part inside, the stress weighted by
// it, the mean motion of the balls inside and the saved fields. A region of D offers Centre(),
// radius, Holds, HoldsStrictly, its values and stamps, its stress and strain-rate tensors (3 × 3 in
// space, 4 entries in the plane) and the statics Content (a ball's volume, a disk's area) and
// Overlap (the lens two of them share). The including file knows D's records and lists.

#include "kernel/file/File.h"
#include "model/bodies/ModelKind.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Calls f on the entries of two arrays of one shape side by side, row by row.
template <class Array, class F> void ForEachEntryPair(Array &a, Array &b, F &&f) {
    if constexpr (std::rank_v<Array> == 0)
        f(a, b);
    else
        for (std::size_t i = 0; i < std::extent_v<Array>; ++i)
            ForEachEntryPair(a[i], b[i], f);
}

template <class D> struct MeasureWalksOf {
    using Ball = typename D::Ball;
    using Body = typename D::Body;
    using Contact = typename D::Contact;
    using Measure = typename D::Measure;
    using Vector = typename D::Vector;
    using Tensor = decltype(Measure::stress);

    // Tensors are saved from this build on.
    static constexpr std::int32_t FirstTensorBuild = 43;

    static std::int32_t CurrentStep() { return ModelState::Instance().stepCount; }

    static const Ball *AsBall(const Body *body) {
        return body != nullptr && body->Kind() == BallKind ? static_cast<const Ball *>(body) : nullptr;
    }

    // The lens of two balls whose centres are closer than the sum of their radii, else 0.
    static double OverlapOf(const Ball &a, const Ball &b) {
        const double d = (a.Position() - b.Position()).Length();
        return d < a.Radius() + b.Radius() ? Measure::Overlap(a.Radius(), b.Radius(), d) : 0.0;
    }

    // The overlap of a contact's two balls when its point lies strictly inside; 0 against a wall.
    static double ContactOverlapInside(const Measure &measure, const Contact &contact) {
        const Ball *a = AsBall(contact.End1());
        const Ball *b = AsBall(contact.End2());
        return a != nullptr && b != nullptr && measure.HoldsStrictly(contact.Point()) ? OverlapOf(*a, *b)
                                                                                      : 0.0;
    }

    static bool InPermanentClump(const Ball &ball) {
        return ball.clump != nullptr && ball.clump->permanent != 0;
    }

    // Two members of one permanent clump have no contact: their overlap counts when the midpoint of
    // their centres lies strictly inside.
    static double PairOverlapInside(const Measure &measure, const Ball &a, const Ball &b) {
        return measure.HoldsStrictly(0.5 * (a.Position() + b.Position())) ? OverlapOf(a, b) : 0.0;
    }

    // The share of the region no ball fills, in 0 .. 1: the balls' parts inside less the overlaps
    // inside; a region inside one ball is all solid, without its neighbours' overlaps.
    static double Porosity(const Measure &measure) {
        const double R = measure.radius;
        double solid = 0.0;
        bool insideBall = false;
        for (const Ball *ball = D::BallList::Instance().First(); ball != nullptr;
             ball = D::BallList::Next(ball)) {
            const double r = ball->Radius();
            if (r <= 0.0)
                continue;
            const double d = (ball->Position() - measure.Centre()).Length();
            if (d + r <= R) {
                solid += Measure::Content(r);
            } else if (d + R < r) {
                solid = Measure::Content(R);
                insideBall = true;
                break;
            } else if (d > 0.0) {
                solid += Measure::Overlap(r, R, d);
            }
        }
        if (!insideBall) {
            D::ContactList::Instance().ForEach(
                [&](const Contact &contact) { solid -= ContactOverlapInside(measure, contact); });
            for (const Ball *a = D::BallList::Instance().First(); a != nullptr; a = D::BallList::Next(a))
                if (InPermanentClump(*a))
                    for (const Ball *b = a->nextInClump; b != nullptr; b = b->nextInClump)
                        solid -= PairOverlapInside(measure, *a, *b);
        }
        const double p = 1.0 - solid / Measure::Content(R);
        return p < 0.0 ? 0.0 : p > 1.0 ? 1.0 : p;
    }

    // Once a step.
    static void ComputePorosity(Measure &measure) {
        if (measure.porosityStamp == CurrentStep())
            return;
        measure.porosity = Porosity(measure);
        measure.porosityStamp = CurrentStep();
    }

    // The contacts with a normal force per ball, over the balls whose centres lie strictly inside.
    static double Coordination(const Measure &measure) {
        std::int32_t balls = 0;
        std::int32_t contacts = 0;
        D::BallList::Instance().ForEach([&](const Ball &ball) {
            if (!measure.HoldsStrictly(ball.Position()))
                return;
            ++balls;
            for (const Contact *c = ball.contacts; c != nullptr; c = c->NextAt(&ball))
                if (c->NormalForce() != 0.0)
                    ++contacts;
        });
        return balls != 0 ? double(contacts) / double(balls) : 0.0;
    }

    // The ball's content less the overlaps with its neighbours that the region holds.
    static double SolidInside(const Measure &measure, const Ball &ball) {
        double content = Measure::Content(ball.Radius());
        for (const Contact *c = ball.contacts; c != nullptr; c = c->NextAt(&ball))
            content -= ContactOverlapInside(measure, *c);
        if (InPermanentClump(ball))
            D::BallList::Instance().ForEach([&](const Ball &other) {
                if (&other != &ball && other.clump == ball.clump)
                    content -= PairOverlapInside(measure, ball, other);
            });
        return content;
    }

    // Once a step: the balls' stresses inside, each weighted by its solid part inside, scaled to the
    // solid share of the region. Needs the porosity of this step.
    static void ComputeStress(Measure &measure) {
        if (measure.stressStamp == CurrentStep())
            return;
        Tensor sum = {};
        double contents = 0.0;
        D::BallList::Instance().ForEach([&](const Ball &ball) {
            if (!measure.Holds(ball.Position()))
                return;
            Tensor sigma;
            ball.Stress(sigma);
            contents += Measure::Content(ball.Radius());
            const double weight = SolidInside(measure, ball);
            ForEachEntryPair(sum, sigma, [weight](double &total, double &value) { total += weight * value; });
        });
        const double factor = contents > 0.0 ? (1.0 - measure.porosity) / contents : 1.0;
        ForEachEntryPair(measure.stress, sum,
                         [factor](double &value, double &total) { value = total * factor; });
        measure.stressStamp = CurrentStep();
    }

    // The number of balls whose centres the region holds, and their mean position and velocity.
    static int MeanMotion(const Measure &measure, Vector &position, Vector &velocity) {
        int n = 0;
        D::BallList::Instance().ForEach([&](const Ball &ball) {
            if (measure.Holds(ball.Position())) {
                ++n;
                position += ball.Position();
                velocity += ball.Velocity();
            }
        });
        if (n > 0) {
            position *= 1.0 / n;
            velocity *= 1.0 / n;
        }
        return n;
    }

    // Centre, radius, the values, id and stamps, then the two tensors entry by entry.
    static void Save(Measure &measure, File &stream) {
        WriteValue(stream, measure.Centre());
        for (double value : {measure.radius, measure.porosity, measure.slidingFraction, measure.coordination})
            stream.WriteF64(value);
        for (std::int32_t value :
             {measure.id, measure.stressStamp, measure.strainRateStamp, measure.porosityStamp})
            stream.WriteI32(value);
        ForEachEntryPair(measure.stress, measure.strainRate, [&stream](double &stress, double &strainRate) {
            stream.WriteF64(stress);
            stream.WriteF64(strainRate);
        });
    }

    // Files of builds before 43 hold no tensors.
    static void Restore(Measure &measure, File &stream) {
        ReadValue(stream, measure.Centre());
        for (double *value :
             {&measure.radius, &measure.porosity, &measure.slidingFraction, &measure.coordination})
            *value = stream.ReadF64();
        for (std::int32_t *value :
             {&measure.id, &measure.stressStamp, &measure.strainRateStamp, &measure.porosityStamp})
            *value = stream.ReadI32();
        if (RestoredFileBuild() < FirstTensorBuild)
            return;
        ForEachEntryPair(measure.stress, measure.strainRate, [&stream](double &stress, double &strainRate) {
            stress = stream.ReadF64();
            strainRate = stream.ReadF64();
        });
    }
};
