// The model's plot items filling their display lists from a large model; the budgets are 50 ms for
// 100,000 balls and 80 ms for 200,000 contacts as lines.

#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelModule.h"
#include "model/space/CellSpace.h"
#include "modelplot/MechModelView.h"
#include "modelplot/balls/BallPlotItem.h"
#include "modelplot/contacts/ContactPlotItem.h"

#include <benchmark/benchmark.h>

namespace {

// Balls of radius 1 on a cubic lattice of the side and spacing: at 1.99 every ball touches its six
// neighbours, at 3 none.
void BuildLattice(int side, double spacing) {
    ModelModule().Reset();
    RegisterDefaultContactModels();
    ModelState &state = ModelState::Instance();
    state.tolerance = 0.25;
    state.maxBalls = side * side * side;
    const double size = side * spacing;
    CellSpace::Instance().RebuildWithin(Vector3D(-5, -5, -5), Vector3D(size + 5, size + 5, size + 5));
    std::uint32_t id = 0;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k)
                new Ball(Vector3D(i * spacing, j * spacing, k * spacing), 1.0, ++id, 0, 0, 1000.0);
}

// 47^3 = 103,823 balls.
void BallDisplayList(benchmark::State &state) {
    BuildLattice(47, 3.0);
    MechModelView view;
    view.CreateSubWindows();
    BallPlotItem item(&view);
    for (auto _ : state) {
        item.BuildDisplayList();
        benchmark::DoNotOptimize(item.OwnList().Count());
    }
    state.SetItemsProcessed(state.iterations() * item.OwnList().Count());
}
BENCHMARK(BallDisplayList)->Unit(benchmark::kMillisecond);

// 41^3 balls touching in 3 x 41^2 x 40 = 201,720 contacts.
void ContactDisplayList(benchmark::State &state) {
    BuildLattice(41, 1.99);
    MechModelView view;
    view.CreateSubWindows();
    ContactPlotItem item(&view);
    for (auto _ : state) {
        item.BuildDisplayList();
        benchmark::DoNotOptimize(item.OwnList().Count());
    }
    state.SetItemsProcessed(state.iterations() * item.OwnList().Count());
    state.counters["contacts"] = double(item.OwnList().Count());
}
BENCHMARK(ContactDisplayList)->Unit(benchmark::kMillisecond);

} // namespace
