#include "tests/e2e/ModelListings.h"
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

// The ball store keeps its records in the cell grid's order, or in slabs for a threaded pass, re-sorted
// as balls move, come and go; nothing a run prints or saves may depend on that order.

namespace {

// Balls generated at random places in a closed box and shot at each other, so that they cross cells
// every few steps; between the cycles two layers are deleted and new balls generated into the holes,
// so that freed slots are taken again by balls far from their neighbours in the store. (No callback:
// one would keep the force pass from its tables, which a re-sort must renew.)
const char *const Model =
    "set gravity 0 0 -9.81\n"
    "wall id 1 normal 1 0 0 origin 0 0 0 kn 4000 ks 1142.8 friction 0.5\n"
    "wall id 2 normal -1 0 0 origin 0.024 0 0 kn 4000 ks 1142.8 friction 0.5\n"
    "wall id 3 normal 0 1 0 origin 0 0 0 kn 4000 ks 1142.8 friction 0.5\n"
    "wall id 4 normal 0 -1 0 origin 0 0.024 0 kn 4000 ks 1142.8 friction 0.5\n"
    "wall id 5 normal 0 0 1 origin 0 0 0 kn 4000 ks 1142.8 friction 0.5\n"
    "wall id 6 normal 0 0 -1 origin 0 0 0.02 kn 4000 ks 1142.8 friction 0.5\n"
    "generate x 0 0.024 y 0 0.024 z 0 0.02 radius 0.001 0.001 id 1 600 tries 400000\n"
    "property kn 4000 ks 1142.8 friction 0.5 density 2500 damping 0.05\n"
    "property zvelocity 2 xvelocity 1 range z 0 0.01\n"
    "property zvelocity -2 yvelocity -1 range z 0.01 0.02\n"
    "set dt maximum 5e-6\n"
    "cycle 400\n"
    "delete balls range z 0.004 0.006\n"
    "cycle 400\n"
    "delete balls range z 0.006 0.008\n"
    "generate x 0 0.024 y 0 0.024 z 0.002 0.012 radius 0.0008 0.001 id 1001 1060 tries 400000\n"
    "property kn 4000 ks 1142.8 friction 0.5 density 2500 damping 0.05 zvelocity 0.5 range id 1001 1060\n"
    "cycle 800\n";

// The model on grn3d with its store re-sorted at every step ("every") or never ("never").
ProgramResult RunSorted(const char *when, const char *threads) {
    return RunProgram({.program = GRN3D_STORE_ORDER_PATH,
                       .arguments = {when},
                       .input = std::string(Model) + ModelListings,
                       .environment = {{"OMP_NUM_THREADS", threads}},
                       .timeout = std::chrono::seconds(120)});
}

} // namespace

TEST(BallStoreOrderTest, ARunReSortingTheStoreEveryStepPrintsAndSavesWhatARunNeverReSortingDoes) {
    const ProgramResult never = RunSorted("never", "1");
    ASSERT_EQ(never.exitCode, 0) << never.out;
    EXPECT_FALSE(AnyErrorLine(never.outLines)) << never.out;
    // Worth comparing only when balls went and came, and touched each other.
    EXPECT_TRUE(Contains(never.outLines, "--- 60 balls were generated")) << never.out;
    EXPECT_NE(never.out.find("balls deleted"), std::string::npos);
    EXPECT_NE(never.out.find("default:linear"), std::string::npos);
    const Lines figures = Figures(never.outLines, "Grn3D>set gravity 0 0 -9.81");
    ASSERT_GT(figures.size(), 1500u);
    for (const char *threads : {"1", "3"}) {
        SCOPED_TRACE(threads);
        const ProgramResult every = RunSorted("every", threads);
        ASSERT_EQ(every.exitCode, 0) << every.out;
        EXPECT_EQ(Figures(every.outLines, "Grn3D>set gravity 0 0 -9.81"), figures);
        ExpectSameSavedModels(never, every);
    }
}

namespace {

// Balls of radius 1 mm packed on a lattice 12 wide and 8 high in a box, falling onto its floor: enough
// contacts for the threaded force pass, whose gather blocks put the store in slabs across the box. A
// layer is deleted and more balls generated between the cycles, so that the count moves by more than
// an eighth and the store is put in slabs again, the new balls among the old.
std::string PackedBed() {
    std::string model = "set gravity 0 0 -9.81\n"
                        "wall id 1 normal 1 0 0 origin 0 0 0 kn 4000 ks 1142.8 friction 0.5\n"
                        "wall id 2 normal -1 0 0 origin 0.0288 0 0 kn 4000 ks 1142.8 friction 0.5\n"
                        "wall id 3 normal 0 1 0 origin 0 0 0 kn 4000 ks 1142.8 friction 0.5\n"
                        "wall id 4 normal 0 -1 0 origin 0 0.0288 0 kn 4000 ks 1142.8 friction 0.5\n"
                        "wall id 5 normal 0 0 1 origin 0 0 0 kn 4000 ks 1142.8 friction 0.5\n";
    int id = 0;
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 12; ++j)
            for (int i = 0; i < 12; ++i) {
                const double shift = 1e-5 * ((i * 7 + j * 3 + k * 5) % 11 - 5);
                model += "ball id " + std::to_string(++id) + " x " + std::to_string((i + 0.5) * 0.0024 + shift) +
                         " y " + std::to_string((j + 0.5) * 0.0024 - shift) + " z " +
                         std::to_string((k + 0.5) * 0.0024 + 0.5 * shift) + " radius 0.001 density 2500\n";
            }
    return model + "property kn 4000 ks 1142.8 friction 0.5 damping 0.05\n"
                   "set dt maximum 5e-6\n"
                   "cycle 600\n"
                   "delete balls range z 0.0072 0.0096\n"
                   "generate x 0 0.0288 y 0 0.0288 z 0.02 0.03 radius 0.0008 0.001 id 2001 2300 tries 400000\n"
                   "property kn 4000 ks 1142.8 friction 0.5 density 2500 damping 0.05 range id 2001 2300\n"
                   "cycle 600\n";
}

} // namespace

TEST(BallStoreOrderTest, APackedBedOnThreadsWithItsStoreInSlabsPrintsAndSavesWhatOneThreadDoes) {
    const std::string input = PackedBed() + ModelListings;
    const auto run = [&](std::vector<std::string> arguments, const char *threads) {
        return RunProgram({.program = GRN3D_STORE_ORDER_PATH,
                           .arguments = std::move(arguments),
                           .input = input,
                           .environment = {{"OMP_NUM_THREADS", threads}},
                           .timeout = std::chrono::seconds(120)});
    };
    const ProgramResult one = run({"never"}, "1");
    ASSERT_EQ(one.exitCode, 0) << one.out;
    EXPECT_FALSE(AnyErrorLine(one.outLines)) << one.out;
    EXPECT_TRUE(Contains(one.outLines, "--- 300 balls were generated")) << one.out;
    const Lines figures = Figures(one.outLines, "Grn3D>set gravity 0 0 -9.81");
    ASSERT_GT(figures.size(), 5000u);
    for (const char *threads : {"3", "8"}) {
        SCOPED_TRACE(threads);
        const ProgramResult slabs = run({"slabs"}, threads);
        ASSERT_EQ(slabs.exitCode, 0) << slabs.out;
        EXPECT_EQ(Figures(slabs.outLines, "Grn3D>set gravity 0 0 -9.81"), figures);
        ExpectSameSavedModels(one, slabs);
    }
}
