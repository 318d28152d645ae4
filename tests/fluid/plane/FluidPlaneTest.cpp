/*
 * Exercises the plane's fluid solver from command text through to cell values, saved bytes, drawn
 * lines and forces on disks. A test builds a grid with a "model" command, gives properties and
 * boundaries, adds disks, then calls Setup and Step directly or lets the mechanical cycle do so.
 * Expected numbers come from closed formulas or from a second run that must agree. The model,
 * clock, disk lists and setup flags are shared by the whole process, so the fixture resets them
 * around each test. A "model" command has to come before the helpers that reach for the current
 * model.
 */
#include "fluid/FluidCommand.h"
#include "fluid/FluidModel3D.h"
#include "fluid/FluidModelOf.h"
#include "fluid/plane/FluidCellIntrinsic2D.h"
#include "fluid/plane/FluidModel2D.h"
#include "graph/display/DrawList2D.h"
#include "graph/display/FluidGridDrawing.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/window3d/Window3D.h"
#include "kernel/commands/ConfigFlags.h"
#include "kernel/console/Console.h"
#include "model/cycle/Cycle.h"
#include "model/cycle/CyclePhases.h"
#include "model/cycle/CycleThreads.h"
#include "model/module/ModelServices.h"
#include "model2d/Dim2.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/cycle/CyclePasses.h"
#include "model2d/space/CellSpace.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/gdi/ImageDC.h"
#include "tests/graph/devices/TestGdiDevice.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/CommandLine.h"
#include "tests/model/IntrinsicCall.h"
#include "tests/model/ModelFixture.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using Fluid2D = FluidModelOf<Dim2>;
using Cell2D = FluidCellOf<Dim2>;

// grn2d's fluid model, driven by the FLUID command as the program will; disks of the plane.
class FluidPlaneTest : public ModelFixture {
protected:
    // The maker has to be in place before the first "model" command, since the helpers expect the
    // model it creates to be the plane's type.
    void SetUp() override {
        ModelFixture::SetUp();
        ClearDisks();
        // A block restored into a model of its own leaves the program-wide flags set.
        FluidSetupDone = FluidGridReady = false;
        FluidMode = 1;
        SetFluidModelMaker(&NewFluidModel2D);
    }
    // Puts back the process-wide choices that SetUp and the cycle test change, so that tests run
    // later in the same process get the three-dimensional model and the ordinary cycle phases
    // again.
    void TearDown() override {
        SetCyclePhases(SpaceCyclePhases());
        ClearDisks();
        ModelFixture::TearDown();
        SetFluidModelMaker(&NewFluidModel3D);
        FluidMode = 0;
    }

    // A new disk is listed in the plane's cells and makes contacts with the disks it touches.
    static void ClearDisks() {
        // Cells and contacts are emptied before the disk list, so that neither is left holding
        // entries for disks already gone.
        model2d::CellSpace::Instance().Clear();
        model2d::ContactList::Instance().Reset();
        model2d::BallList::Instance().Reset();
    }
    // Calls the command's handler directly, so the leading word is skipped here as a dispatcher
    // would do. That word still counts as parameter 0 in error messages: in "fluid boundary
    // slipwall at 12 1" the 12 is parameter 4. Returns what the command printed.
    static std::string Run(const std::string &line) {
        CommandLine input(("fluid " + line).c_str());
        input.command.Skip();
        CmdFluid(input.command, input.console);
        return input.terminal.output;
    }
    // The cast gives null when there is no model or it is of another type, so a "model" command
    // must have run. The reference dies with the model: fetch it again after a new model is put in
    // place.
    static Fluid2D &Model() { return *dynamic_cast<Fluid2D *>(ModelState::Instance().fluidModel); }
    static Cell2D &CellAt(int32_t i, int32_t j) { return Model().cells[Model().CellIndex(i, j)]; }
    // Ids keep rising across tests, so no two disks made here share one. The pointer is not
    // deleted by the tests; ClearDisks resets the list between them.
    static model2d::Ball *Disk(double x, double y, double radius) {
        static uint32_t id = 0;
        return new model2d::Ball(Vector2D(x, y), radius, ++id, 0, 0, 1000.0);
    }
    // The saved block serves as a fingerprint of the model: two states count as equal when their
    // bytes match, which also compares fields that a test does not name.
    static std::vector<uint8_t> Saved(Fluid2D &fluid) {
        MemoryStream stream;
        fluid.Save(stream);
        return stream.bytes;
    }
    // n solves, each one fluid step after the set-up or the last.
    static void Solve(int n) {
        FakeTerminal terminal;
        Console console(&terminal);
        int key = 0;
        Model().Setup();
        for (int s = 0; s < n; ++s) {
            // The clock moves on by one fluid step before Step is called, so that the step has
            // elapsed. tdel is read afresh in each pass, and time keeps adding up over successive
            // calls of Solve.
            ModelState::Instance().time += Model().tdel;
            Model().Step(console, key);
        }
    }
};

TEST_F(FluidPlaneTest, SetUpLaysTheGridWithItsGhostLayer) {
    Run("model 0 10 0 5 size 10 5 property density 1000 viscosity 1e-3");
    Run("boundary slipwall xl slipwall xu slipwall yl slipwall yu");
    Model().Setup();
    // The ghost layer makes the 10 x 5 grid 12 x 7, which is 84 cells. The index i runs fastest,
    // so (1, 1) lies at 1 + 12 * 1 = 13; interior cells start at 1 and ghosts sit at 0, 11 and 6.
    EXPECT_EQ(Model().CellIndex(1, 1), 13);
    EXPECT_EQ(Model().cells.size(), 84u);
    EXPECT_EQ(Model().longestAxis, 1);
    // One line along the longest axis, ghosts included: 10 + 2 entries.
    EXPECT_EQ(Model().lineA.size(), 12u);
    EXPECT_EQ(CellAt(1, 1).centre, Vector2D(0.5, 0.5));
    EXPECT_EQ(CellAt(0, 0).centre, Vector2D(-0.5, -0.5));
    EXPECT_EQ(CellAt(11, 6).centre, Vector2D(10.5, 5.5));
    // The cell (0, 6) is the upper left ghost corner, so its west and north neighbours fall off
    // the grid and must be null, while east and south-east exist.
    Model().SetCursor(0, 6);
    EXPECT_EQ(Model().cursor[0], &CellAt(0, 6));
    EXPECT_EQ(Model().cursor[1], &CellAt(1, 6)) << "east";
    EXPECT_EQ(Model().cursor[2], nullptr) << "west";
    EXPECT_EQ(Model().cursor[3], nullptr) << "north";
    EXPECT_EQ(Model().cursor[7], &CellAt(1, 5)) << "south-east";
    Run("model 0 1 0 4 size 2 8");
    EXPECT_EQ(Model().longestAxis, 2);
}

TEST_F(FluidPlaneTest, BoundaryNoticesAndRefusals) {
    Run("model 0 10 0 5 size 10 5 property density 1000 viscosity 1e-3");
    EXPECT_EQ(Run("boundary velocity 1 2 at 0 3"), "--- fluid velocity 1 2 is set at [0 3] cells\n");
    // Coordinates after "at" are read in pairs, so this names the two cells (11, 3) and (11, 4);
    // the notice gives the last one.
    EXPECT_EQ(Run("boundary pressure 2 at 11 3 11 4"), "--- pressure 2 is set at [11 4] cells\n");
    EXPECT_EQ(Run("boundary velocity 0.1 0 xl"), "");
    // A face keyword covers the whole ghost column, corners j = 0 and j = 6 included.
    for (int32_t j = 0; j <= 6; ++j) {
        EXPECT_EQ(CellAt(0, j).type, FluidCellVelocity);
        EXPECT_EQ(CellAt(0, j).boundaryVelocity, Vector2D(0.1, 0)) << j;
    }
    // Taken before the two refused commands, to show that they leave the model as it was.
    const std::vector<uint8_t> before = Saved(Model());
    EXPECT_EQ(ErrorOf([&] { Run("boundary nonactive yu"); }), "non-active should not be set on boundary");
    EXPECT_EQ(ErrorOf([&] { Run("boundary slipwall at 12 1"); }), "Unrecognized parameter 4 (12)");
    EXPECT_EQ(Saved(Model()), before);
    EXPECT_EQ(ErrorOf([&] { Run("property density 999 set crit 1e-5"); }), "Unrecognized parameter 4 (set)");
    // Words are applied as they are read: the density before the unknown word stays changed
    // although the command fails.
    EXPECT_EQ(Model().properties.density, 999.0);
}

// In disk mode the disks are cylinders: the set-up refuses until it is off, then runs again.
TEST_F(FluidPlaneTest, DiskModeIsRefused) {
    Run("model 0 10 0 5 size 10 5 property density 1000 viscosity 1e-3");
    ModelState::Instance().diskThickness = 0.5;
    EXPECT_EQ(ErrorOf([&] { Model().Setup(); }), "not available for disk ball");
    // A refused set-up must leave the flag down, or the later call would take the grid as already
    // prepared.
    EXPECT_FALSE(FluidSetupDone);
    ModelState::Instance().diskThickness = -1.0;
    Model().Setup();
    EXPECT_TRUE(FluidSetupDone);
}

// 8 bytes of counts, 220 a cell, 216 of properties and settings.
TEST_F(FluidPlaneTest, SaveRestoreSaveIsByteIdentical) {
    Run("model 0 1 0 1 size 1 1 property density 1000 viscosity 1e-3");
    Model().AllocateGrid();
    // A 1 x 1 grid has 3 x 3 cells with its ghosts: 8 + 9 * 220 + 216 = 2204.
    EXPECT_EQ(Saved(Model()).size(), 2204u);
    Run("model 0 3 0 2 size 3 2");
    Run("boundary velocity 0.1 0.2 xl pressure 7 xu nonactive at 2 1");
    Run("set tdel 0.5 visterm on");
    // Numbering the cells gives each its own values, so that a field or cell read from the wrong
    // place shows up after the restore.
    int n = 0;
    for (Cell2D &cell : Model().cells) {
        cell.centre = Vector2D(n, n + 0.5);
        cell.velocity = Vector2D(0.25 * n, 1);
        cell.ballDiameter[1] = n;
        cell.ballSpin[0] = -n;
        cell.newPorosity = 0.5;
        ++n;
    }
    Model().maxResidual = 0.125;
    const std::vector<uint8_t> first = Saved(Model());
    ASSERT_EQ(first.size(), 8 + 20 * 220 + 216u);
    Fluid2D restored;
    MemoryStream stream;
    stream.Load(first);
    // The numbers of the file being restored must be set before Restore; the second is the build,
    // which decides the layout of the block.
    SetRestoredFile(309, 258);
    restored.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_TRUE(FluidGridReady && FluidSetupDone);
    // Both grids are 5 cells wide, so the live model's index serves for the restored one. Cell (2,
    // 1) is 2 + 5 * 1 = 7, the same cell whose spin is checked next.
    EXPECT_EQ(restored.cells[Model().CellIndex(2, 1)].type, FluidCellNonactive);
    EXPECT_EQ(restored.cells[7].ballSpin[0], -7.0);
    EXPECT_EQ(Saved(restored), first);
}

// A block of build 209: 140-byte cells (one ball diameter, temperatures, no spins, new porosity nor
// ball means), a dynamic viscosity with conductivity and specific heat, the settings up to the
// interval.
TEST_F(FluidPlaneTest, BlockOfBuild209) {
    MemoryStream stream;
    stream.WriteI32(1);
    stream.WriteI32(1);
    // A 1 x 1 grid with ghosts has nine cells. Each takes 16 bytes of centre, 4 of type, 96 for
    // twelve doubles and 24 for the last three, 140 in all. Cell 4, at 1 + 3 * 1, is the interior
    // one and gets type 0.
    for (int cell = 0; cell < 9; ++cell) {
        for (double value : {double(cell), 1.0})
            stream.WriteF64(value);
        stream.WriteI32(cell == 4 ? 0 : 1);
        // The tenth of these doubles is the old porosity, set to 0.4 so that a shift by one field
        // in the reader is noticed.
        for (int n = 0; n < 12; ++n)
            stream.WriteF64(n == 9 ? 0.4 : 0.0);
        stream.WriteF64(0.002 * cell);
        stream.WriteF64(20.0 + cell);
        stream.WriteF64(19.0);
    }
    for (double value : {1000.0, 2e-3, 0.6, 4200.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0})
        stream.WriteF64(value);
    stream.WriteI32(1);
    for (double value : {0.5, 0.8, 1.5, 0.002})
        stream.WriteF64(value);
    for (int32_t value : {10000, 3})
        stream.WriteI32(value);
    stream.WriteU8(0);
    stream.WriteI32(300);
    stream.WriteI32(0);
    stream.WriteU8(0);
    stream.WriteF64(1e-5);
    stream.WriteU8(0);
    stream.WriteF64(0.7);
    stream.WriteU8(1);
    stream.WriteI32(50);
    // Checks the hand-written block itself before it is restored, so that a slip in the writing is
    // not taken for one in Restore.
    ASSERT_EQ(stream.bytes.size(), 8 + 9 * 140 + 125 + 17 + 1 + 9 + 4u);
    SetRestoredFile(310, 209);
    Fluid2D fluid;
    fluid.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(fluid.cells.size(), 9u);
    EXPECT_EQ(fluid.cells[8].centre, Vector2D(8, 1));
    EXPECT_EQ(fluid.cells[4].type, FluidCellFluid);
    EXPECT_EQ(fluid.cells[3].oldPorosity, 0.4);
    // The block's single diameter, 0.002 * 5 = 0.01 for cell 5, fills both of the present entries.
    EXPECT_DOUBLE_EQ(fluid.cells[5].ballDiameter[0], 0.01);
    EXPECT_DOUBLE_EQ(fluid.cells[5].ballDiameter[1], 0.01);
    EXPECT_EQ(fluid.cells[5].temperature, 25.0);
    EXPECT_EQ(fluid.cells[5].oldTemperature, 19.0);
    EXPECT_EQ(fluid.cells[5].ballSpin[0], 0.0);
    // Values that the old block lacks take defaults: no spin, and a new porosity of 1, meaning an
    // open cell.
    EXPECT_EQ(fluid.cells[5].newPorosity, 1.0);
    // The stored dynamic viscosity is divided by the density on reading: 2e-3 / 1000 = 2e-6.
    EXPECT_DOUBLE_EQ(fluid.properties.kinematicViscosity, 2e-6);
    EXPECT_EQ(fluid.properties.thermalConductivity, 0.6);
    EXPECT_EQ(fluid.properties.specificHeat, 4200.0);
    EXPECT_EQ(fluid.size[1], 1.0);
    EXPECT_EQ(fluid.solveCount, 3);
    EXPECT_EQ(fluid.iterationLimit, 300);
    EXPECT_EQ(fluid.crit, 1e-5);
    EXPECT_EQ(fluid.temperatureRelax, 0.7);
    EXPECT_EQ(fluid.thermal, 1);
    EXPECT_EQ(fluid.interval, 50);
    EXPECT_EQ(fluid.porosityRelax, 1.0);
    EXPECT_EQ(fluid.buoyancyTerm, 0);
    EXPECT_EQ(fluid.simpler, 0);
}

// Stands in for a display and keeps the lines in the order in which they were drawn, which the
// test relies on. Emptying the vector does not reset the count of nonactive lines.
class RecordingGridSink : public FluidGridSink {
public:
    void AddLine(const Vec3f &first, const Vec3f &second, bool nonactive) override {
        lines.push_back({first, second});
        nonactiveLines += nonactive ? 1 : 0;
    }
    std::vector<std::pair<Vec3f, Vec3f>> lines;
    int nonactiveLines = 0;
};

TEST_F(FluidPlaneTest, GridDisplayAndExtent) {
    Run("model 2 12 1 6 size 3 2 property density 1000 viscosity 1e-3");
    RecordingGridSink sink;
    bool nothing = false;
    // Before the set-up nothing is drawn, and the flag passed in is raised to say so; the later
    // call must lower it again.
    Model().DrawGrid(sink, nothing);
    EXPECT_TRUE(nothing);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(Model().MaxCellSpeed(), 0.0);
    Model().Setup();
    Vector3D lower, upper;
    Model().Extent(lower, upper);
    // The extent is that of the model without its ghost layer, with z at 0 for the plane.
    EXPECT_EQ(lower, Vector3D(2, 1, 0));
    EXPECT_EQ(upper, Vector3D(12, 6, 0));
    Model().DrawGrid(sink, nothing);
    EXPECT_FALSE(nothing);
    // With ghosts the grid is 5 x 4 cells, which takes 6 vertical and 5 horizontal lines. The
    // cells are 2.5 high, so the vertical lines run from 1 - 2.5 = -1.5 to 6 + 2.5 = 8.5.
    ASSERT_EQ(sink.lines.size(), 11u);
    const float dx = 10.0f / 3, x0 = 2.0f - dx;
    EXPECT_FLOAT_EQ(sink.lines[0].first.x, x0);
    EXPECT_FLOAT_EQ(sink.lines[0].first.y, -1.5f);
    EXPECT_FLOAT_EQ(sink.lines[0].second.y, 8.5f) << "vertical lines first, ghost rows included";
    EXPECT_FLOAT_EQ(sink.lines[5].first.x, x0 + 5 * dx);
    EXPECT_FLOAT_EQ(sink.lines[6].first.y, -1.5f);
    EXPECT_FLOAT_EQ(sink.lines[6].first.x, x0);
    EXPECT_FLOAT_EQ(sink.lines[6].second.x, x0 + 5 * dx);
    Run("boundary nonactive at 1 1 3 2");
    sink.lines.clear();
    Model().DrawGrid(sink, nothing);
    // The command names the two cells (1, 1) and (3, 2). Each adds its own four edges to the 11
    // grid lines: 11 + 8 = 19.
    EXPECT_EQ(sink.lines.size(), 19u);
    EXPECT_EQ(sink.nonactiveLines, 8);
    // Row 3 lies above the two interior rows, so this speed of 5 sits in a ghost cell.
    CellAt(3, 3).velocity = Vector2D(3, 4);
    EXPECT_EQ(Model().MaxCellSpeed(), 5.0) << "every cell, the ghost layer included";
}

// The grid drawn through a plane list onto 280 x 280 pixels over the world square -2..5 (40 pixels a
// unit, y up): black lines on the cell edges, ghost layer included, the nonactive cell's edges red.
TEST_F(FluidPlaneTest, GridPictureInThePlane) {
    Run("model 0 3 0 2 size 3 2 property density 1000 viscosity 1e-3");
    Run("boundary nonactive at 1 1");
    Model().Setup();
    DrawList2D list;
    FluidGridDrawing2D drawing(list, Color{0, 0, 0, 0}, Color{255, 0, 0, 102});
    bool nothing = true;
    Model().DrawGrid(drawing, nothing);
    ASSERT_FALSE(nothing);

    gdi::FontConfigSystem fonts;
    gdi::Bitmap bitmap{280, 280};
    gdi::ImageDC dc{bitmap, fonts};
    // The white ground is what the last check looks for where no line passes.
    dc.FillRect({0, 0, 280, 280}, {false, 0xFFFFFF});
    TestGdiDevice device{dc, 280, 280};
    GraphicsWindow graphics{&device};
    Window3D window;
    window.SetGraphics(&graphics);
    window.targetRange.SetResolution(100, 100);
    window.targetRange.SetViewport(0, 0, 280, 280);
    window.threeD = 0;
    window.targetRange.Set(-2, -2, 5, 5);
    list.Draw(window);

    // Whether the pixel at a world point or one of its neighbours has the colour.
    const auto shows = [&](double x, double y, std::uint32_t colour) {
        const int px = int(std::lround((x + 2) * 40)), py = int(std::lround((5 - y) * 40));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (bitmap.Pixel(px + dx, py + dy) == colour)
                    return true;
        return false;
    };
    constexpr std::uint32_t Black = 0, Red = 0xFF0000, White = 0xFFFFFF;
    // The probes lie halfway between the crossing lines, 20 pixels from the nearest, so a line of
    // the other direction cannot satisfy them.
    for (double x : {-1.0, 0.0, 2.0, 4.0})
        EXPECT_TRUE(shows(x, 2.5, Black)) << "the vertical line at x = " << x;
    for (double y : {-1.0, 1.0, 3.0})
        EXPECT_TRUE(shows(2.5, y, Black)) << "the horizontal line at y = " << y;
    for (const auto &[x, y] : {std::pair{0.5, 0.0}, {0.5, 1.0}, {0.0, 0.5}, {1.0, 0.5}})
        EXPECT_TRUE(shows(x, y, Red)) << "the nonactive cell's edge at " << x << ", " << y;
    EXPECT_FALSE(shows(2.5, 2.5, Red)) << "an active cell's edges stay black";
    for (const auto &[x, y] : {std::pair{1.5, 1.5}, {0.5, 0.5}, {-1.5, 1.5}})
        EXPECT_FALSE(shows(x, y, Black) || shows(x, y, Red)) << "inside a cell or beyond the ghost layer";
    EXPECT_TRUE(shows(1.5, 1.5, White));
}

// A disk's sphere in a slab as thick as the mean diameter of the disks on the grid.
TEST_F(FluidPlaneTest, PorosityOfDisksAsSpheres) {
    Run("model 0 8 0 4 size 4 2 property density 1000 viscosity 1e-3");
    Disk(1, 1, 0.5);
    Model().Setup();
    // The slab is one diameter thick: the sphere's 0.5235988 in a volume of 2 * 2 * 1 leaves 1 -
    // 0.1308997 = 0.8691003.
    EXPECT_NEAR(CellAt(1, 1).newPorosity, 0.8691003, 1e-7);
    Disk(7, 3, 0.9);
    Model().ComputePorosity();
    // The second disk lies in another cell but raises the mean diameter to (1.0 + 1.8) / 2 = 1.4,
    // which thickens the slab everywhere: 1 - 0.5235988 / 5.6 = 0.9065002.
    EXPECT_NEAR(CellAt(1, 1).newPorosity, 0.9065002, 1e-7);
    EXPECT_EQ(CellAt(0, 1).newPorosity, CellAt(1, 1).newPorosity) << "ghosts copied";
}

TEST_F(FluidPlaneTest, ASphereSplitAmongFourCells) {
    Run("model 0 1 0 1 size 2 2 property density 1000 viscosity 1e-3");
    Disk(0.55, 0.55, 0.1);
    Model().Setup();
    const double sphere = 4.1887902047863905e-3;
    // The cell edges at 0.5 pass half a radius from the centre and cut off a cap of 5/32 of the
    // sphere, leaving 27/32. A cell's share is the product of its fractions along x and y:
    // (27/32)^2 = 0.7119 for the cell holding the centre, (5/32)^2 = 0.0244 for the opposite one.
    const std::pair<std::pair<int, int>, double> shares[] = {
        {{2, 2}, 0.7119140625}, {{1, 2}, 0.1318359375}, {{2, 1}, 0.1318359375}, {{1, 1}, 0.0244140625}};
    for (const auto &[at, share] : shares)
        EXPECT_NEAR(CellAt(at.first, at.second).newPorosity, 1.0 - share * sphere / (0.25 * 0.2), 1e-12);
    EXPECT_NEAR(CellAt(2, 2).newPorosity, 0.9403588, 1e-7);
    EXPECT_NEAR(CellAt(1, 1).newPorosity, 0.9979547, 1e-7);
}

// Two disks of radius 0.5 0.6 apart touch, and share a lens of pi (4r + d)(2r - d)^2 / 12 = 0.1089085
// that is taken back from the cell of their contact point: in a 2 x 2 cell under a slab 1 deep, a
// quarter of it in porosity.
TEST_F(FluidPlaneTest, TouchingDisksGiveBackTheirLensAtTheirContactPoint) {
    Run("model 0 8 0 4 size 4 2 property density 1000 viscosity 1e-3");
    Disk(0.8, 1, 0.5);
    Disk(1.4, 1, 0.5);
    // The contact must exist as soon as the disks do, since no cycle runs here to find it.
    ASSERT_EQ(model2d::ContactList::Instance().Count(), 1);
    Model().Setup();
    // The porosity if the overlap were counted twice: two spheres of 0.5235988 in a volume of 4
    // give 0.7382006. The lens then adds 0.0272271.
    const double apart = 1.0 - 2 * 4.1887902047863905 * 0.125 / 4.0;
    EXPECT_NEAR(CellAt(1, 1).newPorosity, apart + 0.1089085 / 4.0, 1e-7);
    // A contact point off the interior cells takes nothing back.
    model2d::ContactList::Instance().ForEach(
        [](model2d::Contact &contact) { contact.point = Vector2D(-1, 1); });
    Model().ComputePorosity();
    EXPECT_NEAR(CellAt(1, 1).newPorosity, apart, 1e-15);
}

TEST_F(FluidPlaneTest, NoDiskOnTheGridLeavesItOpen) {
    Run("model 0 1 0 1 size 2 2 property density 1000 viscosity 1e-3");
    // With no disk on the grid there is no mean diameter to give the slab a thickness, so this
    // case needs an answer of its own: 1 in each cell, ghosts included.
    Disk(5, 5, 0.1);
    Model().Setup();
    for (const Cell2D &cell : Model().cells)
        EXPECT_EQ(cell.newPorosity, 1.0);
}

TEST_F(FluidPlaneTest, AutomaticStep) {
    Run("model 0 0.4 0 0.4 size 4 2 property density 1000 viscosity 1e-3");
    ModelState::Instance().timestep = 1e-4;
    Model().Setup();
    CellAt(2, 1).velocity = Vector2D(0.4, 0);
    Model().UpdateTimeStep();
    // At speed 0.4, half the smaller side would allow 0.05 / 0.4 = 0.125, so a tighter bound holds
    // here; 0.01 is a hundred times the mechanical timestep.
    EXPECT_DOUBLE_EQ(Model().tdel, 0.01);
    CellAt(2, 1).velocity = Vector2D(0, 40);
    Model().UpdateTimeStep();
    // The flow is along y, where the side is 0.2, yet the smaller side of 0.1 along x sets the
    // step: 0.05 / 40 = 0.00125.
    EXPECT_DOUBLE_EQ(Model().tdel, 0.1 / 80) << "half the smaller cell side in a step";
}

// A uniform flow through the empty plane: the first solve starts the fluid from rest in one step
// (the pressure falls by rho u / tdel = 1e6 a metre), then the flow is plug flow at the inlet's
// velocity.
TEST_F(FluidPlaneTest, UniformFlowInThePlane) {
    Run("model 0 0.4 0 0.2 size 4 2 property density 1000 viscosity 1e-3");
    Run("set crit 1e-12 tdel 1e-4");
    Run("boundary velocity 0.1 0 xl pressure 0 xu slipwall yl slipwall yu");
    Solve(1);
    // With cells 0.1 long the fall is 1e5 a cell, counted back from the outlet's ghost cell at 0.
    const double pressures[] = {4e5, 3e5, 2e5, 1e5};
    for (int i = 1; i <= 4; ++i)
        EXPECT_NEAR(CellAt(i, 1).pressure, pressures[i - 1], 1e-6 * pressures[i - 1]) << i;
    Solve(9);
    // Starts at 0 to take in the inlet's ghost cell. Slip walls add no friction, so the pressure
    // needed to start the flow has to vanish once it is steady.
    for (int i = 0; i <= 4; ++i) {
        EXPECT_NEAR(CellAt(i, 1).velocity.x, 0.1, 1e-9) << i;
        EXPECT_NEAR(CellAt(i, 1).velocity.y, 0.0, 1e-9) << i;
        EXPECT_NEAR(CellAt(i, 1).pressure, 0.0, 1e-2) << i;
    }
}

// The plane's cycle solves the fluid when its step has elapsed, and the disks' law of motion adds the
// drag of the solve in every later step: a free disk in a uniform flow gains dt F / m a step.
TEST_F(FluidPlaneTest, ThePlanesCycleDragsADiskAlongTheFlow) {
    SetCyclePhases(model2d::PlaneCyclePhases());
    ModelState &state = ModelState::Instance();
    state.timestepMode = 1;
    state.givenTimestep = 1e-4;
    Run("model 0 0.4 0 0.2 size 4 2 property density 1000 viscosity 1e-3");
    Run("set crit 1e-12 tdel 1e-3");
    Run("boundary velocity 0.1 0 xl pressure 0 xu slipwall yl slipwall yu");
    model2d::Ball &disk = *Disk(0.15, 0.1, 0.02);
    // Damping would alter the force that moves the disk, and the gain in velocity would no longer
    // be dt F / m.
    disk.damping = 0.0;
    FakeTerminal terminal;
    Console console(&terminal);
    // A fluid step lasts ten mechanical steps of 1e-4, so the solve is due after about ten cycles;
    // the limit of 20 ends the loop if it never comes.
    for (int step = 0; step < 20 && Model().solveCount == 0; ++step)
        RunCycles(1, console, nullptr);
    ASSERT_EQ(Model().solveCount, 1);
    const Vector2D drag = disk.extraForce, before = disk.velocity;
    EXPECT_GT(drag.x, 0.0);
    // Five more cycles cover 5e-4, less than tdel, so no second solve replaces the drag, and it
    // acts as a constant force throughout.
    RunCycles(5, console, nullptr);
    EXPECT_EQ(Model().solveCount, 1);
    EXPECT_NEAR(disk.velocity.x, before.x + 5 * 1e-4 * drag.x / disk.mass, 1e-12 * disk.velocity.x);
    EXPECT_NEAR(disk.velocity.y, before.y + 5 * 1e-4 * drag.y / disk.mass,
                1e-12 * std::fabs(disk.velocity.y));
}

// Lines of one cell along x: the x velocity's y lines have no interior face to solve.
TEST_F(FluidPlaneTest, OneCellLines) {
    Run("model 0 0.1 0 0.4 size 1 4 property density 1000 viscosity 1e-3");
    Run("set crit 1e-12 tdel 1e-4");
    Run("boundary slipwall xl slipwall xu velocity 0 0.1 yl pressure 0 yu");
    Solve(1);
    // The uniform flow again, turned to run along y: the same cell length and step give the same
    // pressures.
    const double pressures[] = {4e5, 3e5, 2e5, 1e5};
    for (int j = 1; j <= 4; ++j)
        EXPECT_NEAR(CellAt(1, j).pressure, pressures[j - 1], 1e-6 * pressures[j - 1]) << j;
    Solve(9);
    for (int j = 0; j <= 4; ++j) {
        EXPECT_NEAR(CellAt(1, j).velocity.y, 0.1, 1e-9) << j;
        EXPECT_EQ(CellAt(1, j).velocity.x, 0.0) << j;
    }
}

TEST_F(FluidPlaneTest, AnUntypedFaceIsNamed) {
    Run("model 0 0.4 0 0.2 size 4 2 property density 1000 viscosity 1e-3");
    Run("boundary velocity 0.1 0 xl pressure 0 xu slipwall yl");
    // The command accepts an incomplete set of faces; the missing one is reported when solving is
    // attempted.
    EXPECT_EQ(ErrorOf([&] { Solve(1); }), "boundary condition y_upper not specified");
}

// The cell values of grn2d: two indices each, no z values.
TEST_F(FluidPlaneTest, CellValuesByTwoIndices) {
    IntrinsicRegistry registry;
    // The private registry has to be in use before the group is made, so that the names land there
    // and can be counted. The previous one is put back at the end.
    IntrinsicRegistry *previous = IntrinsicRegistry::Use(&registry);
    const IntrinsicGroup group = MakeFluidCellIntrinsics2D();
    const char *const names[] = {"fc_x",   "fc_y",    "fc_xvel", "fc_yvel",  "fc_pre",
                                 "fc_por", "fc_xfap", "fc_yfap", "fc_bxvel", "fc_byvel"};
    const int32_t ids[] = {9000, 9002, 9006, 9008, 9012, 9014, 9016, 9018, 9022, 9024};
    ASSERT_EQ(registry.Count(), int32_t(std::size(names)));
    for (int32_t n = 0; n < registry.Count(); ++n) {
        EXPECT_STREQ(registry.At(n)->name.Text(), names[n]);
        EXPECT_EQ(registry.At(n)->id, ids[n]);
        EXPECT_EQ(registry.At(n)->argumentCount, 2);
        EXPECT_EQ(registry.At(n)->dimension, 0);
    }
    const auto at = [](const char *name, int32_t i, int32_t j) {
        IntrinsicCall call(name);
        call.Int(i).Int(j);
        return call;
    };
    // Has to come before the "model" command, as it checks the answer given when there is no
    // fluid.
    EXPECT_EQ(ErrorOf([&] { at("fc_x", 1, 1).Get(); }), "fluid object does not exist");
    Run("model 0 10 0 5 size 10 5 property density 1000 viscosity 1e-3");
    Model().Setup();
    EXPECT_EQ(at("fc_x", 1, 1).Real(), 0.5);
    EXPECT_EQ(at("fc_y", 1, 1).Real(), 0.5);
    EXPECT_EQ(at("fc_x", 0, 0).Real(), -0.5);
    EXPECT_EQ(at("fc_x", 11, 6).Real(), 10.5);
    // The last row of the ghost layer is 6, so 7 is out of range and the second argument is the
    // one blamed.
    EXPECT_EQ(ErrorOf([&] { at("fc_pre", 1, 7).Get(); }), "Bad argument 2 to function fc_pre");
    at("fc_yfap", 3, 2).Set(-3.0);
    EXPECT_EQ(CellAt(3, 2).drag[1], -3.0);
    IntrinsicRegistry::Use(previous);
}

// A bed of fixed disks, one a cell, in a steady flow: the pressure falls by dx times Ergun's
// gradient 150 mu (1-n)^2 U / (n^3 d^2) + 1.75 rho (1-n) U^2 / (n^3 d) with U = 0.01 and d = 0.09.
TEST_F(FluidPlaneTest, ErgunBedInThePlane) {
    Run("model 0 0.6 0 0.2 size 6 2 property density 1000 viscosity 1e-3");
    Run("set tdel 1 crit 1e-13");
    Run("boundary velocity 0.01 0 xl pressure 0 xu slipwall yl slipwall yu");
    // The centres are shifted by 0.004 from the middle of the cells, but a disk still fits: the
    // first spans 0.009 to 0.099 in a cell from 0 to 0.1, so no sphere is split.
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 2; ++j)
            Disk(0.1 * (i - 0.46), 0.1 * (j - 0.46), 0.045);
    Solve(4);
    // The gradient is about 4.49232, or 0.449232 a cell. The last cell stands half of that,
    // 0.2246, above the outlet's 0, and each cell upstream adds a full drop.
    const double pressures[] = {2.470766, 2.021536, 1.572305, 1.123075, 0.6738452, 0.2246151};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_NEAR(CellAt(i, 1).porosity, 0.5758850, 1e-7) << i;
        // U is the velocity over the whole section; within the bed the fluid moves at U / n = 0.01
        // / 0.575885 = 0.01736458.
        EXPECT_NEAR(CellAt(i, 1).velocity.x, 0.01736458, 1e-6 * 0.01736458) << i;
        EXPECT_NEAR(CellAt(i, 1).pressure, pressures[i - 1], 1e-6 * pressures[i - 1]) << i;
    }
}

// A solve of a flow through 300 disks, inside the cycle's team and alone: the same cells and the
// same forces on the disks, bit for bit.
TEST_F(FluidPlaneTest, SolveIsTheSameOnAnyThreadCount) {
    Run("model 0 1.6 0 1.6 size 32 32 property density 1000 viscosity 1e-3");
    Run("set visterm on v_relax 0.6 tdel 0.01");
    Run("boundary velocity 0.1 0.01 xl pressure 0 xu slipwall yl nonslipwall yu");
    // Fractional parts of irrational multiples scatter the disks without a random generator, so
    // the bed is the same in each run. Centres stay within 0.05 to 1.55 and radii below 0.02,
    // which keeps the disks inside the grid.
    for (int n = 0; n < 300; ++n) {
        model2d::Ball *disk =
            Disk(0.05 + std::fmod(n * 0.6180339887, 1.5), 0.05 + std::fmod(n * 0.41421356, 1.5),
                 0.01 + 0.01 * std::fmod(n * 0.377, 1.0));
        disk->velocity = Vector2D(0.01 * std::sin(n), 0.02 * std::cos(n));
    }
    Model().Setup();
    // A full copy of the model after the set-up, from which the second run starts. The disks need
    // no copy, as Solve runs no mechanical cycle to move them.
    const Fluid2D start = Model();
    Solve(2);
    const std::vector<uint8_t> alone = Saved(Model());
    std::vector<Vector2D> forces;
    model2d::BallList::Instance().ForEach(
        [&](const model2d::Ball &disk) { forces.push_back(disk.extraForce); });
    Model() = start;
    // The first run moved the clock on by two fluid steps; both runs must start from the same
    // time.
    ModelState::Instance().time = 0.0;
    RunWithCycleTeam([&] {
        // Makes sure that the second run really takes place inside the team; otherwise the
        // comparison would prove nothing.
        EXPECT_TRUE(InCycleTeam());
        Solve(2);
    });
    EXPECT_EQ(Saved(Model()), alone);
    std::size_t n = 0;
    model2d::BallList::Instance().ForEach(
        [&](const model2d::Ball &disk) { EXPECT_EQ(disk.extraForce, forces[n++]); });
}

// Saved after two solves and restored, two more solves give what four in a row give.
TEST_F(FluidPlaneTest, SaveRestoreAndContinueEqualsTheUninterruptedRun) {
    Run("model 0 0.6 0 0.2 size 6 2 property density 1000 viscosity 1e-3");
    Run("set tdel 1 crit 1e-13");
    Run("boundary velocity 0.01 0 xl pressure 0 xu slipwall yl slipwall yu");
    // The radii shrink from 0.043 to 0.033 along the flow and only the lower row holds disks, so
    // the cells differ and a value restored to the wrong cell would change the result.
    for (int i = 1; i <= 6; ++i)
        Disk(0.1 * (i - 0.46), 0.054, 0.045 - 0.002 * i);
    Solve(2);
    const std::vector<uint8_t> half = Saved(Model());
    const double time = ModelState::Instance().time;
    Solve(2);
    const std::vector<uint8_t> whole = Saved(Model());
    MemoryStream stream;
    stream.Load(half);
    SetRestoredFile(309, 258);
    auto *restored = new Fluid2D;
    restored->Restore(stream);
    // ModelState holds a plain pointer, so the old model is deleted by hand before the restored
    // one takes its place. The disks stay where they are and serve both runs.
    delete ModelState::Instance().fluidModel;
    ModelState::Instance().fluidModel = restored;
    // The clock belongs to ModelState and not to the fluid model, so it is set back to the moment
    // of the save by hand.
    ModelState::Instance().time = time;
    Solve(2);
    EXPECT_EQ(Saved(Model()), whole);
}

} // namespace
