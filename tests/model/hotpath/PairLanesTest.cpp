#include "model/hotpath/lanes/PairLanes.h"
#include "model/balls/Ball.h"
#include "model/contacts/BallBallLaw.h"
#include "model/contacts/Contact.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model/hotpath/lanes/PairBatch.h"
#include "tests/model/ModelFixture.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Equal bit for bit, so that a NaN or a -0 that differs is seen.
bool SameBits(const void *a, const void *b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

// Every field the law sets, of the contacts and of the balls, and the friction energy.
struct Results {
    std::vector<std::array<double, 11>> contacts;
    std::vector<std::array<double, 13>> balls;
    double frictionEnergy = 0.0;
};

// Chains of five balls, four touching pairs each, the second ball of a pair the first of the next, so
// that a ball takes the terms of two pairs in order. Each pair draws its motion, its last forces,
// its damping mode (0, 1 or another), the no-tension clamp, and a friction that lets it stick or slip.
class PairLanesTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        RegisterDefaultContactModels();
        state.timestep = 1e-4;
        state.stiffnessDue = 1;
        state.energyOn = 1;
    }

    double Draw(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }
    Vector3D DrawVector(double size) {
        return Vector3D(Draw(-size, size), Draw(-size, size), Draw(-size, size));
    }

    void MakeChain(uint32_t length = 5) {
        balls.clear();
        contacts.clear();
        startSums.clear();
        Vector3D centre = DrawVector(1.0);
        for (uint32_t k = 0; k < length; ++k) {
            const double radius = Draw(0.5, 1.5);
            if (k > 0) {
                const Vector3D direction = Vector3D::Unit(DrawVector(1.0));
                const double gap = balls.back()->Radius() + radius - Draw(0.0, 0.05);
                centre = centre + gap * direction;
            }
            Ball *ball = LoneBall(centre, radius, static_cast<uint32_t>(balls.size() + 1));
            ball->Velocity() = DrawVector(2.0);
            ball->Spin() = DrawVector(3.0);
            // Fixed axes take no force scale; any value but 1 leaves the axis free.
            for (uint8_t &fixed : ball->VelocityFixed())
                fixed = static_cast<uint8_t>(random() % 4 == 0 ? 1 : random() % 8 == 0 ? 2 : 0);
            balls.push_back(ball);
        }
        for (std::size_t k = 0; k + 1 < balls.size(); ++k) {
            Contact *c = Contact::Link(*balls[k], *balls[k + 1]);
            c->Announce();
            c->SetKn(Draw(1e4, 1e6));
            c->SetKs(Draw(1e4, 1e6));
            c->SetFriction(random() % 3 == 0 ? 0.0 : Draw(0.01, 2.0));
            c->SetDampingMode(static_cast<int32_t>(random() % 3));
            c->SetNormalNoTension(static_cast<uint8_t>(random() % 2));
            c->SetNormalDampingCoeff(random() % 4 == 0 ? 0.0 : Draw(0.0, 1e3));
            c->SetShearDampingCoeff(random() % 4 == 0 ? 0.0 : Draw(0.0, 1e3));
            c->Normal() = Vector3D::Unit(DrawVector(1.0));
            c->ShearForce() = DrawVector(1e3);
            contacts.push_back(c);
        }
    }

    // The pair's first contact fields and the balls' sums, as each run starts.
    void Reset() {
        for (std::size_t k = 0; k < balls.size(); ++k) {
            Ball *ball = balls[k];
            ball->Force() = ball->Moment() = ball->StiffnessSum() = ball->RotStiffnessSum() = Vector3D();
            if (k < startSums.size())
                ball->Force() = ball->Moment() = startSums[k];
        }
        for (Ball *ball : balls)
            ball->ForceScale() = 0.0;
        for (std::size_t k = 0; k < contacts.size(); ++k) {
            contacts[k]->Normal() = startNormals[k];
            contacts[k]->ShearForce() = startShears[k];
            contacts[k]->NormalForce() = contacts[k]->FrictionWork() = 0.0;
        }
        state.frictionEnergy = 0.0;
    }

    void KeepStart() {
        startNormals.clear();
        startShears.clear();
        for (const Contact *c : contacts) {
            startNormals.push_back(c->Normal());
            startShears.push_back(c->ShearForce());
        }
    }

    Results Read() const {
        Results r;
        for (const Contact *c : contacts)
            r.contacts.push_back({c->Normal().x, c->Normal().y, c->Normal().z, c->Point().x, c->Point().y,
                                  c->Point().z, c->ShearForce().x, c->ShearForce().y, c->ShearForce().z,
                                  c->NormalForce(), c->FrictionWork()});
        for (const Ball *b : balls)
            r.balls.push_back({b->Force().x, b->Force().y, b->Force().z, b->Moment().x, b->Moment().y,
                               b->Moment().z, b->StiffnessSum().x, b->StiffnessSum().y, b->StiffnessSum().z,
                               b->RotStiffnessSum().x, b->RotStiffnessSum().y, b->RotStiffnessSum().z,
                               b->ForceScale()});
        r.frictionEnergy = state.frictionEnergy;
        return r;
    }

    Results OnePairAtATime() {
        Reset();
        for (Contact *c : contacts)
            static_cast<Ball *>(c->End2())->ForceDisplacement(*c);
        return Read();
    }

    // With a first batch of some pairs, the rest in a second, run by run; seen gets each pair's force on T.
    // The pairs whose bits are set in waits run their one-pair law through the contact as a law waiting
    // in the batch (at once when the batch cannot keep it, as the pass runs it).
    Results InLanes(std::size_t first = PairLanes::Width, std::vector<Vector3D> *seen = nullptr,
                    void (*run)(PairLanes &) = RunPairLanes, unsigned waits = 0) {
        Reset();
        PairBatch batch;
        const bool onlyForces = PlainPairsTakeOnlyForces(state);
        const auto take = [&](int lane) {
            if (seen != nullptr)
                seen->push_back(batch.Outcome(lane).force);
            batch.Take(lane, onlyForces, state);
        };
        const auto law = [](Contact &c, std::size_t, double, double) {
            static_cast<Ball *>(c.End2())->ForceDisplacement(c);
        };
        for (std::size_t k = 0; k < contacts.size(); ++k) {
            if (k == first)
                batch.Flush(state.timestep, take, law, run);
            Contact &c = *contacts[k];
            if (((waits >> k) & 1) != 0) {
                if (!batch.Wait(c, k, 0.0, 0.0)) {
                    batch.Flush(state.timestep, take, law, run);
                    law(c, k, 0.0, 0.0);
                }
                continue;
            }
            Ball &a = static_cast<Ball &>(*c.End1());
            Ball &t = static_cast<Ball &>(*c.End2());
            const Vector3D d = t.Position() - a.Position();
            EXPECT_TRUE(LinearPlainPair(c, state));
            batch.Add(PairBall::Of(a), PairBall::Of(t), c.State(), c.Properties(), d.Dot(d), k);
        }
        batch.Flush(state.timestep, take, law, run);
        return Read();
    }

    void ExpectSame(const Results &lanes, const Results &one, int chain) {
        for (std::size_t k = 0; k < one.contacts.size(); ++k)
            EXPECT_TRUE(SameBits(lanes.contacts[k].data(), one.contacts[k].data(), sizeof one.contacts[k]))
                << "chain " << chain << " contact " << k << " mode " << contacts[k]->DampingMode();
        for (std::size_t k = 0; k < one.balls.size(); ++k)
            EXPECT_TRUE(SameBits(lanes.balls[k].data(), one.balls[k].data(), sizeof one.balls[k]))
                << "chain " << chain << " ball " << k;
        EXPECT_TRUE(SameBits(&lanes.frictionEnergy, &one.frictionEnergy, sizeof one.frictionEnergy));
    }

    ModelState &state = ModelState::Instance();
    std::mt19937_64 random{20261215};
    std::vector<Ball *> balls;
    std::vector<Contact *> contacts;
    std::vector<Vector3D> startNormals;
    std::vector<Vector3D> startShears;
    std::vector<Vector3D> startSums; // the balls' force and moment as a run starts, 0 when not given
};

// The lanes' widths this processor runs.
std::vector<void (*)(PairLanes &)> LaneWidths() {
    std::vector<void (*)(PairLanes &)> widths{RunPairLanesSse2};
    if (ProcessorHasAvx2())
        widths.push_back(RunPairLanesAvx2);
    return widths;
}

} // namespace

// Both widths, in full batches and partial ones (whose lanes left over must write nothing of the pairs'),
// and both ways the balls take the lanes' results: with the friction work and stiffness sums, and the
// forces alone.
TEST_F(PairLanesTest, LanesGiveTheBitsOfTheOnePairLaw) {
    for (const auto run : LaneWidths()) {
        for (const uint8_t rare : {1, 0}) {
            state.stiffnessDue = state.energyOn = rare;
            ASSERT_EQ(PlainPairsTakeOnlyForces(state), rare == 0);
            for (int chain = 0; chain < 200; ++chain) {
                MakeChain();
                KeepStart();
                ExpectSame(InLanes(static_cast<std::size_t>(1 + chain % 4), nullptr, run), OnePairAtATime(),
                           chain);
                if (HasFailure())
                    return;
            }
        }
    }
}

// Laws run through their contacts that wait in the batch run at their turns: each ball adds the terms of
// the pairs before and after such a law in list order (its force and moment start away from 0, so that
// another order would round otherwise, as would the friction energy). Laws at the start of a chain (run
// at once), between pairs, after the last pair, and more than a batch keeps, in both widths and both ways
// of taking.
TEST_F(PairLanesTest, LawsWaitingInABatchRunAtTheirTurns) {
    struct Case {
        uint32_t balls;
        unsigned waits;
    };
    const Case cases[] = {{5, 0b0001}, {5, 0b0010}, {5, 0b1000}, {5, 0b0110}, {5, 0b1010}, {12, 0b01111111110}};
    for (const auto run : LaneWidths()) {
        for (const uint8_t rare : {1, 0}) {
            state.stiffnessDue = state.energyOn = rare;
            for (const Case &c : cases) {
                for (int chain = 0; chain < 20; ++chain) {
                    MakeChain(c.balls);
                    for (std::size_t k = 0; k < balls.size(); ++k)
                        startSums.push_back(DrawVector(1e3));
                    KeepStart();
                    ExpectSame(InLanes(contacts.size(), nullptr, run, c.waits), OnePairAtATime(), chain);
                    if (HasFailure())
                        return;
                }
            }
        }
    }
}

// A force component of -0 (a pair pulled apart along y, slipping in mode 1, its force along x the sum of
// two -0), with the balls of the batch's first two pairs sharing a ball fixed along x and z.
TEST_F(PairLanesTest, AMinusZeroForceAndFixedAxesOfASharedBallGiveTheSameBits) {
    for (const uint8_t rare : {1, 0}) {
        state.stiffnessDue = state.energyOn = rare;
        MakeChain();
        for (std::size_t k = 0; k < balls.size(); ++k) {
            balls[k]->Position() = Vector3D(0.25, 1.9 * static_cast<double>(k), -0.5);
            balls[k]->Radius() = 1.0;
            balls[k]->Velocity() = Vector3D(0.0, 5.0 * static_cast<double>(k), 0.0);
            balls[k]->Spin() = Vector3D();
            for (int axis = 0; axis < 3; ++axis)
                balls[k]->VelocityFixed()[axis] = k == 1 && axis != 1 ? 1 : 0;
        }
        Contact &c = *contacts[0];
        c.SetDampingMode(1);
        c.SetNormalNoTension(0);
        c.SetNormalDampingCoeff(1e6);
        c.SetFriction(0.5);
        c.Normal() = Vector3D(0.0, 1.0, 0.0);
        c.ShearForce() = Vector3D(0.0, 0.0, 10.0);
        KeepStart();
        std::vector<Vector3D> forces;
        const Results lanes = InLanes(PairLanes::Width, &forces);
        ASSERT_FALSE(forces.empty());
        EXPECT_TRUE(std::signbit(forces[0].x) && forces[0].x == 0.0) << forces[0].x;
        ExpectSame(lanes, OnePairAtATime(), rare);
    }
}

TEST_F(PairLanesTest, DegenerateMotionsGiveTheSameBits) {
    MakeChain();
    // Mid-step centres that coincide (a normal of length 0), a NaN velocity, a shear of 0 with no friction.
    const double h = 0.5 * state.timestep;
    Ball &a = *balls[0];
    Ball &t = *balls[1];
    a.Velocity() = Vector3D();
    t.Velocity() = (1.0 / h) * (t.Position() - a.Position());
    balls[2]->Velocity().y = std::numeric_limits<double>::quiet_NaN();
    contacts[3]->ShearForce() = Vector3D();
    contacts[3]->SetFriction(0.0);
    balls[3]->Velocity() = balls[4]->Velocity() = balls[3]->Spin() = balls[4]->Spin() = Vector3D();
    KeepStart();
    ExpectSame(InLanes(), OnePairAtATime(), 0);
}

TEST_F(PairLanesTest, TwoAndFourLanesGiveTheSameBits) {
    if (!ProcessorHasAvx2())
        GTEST_SKIP() << "no AVX2 here";
    for (int chain = 0; chain < 100; ++chain) {
        MakeChain();
        PairLanes sse2;
        for (int lane = 0; lane < PairLanes::Width; ++lane) {
            Contact &c = *contacts[static_cast<std::size_t>(lane)];
            sse2.a[lane] = c.End1()->HotRecord();
            sse2.t[lane] = c.End2()->HotRecord();
            sse2.state[lane] = &c.State();
            sse2.properties[lane] = &c.Properties();
            const Vector3D d = sse2.t[lane]->position - sse2.a[lane]->position;
            sse2.squared[lane] = d.Dot(d);
        }
        sse2.timestep = state.timestep;
        PairLanes avx2 = sse2;
        // Both widths start from the same state records, which each sets.
        const auto records = [&] {
            std::array<StateRecord, PairLanes::Width> kept;
            for (int lane = 0; lane < PairLanes::Width; ++lane)
                kept[lane] = *sse2.state[lane];
            return kept;
        };
        const std::array<StateRecord, PairLanes::Width> start = records();
        RunPairLanesSse2(sse2);
        const std::array<StateRecord, PairLanes::Width> bySse2 = records();
        for (int lane = 0; lane < PairLanes::Width; ++lane)
            *sse2.state[lane] = start[lane];
        RunPairLanesAvx2(avx2);
        ASSERT_TRUE(SameBits(&sse2.force, &avx2.force,
                             reinterpret_cast<const char *>(&sse2.shearVelocity + 1) -
                                 reinterpret_cast<const char *>(&sse2.force)))
            << "chain " << chain;
        const std::array<StateRecord, PairLanes::Width> byAvx2 = records();
        for (int lane = 0; lane < PairLanes::Width; ++lane)
            ASSERT_TRUE(SameBits(&bySse2[lane], &byAvx2[lane], offsetof(StateRecord, point) + sizeof(Vector3D)))
                << "chain " << chain << " lane " << lane;
    }
}
