// The balls' hot passes on 100,000 balls: the law of motion without contacts, the ball-ball force
// pass of a packed lattice (about 300,000 contacts) and a full re-map of the cell space.

#include "bench/CountedAllocations.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/contacts/contactmodels/ContactModelUse.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model/cycle/ModelState.h"
#include "model/hotpath/BallMotion.h"
#include "model/module/ModelModule.h"
#include "model/space/CellSpace.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Side = 46; // 46^3 = 97,336 balls

// A cubic lattice of balls of radius 1 at the spacing; at 1.99 every ball overlaps its six
// neighbours.
void BuildLattice(double spacing) {
    ModelModule().Reset();
    RegisterDefaultContactModels();
    ModelState &state = ModelState::Instance();
    state.tolerance = 0.25;
    const double size = Side * spacing;
    state.maxBalls = Side * Side * Side;
    // The box reaches 5 beyond the lattice on each side. At spacing 1.99 it ends at 46 x 1.99 + 5
    // = 96.54, while the last centre is at 45 x 1.99 = 89.55, so whole balls of radius 1 fit
    // inside.
    CellSpace::Instance().RebuildWithin(Vector3D(-5, -5, -5), Vector3D(size + 5, size + 5, size + 5));
    uint32_t id = 0;
    for (int i = 0; i < Side; ++i)
        for (int j = 0; j < Side; ++j)
            for (int k = 0; k < Side; ++k) {
                // The pointer is used only for the settings below; the timed passes take no ball
                // argument and find the balls through the model. Ids start at 1.
                Ball *ball =
                    new Ball(Vector3D(i * spacing, j * spacing, k * spacing), 1.0, ++id, 0, 0, 1000.0);
                ball->kn = ball->ks = 1e6;
                ball->Damping() = 0.0;
            }
    state.timestep = 1e-7;
    state.stiffnessDue = 1;
}

// At spacing 3, balls of radius 1 have a gap of 1 between them, so no contact forces come into the
// pass.
void LawOfMotion(benchmark::State &state) {
    BuildLattice(3.0);
    ModelState::Instance().gravity = Vector3D(0, 0, -10);
    // Read after the lattice is built, so its allocations are left out; the counter is the total
    // over all iterations.
    const long before = allocations.load();
    for (auto _ : state) {
        double sum = 0.0;
        int32_t count = 0;
        BallsLawOfMotion(sum, count);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Side * Side * Side);
    state.counters["allocations"] = double(allocations.load() - before);
}

// Neighbours overlap by 2 - 1.99 = 0.01, and the lattice has 3 x 46^2 x 45 = 285,660 such pairs.
// Diagonal neighbours, 2.81 apart, do not touch.
void ForcePass(benchmark::State &state) {
    BuildLattice(1.99);
    state.counters["contacts"] = ContactList::Instance().Count();
    const long before = allocations.load();
    for (auto _ : state) {
        // Cleared before every pass, so that stiffness sums do not build up from one iteration to
        // the next.
        ResetBallStiffnessSums();
        ContactForcePass();
    }
    state.SetItemsProcessed(state.iterations() * ContactList::Instance().Count());
    state.counters["allocations"] = double(allocations.load() - before);
}

// Nothing moves the balls between calls, so each re-map starts from the same positions.
void RemapAll(benchmark::State &state) {
    BuildLattice(1.99);
    for (auto _ : state)
        CellSpace::Instance().RemapAll();
    state.SetItemsProcessed(state.iterations() * Side * Side * Side);
}

} // namespace

BENCHMARK(LawOfMotion)->Unit(benchmark::kMillisecond);
BENCHMARK(ForcePass)->Unit(benchmark::kMillisecond);
BENCHMARK(RemapAll)->Unit(benchmark::kMillisecond)->Iterations(3);
