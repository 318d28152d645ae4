// The model's plot items filling their display lists from a large model; the budget is 50 ms for
// 100,000 balls.

#include "model/balls/Ball.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelModule.h"
#include "model/space/CellSpace.h"
#include "modelplot/MechModelView.h"
#include "modelplot/balls/BallPlotItem.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Side = 47; // 47^3 = 103,823 balls

// Balls of radius 1 on a cubic lattice of spacing 3: no contacts.
void BuildLattice() {
    ModelModule().Reset();
    ModelState &state = ModelState::Instance();
    state.tolerance = 0.25;
    state.maxBalls = Side * Side * Side;
    const double size = Side * 3.0;
    CellSpace::Instance().RebuildWithin(Vector3D(-5, -5, -5), Vector3D(size + 5, size + 5, size + 5));
    std::uint32_t id = 0;
    for (int i = 0; i < Side; ++i)
        for (int j = 0; j < Side; ++j)
            for (int k = 0; k < Side; ++k)
                new Ball(Vector3D(i * 3.0, j * 3.0, k * 3.0), 1.0, ++id, 0, 0, 1000.0);
}

void BallDisplayList(benchmark::State &state) {
    BuildLattice();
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

} // namespace
