/*
 * Drives the fluid model through text command lines and direct calls, then checks its fields, its
 * cells, its notices and its error texts. A model line gives region and counts, the first boundary
 * or step allocates the cells with a ghost layer around them, and set-up then derives centres and
 * kinematic viscosity before solving. FluidGridReady and FluidSetupDone record this progress
 * outside the model object, so a Restore into a local Fluid3D changes them as well. The later
 * tests fill a small walled grid with distinct values and call the boundary routines directly.
 * Save and restore are checked against byte streams, including one written field by field in an
 * older layout.
 */
#include "tests/fluid/FluidFixture.h"

#include "fluid/FluidCommand.h"
#include "fluid/FluidModel3D.h"
#include "fluid/FluidModelOf.h"
#include "kernel/commands/ConfigFlags.h"
#include "model/module/ModelServices.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/CommandLine.h"
#include "tests/model/IntrinsicCall.h"
#include "tests/model/ModelFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

class FluidModelTest : public FluidFixture {};

TEST_F(FluidModelTest, NewModelHasTheDefaultSettingsAndFreshCells) {
    EXPECT_EQ(Run("model 0 4 0 2 0 2 size 4 2 2"), "--- New Fluid object is created\n");
    Fluid3D &fluid = Model();
    EXPECT_EQ(fluid.velocityRelax, 0.5);
    EXPECT_EQ(fluid.pressureRelax, 0.8);
    EXPECT_EQ(fluid.idOffset, 10000);
    EXPECT_EQ(fluid.iterationLimit, 5000);
    EXPECT_EQ(fluid.crit, 1e-6);
    EXPECT_EQ(fluid.temperatureRelax, 0.8);
    EXPECT_EQ(fluid.interval, 100);
    EXPECT_EQ(fluid.porosityRelax, 1.0);
    EXPECT_EQ(fluid.fixedStep, 0);
    EXPECT_EQ(fluid.longestAxis, 1);
    EXPECT_TRUE(fluid.cells.empty()) << "nothing is allocated before a boundary or a step";
    // Allocation alone raises FluidGridReady; set-up is a separate stage with its own flag.
    fluid.AllocateGrid();
    EXPECT_TRUE(FluidGridReady);
    // Counts 4, 2, 2 with a ghost cell at both ends give 6 x 4 x 4 = 96 cells. x runs fastest,
    // then y, then z: 1 + 6 * (2 + 4 * 3) = 85.
    EXPECT_EQ(fluid.CellIndex(1, 2, 3), 85);
    EXPECT_EQ(fluid.cells.size(), 96u);
    // The line buffers hold one entry for each cell along the axis with the highest count, ghosts
    // included: 4 + 2 = 6.
    EXPECT_EQ(fluid.lineA.size(), 6u);
    EXPECT_EQ(fluid.lineD.size(), 6u);
    // The cell size is the region length over the count: (4 - 0) / 4 = 1.
    EXPECT_EQ(fluid.size[0], 1.0);
    const Cell3D &fresh = fluid.cells[85];
    EXPECT_EQ(fresh.type, FluidCellFluid);
    EXPECT_EQ(fresh.porosity + fresh.oldPorosity + fresh.newPorosity, 3.0);
    EXPECT_EQ(fresh.velocity, Vector3D());
    EXPECT_EQ(fresh.pressure, 0.0);

    // Cell (0, 3, 1) lies on the x-lower and y-upper ghost layers at once, so i - 1 and j + 1 both
    // leave the grid. Those neighbours must be null, because a plain index sum would land on an
    // unrelated cell.
    fluid.SetCursor(0, 3, 1);
    EXPECT_EQ(fluid.cursor[0], &CellAt(0, 3, 1));
    EXPECT_EQ(fluid.cursor[1], &CellAt(1, 3, 1));
    EXPECT_EQ(fluid.cursor[2], nullptr) << "west of the ghost layer";
    EXPECT_EQ(fluid.cursor[3], nullptr) << "north of the ghost layer";
    EXPECT_EQ(fluid.cursor[7], &CellAt(1, 2, 1)) << "(i + 1, j - 1)";
    EXPECT_EQ(fluid.cursor[9], &CellAt(0, 3, 2)) << "top";
    EXPECT_EQ(fluid.cursor[18], &CellAt(0, 2, 0)) << "(j - 1, k - 1)";
}

TEST_F(FluidModelTest, TheGridNeedsCountsAndARegion) {
    // The first line has no model at all and the second a zero count in y. The last two have valid
    // counts but a region of no length in x and an inverted one in z. The boundary word is what
    // triggers the allocation, so that is where the refusal appears.
    const std::pair<const char *, const char *> cases[] = {
        {"boundary slipwall xl", "cell size is not properly specified"},
        {"model 0 1 0 1 0 1 size 2 0 2 boundary slipwall xl", "cell size is not properly specified"},
        {"model 1 1 0 1 0 1 size 2 2 2 boundary slipwall xl", "model dimension is not properly specified"},
        {"model 0 1 0 1 0 -1 size 2 2 2 boundary slipwall xl", "model dimension is not properly specified"},
    };
    for (const auto &[line, error] : cases) {
        EXPECT_EQ(ErrorOf([&] { Run(line); }), error) << line;
        EXPECT_TRUE(Model().cells.empty());
        EXPECT_FALSE(FluidGridReady);
    }
}

// The set-up marks itself done only once it has passed: a refused one runs again at the next step.
TEST_F(FluidModelTest, SetUpRunsAgainAfterARefusal) {
    // The region starts at x = 1, not 0, so the centres checked below also prove that the lower
    // bound is added.
    Run("model 1 5 0 2 0 2 size 4 2 2");
    FakeTerminal terminal;
    Console console(&terminal);
    int key = 0;
    ModelState::Instance().time = 2.5;
    // The step runs set-up first, and set-up refuses a density of zero before the done flag is
    // raised.
    EXPECT_EQ(ErrorOf([&] { Model().Step(console, key); }), "fluid density zero");
    EXPECT_FALSE(FluidSetupDone);
    Run("property density 1000 viscosity 2e-3");
    // Set-up now passes and the solve that follows fails, as no face has been typed. The error
    // therefore comes from a later stage and leaves FluidSetupDone raised.
    EXPECT_EQ(ErrorOf([&] { Model().Step(console, key); }), "boundary condition x_lower not specified")
        << "set up, then solving at once with a step of 0";
    EXPECT_TRUE(FluidSetupDone);
    // A centre is lower + (index - 0.5) * size: in x, 1 + 0.5 * 1 = 1.5. The ghost at index 0 gets
    // 1 - 0.5 = 0.5, half a cell outside the region.
    EXPECT_EQ(CellAt(1, 1, 1).centre, Vector3D(1.5, 0.5, 0.5));
    EXPECT_EQ(CellAt(0, 3, 2).centre, Vector3D(0.5, 2.5, 1.5)) << "ghost cells too";
    // Viscosity over density: 2e-3 / 1000 = 2e-6.
    EXPECT_DOUBLE_EQ(Model().properties.kinematicViscosity, 2e-6);
    // Set-up takes the fluid's clock from the model time, here 2.5, so a fluid added late does not
    // start from 0.
    EXPECT_EQ(Model().fluidTime, 2.5);
}

// A new region or new counts give the grid up (its faces are typed again); the same values keep it.
TEST_F(FluidModelTest, ANewRegionGivesTheGridUp) {
    Fluid3D &fluid = SmallGrid();
    Run("boundary slipwall xl");
    // Same region and counts as the small grid, so the typed face must survive.
    Run("model 0 4 0 2 0 2 size 4 2 2");
    EXPECT_EQ(CellAt(0, 1, 1).type, FluidCellSlipWall);
    Run("model 0 4 0 2 0 2 size 2 4 2");
    EXPECT_TRUE(fluid.cells.empty());
    EXPECT_FALSE(FluidGridReady);
    // The longest axis is numbered from 1 and follows the region length, not the counts: y is now
    // 4 long.
    EXPECT_EQ(fluid.longestAxis, 2);
    // The reference taken before the change still serves: the model object stays and only its
    // cells are replaced. Row j = 5 is the upper y ghost of the new count 4; the old grid ended at
    // j = 3.
    Run("boundary nonslipwall at 2 5 3");
    EXPECT_EQ(fluid.cells.size(), 4u * 6u * 4u);
    EXPECT_EQ(CellAt(2, 5, 3).type, FluidCellNonSlipWall);
    // The slip wall set on the old grid is gone, so faces have to be typed again after such a
    // change.
    EXPECT_EQ(CellAt(0, 1, 1).type, FluidCellFluid);
}

TEST_F(FluidModelTest, SettingsAndProperties) {
    Run("set tdel 0.01 iteration 40 crit 1e-5 v_relax 0.3 visterm on");
    Fluid3D &fluid = Model();
    EXPECT_EQ(fluid.tdel, 0.01);
    // A number after tdel also switches to a fixed step. The word auto, used below, clears the
    // switch but keeps the last value as the current step.
    EXPECT_EQ(fluid.fixedStep, 1);
    EXPECT_EQ(fluid.iterationLimit, 40);
    EXPECT_EQ(fluid.crit, 1e-5);
    EXPECT_EQ(fluid.velocityRelax, 0.3);
    EXPECT_EQ(fluid.viscousTerm, 1);
    Run("set interval 50 tdel auto buoterm on");
    EXPECT_EQ(fluid.fixedStep, 0);
    EXPECT_EQ(fluid.tdel, 0.01);
    EXPECT_EQ(fluid.interval, 50);
    EXPECT_EQ(fluid.buoyancyTerm, 1);
    // The solver runs neither the temperature nor the SIMPLER stage: both stay off, the viscous term
    // as it was.
    EXPECT_EQ(ErrorOf([&] { Run("set thermal on"); }), "not available");
    EXPECT_EQ(ErrorOf([&] { Run("set simpler on"); }), "not available");
    EXPECT_EQ(fluid.thermal + fluid.simpler, 0);
    EXPECT_EQ(fluid.viscousTerm, 1);
    Run("set simpler off thermal off");
    Run("property density 998 viscosity 1e-3 thermal_conductivity 0.6 specific_heat 4186");
    EXPECT_EQ(fluid.properties.density, 998);
    EXPECT_EQ(fluid.properties.viscosity, 1e-3);
    EXPECT_EQ(fluid.properties.thermalConductivity, 0.6);
    EXPECT_EQ(fluid.properties.specificHeat, 4186);
    // Properties are read to the end of the line, so a second keyword is refused there. Density 5
    // was stored before the bad word was reached: a refused property line is not rolled back.
    EXPECT_EQ(ErrorOf([&] { Run("property density 5 set crit 1"); }), "Unrecognized parameter 4 (set)");
    EXPECT_EQ(fluid.properties.density, 5);
    EXPECT_EQ(ErrorOf([&] { Run("model 0 1 0 1 0 1 width 2 2 2"); }), "Unrecognized parameter 8 (width)");
}

// A negative count would be saved in a file that no restore accepts: it is refused and the model kept.
TEST_F(FluidModelTest, ANegativeCountIsRefusedAndTheModelKept) {
    Fluid3D &fluid = SmallGrid();
    // The new upper x bound, 1, comes before the bad count on the line, yet the old 4 is still in
    // place afterwards. The model line must be read and checked in full before any of it is
    // applied, unlike a property line.
    EXPECT_EQ(ErrorOf([&] { Run("model 0 1 0 1 0 1 size 2 -1 2"); }), "Bad conversion parameter 10 (-1)");
    EXPECT_EQ(fluid.count[1], 2);
    EXPECT_EQ(fluid.upper.Component(0), 4);
    EXPECT_FALSE(fluid.cells.empty());
}

// Faces cover their whole ghost layer, edges included, and a later face overwrites an edge; a
// pressure without a number is 0.
TEST_F(FluidModelTest, FacesCoverTheirGhostLayer) {
    SmallGrid();
    // The faces are applied in the order written. On the x-lower layer the z-upper wall wins over
    // the y-lower pressure, which wins over the velocity, as the expected type below spells out.
    // Faces give no notice.
    EXPECT_EQ(Run("boundary velocity 0.1 0 0 xl pressure yl slipwall zu"), "");
    for (int32_t j = 0; j <= 3; ++j)
        for (int32_t k = 0; k <= 3; ++k) {
            const Cell3D &ghost = CellAt(0, j, k);
            const int32_t expected = k == 3   ? FluidCellSlipWall
                                     : j == 0 ? FluidCellPressure
                                              : FluidCellVelocity;
            EXPECT_EQ(ghost.type, expected) << j << " " << k;
            // Overwriting an edge changes its type but leaves the boundary velocity stored
            // earlier, so this holds for the whole layer, whatever the final type.
            EXPECT_EQ(ghost.boundaryVelocity, Vector3D(0.1, 0, 0));
        }
    EXPECT_EQ(CellAt(5, 0, 2).type, FluidCellPressure);
    EXPECT_EQ(CellAt(1, 1, 1).type, FluidCellFluid);
    // Nonactive is refused for a whole face but accepted for a listed interior cell.
    EXPECT_EQ(ErrorOf([&] { Run("boundary nonactive xu"); }), "non-active should not be set on boundary");
    EXPECT_EQ(CellAt(5, 1, 1).type, FluidCellFluid);
    Run("boundary nonactive at 2 1 1");
    EXPECT_EQ(CellAt(2, 1, 1).type, FluidCellNonactive);
}

// A list of cells names the last one in its notice; a cell beyond the ghost layer is refused at its
// first bad index with the cells before it kept; an empty list says nothing.
TEST_F(FluidModelTest, CellListsAreCheckedAndReported) {
    SmallGrid();
    // Two cells are typed and only the last is named. Indices run from 0 to count + 1, so 5 3 3 is
    // the far corner of the ghost layer.
    EXPECT_EQ(Run("boundary velocity 1.5 -2 1e-7 at 0 1 1 5 3 3"),
              "--- fluid velocity 1.5 -2 1e-07 is set at [5 3 3] cells\n");
    EXPECT_EQ(CellAt(0, 1, 1).boundaryVelocity, Vector3D(1.5, -2, 1e-7));
    EXPECT_EQ(CellAt(5, 3, 3).type, FluidCellVelocity);
    // The notice rounds to six significant digits, while the cell keeps the full value.
    EXPECT_EQ(Run("boundary pressure 12345678 at 1 1 0"),
              "--- pressure 1.23457e+07 is set at [1 1 0] cells\n");
    EXPECT_EQ(CellAt(1, 1, 0).pressure, 12345678);
    // In the second triple, 2 is a valid i but j = 4 exceeds the highest index 3. The error names
    // that word by its position, and cell (1, 1, 1), typed before it, stays typed.
    EXPECT_EQ(ErrorOf([&] { Run("boundary slipwall at 1 1 1 2 4 1"); }), "Unrecognized parameter 8 (4)");
    EXPECT_EQ(CellAt(1, 1, 1).type, FluidCellSlipWall);
    EXPECT_EQ(ErrorOf([&] { Run("boundary slipwall at 1 1 -1"); }), "Unrecognized parameter 6 (-1)");
    EXPECT_EQ(ErrorOf([&] { Run("boundary slipwall at 1 x 1"); }), "Bad conversion parameter 5 (x)");
    EXPECT_EQ(Run("boundary velocity 1 2 3 at"), "");
    EXPECT_EQ(Run("boundary pressure"), "");
}

TEST_F(FluidModelTest, ResetKeepsTheObjectAndDropsTheGrid) {
    SmallGrid();
    EXPECT_EQ(ErrorOf([&] { Run("set crit 1e-3 reset"); }), "Unrecognized parameter 4 (reset)")
        << "set reads to the end of the line";
    EXPECT_EQ(Model().crit, 1e-3);
    // Unlike set, reset lets the line go on, so a model can be cleared and described anew in one
    // command. The tolerance is back at its default.
    Run("reset model 0 1 0 1 0 1 size 3 3 3");
    EXPECT_EQ(Model().crit, 1e-6);
    EXPECT_EQ(Model().count[2], 3);
    EXPECT_TRUE(Model().cells.empty());
    EXPECT_FALSE(FluidGridReady);
    EXPECT_EQ(ErrorOf([&] { Run(""); }), "Missing parameter 1");
}

// 273 bytes of model and 396 a cell.
TEST_F(FluidModelTest, SaveRestoreSaveIsByteIdentical) {
    Fluid3D &fluid = SmallGrid();
    Run("boundary velocity 0.1 0.2 0.3 xl pressure 7 xu");
    Run("set tdel 0.5 visterm on");
    // Each cell gets values derived from its storage index, so a swapped, shifted or skipped field
    // shows up after the restore.
    int n = 0;
    for (Cell3D &cell : fluid.cells) {
        cell.centre = Vector3D(n, n + 0.5, -n);
        cell.velocity = Vector3D(0.25 * n, 1, 2);
        cell.ballDiameter[2] = n;
        cell.newPorosity = 0.5;
        cell.ballSpin[1] = Vector3D(3, n, 4);
        cell.reservedVector1 = Vector3D(9, 9, n);
        ++n;
    }
    fluid.maxResidual = 0.125;
    // Reserved fields are filled too: they take up room in the block and have to come back
    // unchanged for the second save to match.
    fluid.reservedReals[3] = 7;
    const std::vector<uint8_t> first = Saved(fluid);
    // 273 + 96 * 396 = 38289; the ghost cells are saved with the rest.
    ASSERT_EQ(first.size(), 38289u);
    Fluid3D restored;
    MemoryStream stream;
    stream.Load(first);
    SetRestoredFile(309, 258);
    restored.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    // Restoring a model that has a grid raises both flags, so the next step does not run set-up
    // over the restored cells.
    EXPECT_TRUE(FluidGridReady && FluidSetupDone);
    EXPECT_EQ(restored.cells[37].ballSpin[1], Vector3D(3, 37, 4));
    EXPECT_DOUBLE_EQ(restored.properties.kinematicViscosity, 1e-6);
    EXPECT_EQ(Saved(restored), first);
}

// A block of build 190: one ball diameter a cell, no temperatures nor ball means, a kinematic
// viscosity, and the settings up to the viscous term.
TEST_F(FluidModelTest, BlockOfBuild190) {
    MemoryStream stream;
    // Only the interior counts are stored; the reader has to add the ghost layers itself to know
    // that 6 * 4 * 4 = 96 cells follow.
    for (int32_t count : {4, 2, 2})
        stream.WriteI32(count);
    for (int cell = 0; cell < 96; ++cell) {
        for (double value : {double(cell), 1.0, 2.0})
            stream.WriteF64(value);
        stream.WriteI32(cell % 5);
        // Of these sixteen values only the twelfth, the porosity, is set, so a reader that is off
        // by one value finds 0 instead of 0.4.
        for (int n = 0; n < 16; ++n)
            stream.WriteF64(n == 11 ? 0.4 : 0.0);
        // The single ball diameter of the cell. The reader copies it to each entry of
        // ballDiameter: cell 10 gives 0.002 * 10 = 0.02.
        stream.WriteF64(0.002 * cell);
    }
    // Density, kinematic viscosity, lower corner, upper corner and cell size, in that order.
    for (double value : {1000.0, 1e-6, 0.0, 0.0, 0.0, 4.0, 2.0, 1.0, 1.0, 1.0, 0.5})
        stream.WriteF64(value);
    stream.WriteI32(2);
    stream.WriteI32(1);
    stream.WriteF64(0.6);
    stream.WriteF64(0.9);
    stream.WriteF64(1.5);
    stream.WriteF64(0.002);
    stream.WriteI32(20000);
    stream.WriteI32(7);
    stream.WriteU8(1);
    // 12 bytes of counts, 96 cells of 164 bytes and 137 bytes of settings make 15893.
    ASSERT_EQ(stream.bytes.size(), 15893u);
    SetRestoredFile(309, 190);
    Fluid3D fluid;
    fluid.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(fluid.count[0] * fluid.count[1] * fluid.count[2], 16);
    EXPECT_EQ(fluid.cells[95].centre, Vector3D(95, 1, 2));
    EXPECT_EQ(fluid.cells[95].type, 0);
    EXPECT_EQ(fluid.cells[94].type, 4);
    EXPECT_EQ(fluid.cells[3].porosity, 0.4);
    for (double diameter : fluid.cells[10].ballDiameter)
        EXPECT_DOUBLE_EQ(diameter, 0.02);
    EXPECT_EQ(fluid.cells[10].newPorosity, 1.0);
    EXPECT_EQ(fluid.properties.density, 1000);
    EXPECT_EQ(fluid.properties.kinematicViscosity, 1e-6);
    // This layout holds the kinematic value, so the dynamic one is derived on reading: 1e-6 * 1000
    // = 1e-3.
    EXPECT_DOUBLE_EQ(fluid.properties.viscosity, 1e-3);
    EXPECT_EQ(fluid.upper, Vector3D(4, 2, 1));
    EXPECT_EQ(fluid.size[2], 0.5);
    EXPECT_EQ(fluid.longestAxis, 1);
    EXPECT_EQ(fluid.pressureRelax, 0.9);
    EXPECT_EQ(fluid.tdel, 0.002);
    EXPECT_EQ(fluid.idOffset, 20000);
    EXPECT_EQ(fluid.solveCount, 7);
    EXPECT_EQ(fluid.viscousTerm, 1);
    // The block ends before these settings, so they keep the defaults of a new model.
    EXPECT_EQ(fluid.iterationLimit, 5000);
    EXPECT_EQ(fluid.crit, 1e-6);
    EXPECT_EQ(fluid.interval, 100);
    EXPECT_EQ(fluid.porosityRelax, 1.0);
}

// A model saved before it had a grid writes new cells for its counts, and restores without a grid:
// the next boundary or step allocates and sets it up.
TEST_F(FluidModelTest, AModelWithoutAGridIsSavedAndRestoredWithoutOne) {
    Run("model 0 4 0 2 0 2 size 4 2 2 property density 1000");
    const std::vector<uint8_t> bytes = Saved(Model());
    // The same length as with a grid: the writer puts out 96 cells although none are allocated, so
    // the layout depends on the counts alone.
    ASSERT_EQ(bytes.size(), 38289u);
    MemoryStream stream;
    stream.Load(bytes);
    SetRestoredFile(309, 258);
    Fluid3D fluid;
    fluid.Restore(stream);
    EXPECT_TRUE(fluid.cells.empty());
    EXPECT_FALSE(FluidGridReady || FluidSetupDone);
    EXPECT_EQ(fluid.count[0], 4);
    EXPECT_EQ(fluid.properties.density, 1000);
    // Set-up allocates the missing grid itself before it places the centres.
    fluid.Setup();
    EXPECT_EQ(fluid.cells.size(), 96u);
    EXPECT_EQ(fluid.cells[fluid.CellIndex(4, 1, 1)].centre, Vector3D(3.5, 0.5, 0.5));
}

// Counts that are negative or that promise more cells than the file holds fail before anything is
// allocated.
TEST_F(FluidModelTest, DamagedCountsFailTheRead) {
    SetRestoredFile(309, 258);
    // The first set has a negative count and the second asks for millions of cells. In the third,
    // adding the two ghost cells to the largest 32-bit integer would overflow, so the size has to
    // be checked in wider arithmetic or before the addition.
    for (const std::vector<int32_t> &counts :
         {std::vector<int32_t>{4, -1, 2}, std::vector<int32_t>{400, 400, 400},
          std::vector<int32_t>{2, 2147483647, 2}}) {
        MemoryStream stream;
        for (int32_t count : counts)
            stream.WriteI32(count);
        // 800 bytes follow the counts, far fewer than any of these grids would need.
        for (int n = 0; n < 100; ++n)
            stream.WriteF64(0.0);
        Fluid3D fluid;
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the text begins with this prefix.
        EXPECT_EQ(ErrorOf([&] { fluid.Restore(stream); }).rfind("Error reading file", 0), 0u) << counts[1];
        EXPECT_TRUE(fluid.cells.empty());
    }
}

// Adds a walled grid on which the boundary routines can be called without running a step.
class FluidBoundaryTest : public FluidModelTest {
protected:
    // A 3 x 2 x 2 grid with walls on every face, interior velocities and pressures that differ from
    // cell to cell and porosity 0.5.
    static Fluid3D &Walled() {
        Run("model 0 3 0 2 0 2 size 3 2 2 boundary slipwall xl slipwall xu slipwall yl slipwall yu slipwall "
            "zl "
            "slipwall zu");
        int n = 1;
        // Numbering follows storage order, ghosts included, so cell (i, j, k) gets n = 1 + i + 5 *
        // (j + 4 * k); cell (1, 1, 1) has n = 27 and velocity (27, 270, 2700).
        for (Cell3D &cell : Model().cells) {
            cell.velocity = Vector3D(n, 10 * n, 100 * n);
            cell.pressure = n;
            cell.correction = -n;
            cell.porosity = 0.5;
            ++n;
        }
        return Model();
    }
};

TEST_F(FluidBoundaryTest, GhostVelocitiesFollowTheFaceTypes) {
    Fluid3D &fluid = Walled();
    Run("boundary velocity 0.1 0.2 0 xl nonslipwall yl");
    // Copies, not references: the call below writes into some of these cells.
    const Vector3D beforeUpper = CellAt(3, 1, 1).velocity;
    const Vector3D beforeTop = CellAt(1, 1, 2).velocity;
    const Vector3D row1 = CellAt(2, 1, 1).velocity;
    fluid.ApplyVelocityBoundaries();
    const Vector3D inlet = CellAt(0, 1, 1).velocity;
    EXPECT_DOUBLE_EQ(inlet.x, 0.2) << "superficial 0.1 through porosity 0.5";
    // A tangential component is set so that the mean of ghost and first cell equals the wall
    // value: 2 * 0.2 / 0.5 - 270 = -269.2, and (-269.2 + 270) / 2 = 0.4, which is 0.2 through
    // porosity 0.5.
    EXPECT_DOUBLE_EQ(inlet.y, 2 * 0.2 / 0.5 - CellAt(1, 1, 1).velocity.y);
    EXPECT_EQ(CellAt(2, 0, 1).velocity, Vector3D(-row1.x, 0, -row1.z)) << "a non-slip wall reverses";
    const Vector3D &slip = CellAt(4, 1, 1).velocity;
    EXPECT_EQ(slip, Vector3D(0, beforeUpper.y, beforeUpper.z)) << "a slip wall mirrors";
    // A velocity component sits on the upper face of its cell. The region's upper x face therefore
    // belongs to interior cell 3, while the lower one belongs to ghost cell 0.
    EXPECT_EQ(CellAt(3, 1, 1).velocity.x, 0.0) << "the upper x wall closes the region face";
    EXPECT_EQ(CellAt(1, 1, 2).velocity.z, beforeTop.z) << "the upper z wall leaves it to the sweep";

    Run("boundary pressure 3 zu");
    fluid.ApplyVelocityBoundaries();
    // A pressure face copies the whole velocity of the adjoining cell, normal component included.
    EXPECT_EQ(CellAt(1, 1, 3).velocity, CellAt(1, 1, 2).velocity);
}

TEST_F(FluidBoundaryTest, GhostPressuresFollowTheFaceTypes) {
    Fluid3D &fluid = Walled();
    Run("boundary pressure 7 xl velocity 1 0 0 xu");
    fluid.ApplyPressureBoundaries();
    EXPECT_EQ(CellAt(0, 1, 1).pressure, 7.0);
    // The pressure is prescribed here, so there is nothing to correct.
    EXPECT_EQ(CellAt(0, 1, 1).correction, 0.0);
    // At a velocity face the pressure is extrapolated in a straight line: 2 * 34 - 33 = 35. The
    // correction is only copied, as both are at the walls.
    EXPECT_EQ(CellAt(4, 2, 1).pressure, 2 * CellAt(3, 2, 1).pressure - CellAt(2, 2, 1).pressure);
    EXPECT_EQ(CellAt(4, 2, 1).correction, CellAt(3, 2, 1).correction);
    EXPECT_EQ(CellAt(2, 0, 1).pressure, CellAt(2, 1, 1).pressure);
    EXPECT_EQ(CellAt(2, 1, 3).correction, CellAt(2, 1, 2).correction);
}

TEST_F(FluidBoundaryTest, AnUntypedFaceIsNamed) {
    Fluid3D &fluid = Walled();
    // One untyped ghost cell is enough to have the whole face reported.
    CellAt(2, 1, 3).type = FluidCellFluid;
    EXPECT_EQ(ErrorOf([&] { fluid.ApplyVelocityBoundaries(); }), "boundary condition z_upper not specified");
    EXPECT_EQ(ErrorOf([&] { fluid.ApplyPressureBoundaries(); }), "boundary condition z_upper not specified");
    // The z-upper cell is still untyped, but x-lower is now reported: the x faces are examined
    // first. Nonactive does not count as a boundary type.
    CellAt(0, 2, 2).type = FluidCellNonactive;
    EXPECT_EQ(ErrorOf([&] { fluid.ApplyPressureBoundaries(); }), "boundary condition x_lower not specified");
}

TEST_F(FluidBoundaryTest, NonactiveCellsCloseTheirFaces) {
    Fluid3D &fluid = Walled();
    Run("boundary nonactive at 2 1 2");
    fluid.ApplyNonactiveCells();
    EXPECT_EQ(CellAt(2, 1, 2).velocity, Vector3D());
    EXPECT_EQ(CellAt(2, 1, 2).porosity, 1.0);
    // With components stored on upper faces, three of the six faces of the closed cell belong to
    // its lower neighbours in x, y and z. Only the component on the shared face is zeroed there;
    // the neighbour's other components and its porosity stay.
    EXPECT_EQ(CellAt(1, 1, 2).velocity.x, 0.0);
    EXPECT_EQ(CellAt(2, 0, 2).velocity.y, 0.0);
    EXPECT_EQ(CellAt(2, 1, 1).velocity.z, 0.0);
    EXPECT_NE(CellAt(1, 1, 2).velocity.y, 0.0);
    EXPECT_EQ(CellAt(1, 1, 2).porosity, 0.5);
}

// One x line of the 3 x 2 x 2 grid, rows built from aW 1, aP 4, aE 2 and a right-hand side 5; the
// ghost cells at both ends of one type, boundary velocity (0.3, 0.2, 0.1), porosity 0.5.
TEST_F(FluidBoundaryTest, EndRowsFollowTheTables) {
    using Rows = Fluid3D::EndRows;
    // One row of the tridiagonal system: a couples to the previous cell, b is the diagonal, c
    // couples to the next cell and d is the right-hand side.
    struct Row {
        double a, b, c, d;
    };
    struct Case {
        Rows equation;
        int32_t type;
        Row first, last;
    };
    // Tangential momentum at a velocity face shows the rule. The ghost is 2 * 0.4 minus the first
    // cell, so aW = 1 moves into the diagonal, 4 + 1 = 5, and the right-hand side becomes 5 + 2 *
    // 1 * 0.4 = 5.8. At the upper end aE = 2 gives 6 and 6.6. Where the ghost equals its
    // neighbour, the coefficient is subtracted instead: 4 - 1 = 3 and 4 - 2 = 2.
    const Case cases[] = {
        {Rows::MomentumNormal, FluidCellSlipWall, {0, 1, 0, 0}, {0, 1, 0, 0}},
        {Rows::MomentumNormal, FluidCellNonSlipWall, {0, 1, 0, 0}, {0, 1, 0, 0}},
        {Rows::MomentumNormal, FluidCellPressure, {0, 2, 0, 5}, {0, 3, 0, 5}},
        {Rows::MomentumNormal, FluidCellVelocity, {0, 1, 0, 0.6}, {0, 1, 0, 0.6}},
        {Rows::MomentumTangential, FluidCellSlipWall, {0, 3, -2, 5}, {-1, 2, 0, 5}},
        {Rows::MomentumTangential, FluidCellNonSlipWall, {0, 5, -2, 5}, {-1, 6, 0, 5}},
        {Rows::MomentumTangential, FluidCellPressure, {0, 3, -2, 5}, {-1, 2, 0, 5}},
        {Rows::MomentumTangential, FluidCellVelocity, {0, 5, -2, 5.8}, {-1, 6, 0, 6.6}},
        {Rows::PressureCorrection, FluidCellPressure, {0, 4, -2, 5}, {-1, 4, 0, 5}},
        {Rows::PressureCorrection, FluidCellVelocity, {0, 3, -2, 5}, {-1, 2, 0, 5}},
        {Rows::PressureCorrection, FluidCellSlipWall, {0, 3, -2, 5}, {-1, 2, 0, 5}},
        {Rows::SimplerPressure, FluidCellNonSlipWall, {0, 3, -2, 5}, {-1, 2, 0, 5}},
        {Rows::SimplerPressure, FluidCellPressure, {0, 4, -2, 5}, {-1, 4, 0, 5}},
        {Rows::SimplerPressure, FluidCellVelocity, {0, 4, -2, 5}, {-1, 4, 0, 5}},
        {Rows::Temperature, FluidCellFluid, {0, 3, -2, 5}, {-1, 2, 0, 5}},
    };
    Fluid3D &fluid = Walled();
    // The line runs along x at j = 1 and k = 2, the same cells whose ghosts are typed below.
    const int32_t line[3] = {0, 1, 2};
    for (const Case &c : cases) {
        for (int32_t i : {0, 4}) {
            CellAt(i, 1, 2).type = c.type;
            CellAt(i, 1, 2).boundaryVelocity = Vector3D(0.3, 0.2, 0.1);
        }
        const bool normal = c.equation == Rows::MomentumNormal;
        // The normal velocity of ghost cell 0 lies on the lower region face and gets a row of its
        // own; the other equations start at the first interior cell. Both end at row 3, the last
        // interior cell.
        const int first = normal ? 0 : 1;
        // The rows are refilled for each case because the call overwrites the end rows in place.
        for (int r = 0; r <= 3; ++r) {
            fluid.lineA[r] = -1;
            fluid.lineB[r] = 4;
            fluid.lineC[r] = -2;
            fluid.lineD[r] = 5;
        }
        fluid.AdjustEndRows(c.equation, 0, normal ? 0 : 1, line, first, 3);
        const auto row = [&](int r) {
            return Row{fluid.lineA[r], fluid.lineB[r], fluid.lineC[r], fluid.lineD[r]};
        };
        // Row 2 is checked along with the two ends: it must come through untouched.
        for (const auto &[at, expected] :
             {std::pair{first, c.first}, std::pair{3, c.last}, std::pair{2, Row{-1, 4, -2, 5}}}) {
            SCOPED_TRACE(testing::Message()
                         << "equation " << int(c.equation) << " type " << c.type << " row " << at);
            const Row got = row(at);
            EXPECT_DOUBLE_EQ(got.a, expected.a);
            EXPECT_DOUBLE_EQ(got.b, expected.b);
            EXPECT_DOUBLE_EQ(got.c, expected.c);
            EXPECT_DOUBLE_EQ(got.d, expected.d);
        }
    }
    CellAt(0, 1, 2).type = FluidCellSlipWall;
    // The lower end is valid, so the error has to come from the check of the upper ghost.
    CellAt(4, 1, 2).type = FluidCellNonactive;
    EXPECT_EQ(ErrorOf([&] { fluid.AdjustEndRows(Rows::PressureCorrection, 0, 0, line, 1, 3); }),
              "boundary condition x_upper not specified");
}

} // namespace
