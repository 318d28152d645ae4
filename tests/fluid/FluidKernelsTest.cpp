/*
 * Checks the numerical steps of the 3D fluid model one at a time, against closed forms,
 * hand-solved lines and bit-for-bit comparisons. A test gives FLUID commands to make the grid and
 * its boundaries, calls Setup, overwrites cell fields where it needs known input, then calls a
 * step and reads the cells or the forces on the balls. The steps depend on each other's results:
 * porosity and face drag feed the momentum coefficients, these feed the line sweeps, and the ball
 * forces come last. Balls and contacts live in lists shared by the whole process, so they outlast
 * a fluid model and are seen by each copy of it.
 */
#include "tests/fluid/FluidFixture.h"

#include "fluid/FluidCoupling.h"
#include "fluid/FluidSweeps.h"
#include "model/cycle/CycleThreads.h"
#include "tests/kernel/FakeTerminal.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <omp.h>
#include <thread>

namespace {

using namespace fluidsweeps3d;

// Contacts are cleared before the base class tears the model down.
class FluidKernelsTest : public FluidFixture {
protected:
    void TearDown() override {
        ContactList::Instance().Reset();
        FluidFixture::TearDown();
    }

    // The unit cube in 2 x 2 x 2 cells, set up.
    static Fluid3D &UnitCube() {
        // Cells have an edge of 0.5 and a volume of 0.125, numbers the expected values below rest
        // on. The model and its boundaries have to be given before Setup.
        Run("model 0 1 0 1 0 1 size 2 2 2 property density 1000 viscosity 1e-3");
        Run("boundary velocity 0 0 0 xl pressure 0 xu slipwall yl slipwall yu slipwall zl slipwall zu");
        Model().Setup();
        return Model();
    }

    // Every cell's porosities at the value.
    static void SetPorosity(Fluid3D &fluid, double n) {
        // With all three porosities equal, nothing that blends or compares old and new values sees
        // a change.
        for (Cell3D &cell : fluid.cells)
            cell.porosity = cell.oldPorosity = cell.newPorosity = n;
    }

    // One iteration of the solve.
    static void Iterate(Fluid3D &fluid) {
        // The pressure correction works on the velocities the momentum solve has just left, so the
        // order matters.
        fluid.SolveMomentum();
        fluid.CorrectPressure();
    }
};

// The expected value is a divisor and must not be 0.
double Relative(double value, double expected) { return std::fabs(value / expected - 1.0); }

// A ball near a cell's lower x face leaves a cap in the neighbour; a contact's lens is taken back
// only from an interior cell.
TEST_F(FluidKernelsTest, PorosityCountsCapsAndLenses) {
    Fluid3D &fluid = UnitCube();
    // The centre is 0.05 inside cell 2, half a radius from the face at x = 0.5. The ball fills
    // 0.0041888 / 0.125 = 0.0335103 of a cell; 0.84375 of that stays in cell 2, giving 0.9717257,
    // and the cap of 0.15625 goes to cell 1, giving 0.9947640.
    Ball *lone = LoneBall(Vector3D(0.55, 0.25, 0.25), 0.1, 1);
    EXPECT_EQ(fluidcoupling::CapVolumeFraction(0.5), 0.84375);
    fluid.ComputePorosity();
    EXPECT_NEAR(CellAt(2, 1, 1).newPorosity, 0.9717257, 1e-7);
    EXPECT_NEAR(CellAt(1, 1, 1).newPorosity, 0.9947640, 1e-7);
    // The ghost cells beyond both x ends repeat the porosity of the interior cell next to them.
    EXPECT_EQ(CellAt(3, 1, 1).newPorosity, CellAt(2, 1, 1).newPorosity);
    EXPECT_EQ(CellAt(0, 1, 1).newPorosity, CellAt(1, 1, 1).newPorosity);
    EXPECT_EQ(CellAt(1, 2, 1).newPorosity, 1.0);
    // Without this the next ComputePorosity would still count the ball.
    lone->Remove();
    delete lone;

    // Both balls lie wholly in cell 1, from x = 0.1 to 0.4, so each takes the full 0.0335103 and
    // no cap is involved: 1 - 2 * 0.0335103 = 0.9329794.
    Ball *a = LoneBall(Vector3D(0.2, 0.25, 0.25), 0.1, 2);
    Ball *b = LoneBall(Vector3D(0.3, 0.25, 0.25), 0.1, 3);
    fluid.ComputePorosity();
    EXPECT_NEAR(CellAt(1, 1, 1).newPorosity, 0.9329794, 1e-7) << "without the contact";
    Contact *contact = Contact::Link(*a, *b);
    // The contact point chooses the cell that gets the lens back. The overlap of two balls of
    // radius 0.1 at distance 0.1 is 0.0013090, or 0.0104720 of the cell, which had been subtracted
    // twice.
    contact->Point() = Vector3D(0.25, 0.25, 0.25);
    fluid.ComputePorosity();
    EXPECT_NEAR(CellAt(1, 1, 1).newPorosity, 0.9434513, 1e-7);
    EXPECT_NEAR(fluidcoupling::LensVolume(0.1, 0.1, 0.1), 1.3089969e-3, 1e-10);
    contact->Point() = Vector3D(-0.1, 0.25, 0.25);
    fluid.ComputePorosity();
    EXPECT_NEAR(CellAt(1, 1, 1).newPorosity, 0.9329794, 1e-7) << "contact point in a ghost cell";
}

TEST_F(FluidKernelsTest, LensMatchesTheClosedForm) {
    // The volume common to two spheres of radii r1 and r2 at distance d. It holds only while they
    // overlap in part, and it divides by d, which is why the cases of one centre and of no touch
    // are checked apart from it.
    const auto closed = [](double r1, double r2, double d) {
        return M_PI * std::pow(r1 + r2 - d, 2) * (d * d + 2 * d * (r1 + r2) - 3 * std::pow(r1 - r2, 2)) /
               (12 * d);
    };
    const double cases[][4] = {{1, 1, 1.5, 0.3599742}, {1, 0.5, 1.2, 0.0842340}};
    for (const auto &c : cases) {
        EXPECT_NEAR(fluidcoupling::LensVolume(c[0], c[1], c[2]), c[3], 1e-7);
        EXPECT_NEAR(fluidcoupling::LensVolume(c[0], c[1], c[2]), closed(c[0], c[1], c[2]), 1e-12);
    }
    EXPECT_EQ(fluidcoupling::LensVolume(1, 0.5, 0.0), 0.0) << "one centre: no lens, no division by 0";
    EXPECT_EQ(fluidcoupling::LensVolume(1, 1, 2.5), 0.0);
}

TEST_F(FluidKernelsTest, DragFollowsErgunThenWenYu) {
    Fluid3D &fluid = UnitCube();
    fluid.properties.kinematicViscosity = 1e-6;
    struct Case {
        double n, d, slip, drag;
    };
    // With n = 0.8 the Ergun form still applies: 150 * 0.04 * 1e-3 / (0.8 * 1e-4) = 75 for the
    // viscous part and 1.75 * 0.2 * 1000 * 0.1 / 0.01 = 3500 for the inertial part, 3575 together.
    // Just above 0.8 the Wen-Yu form takes over, and the value jumps to 1039.568. At zero slip
    // Ergun keeps its 75 while Wen-Yu gives 0, and a diameter of 0 gives no drag.
    const Case cases[] = {
        {0.8, 0.01, 0.1, 3575},        {0.8, 0.01, 0.0, 75},       {0.8 + 1e-12, 0.01, 0.1, 1039.568},
        {0.8 + 1e-12, 0.01, 0.0, 0.0}, {0.9, 0.01, 1.0, 3947.314}, {0.5, 0.0, 1.0, 0.0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(fluid.DragCoefficient(c.n, c.d, 0.0, c.slip), c.drag, 1e-3) << c.n << " " << c.slip;
    const double closed = fluid.DragCoefficient(0.0, 0.01, 0.0, 0.1);
    EXPECT_TRUE(std::isfinite(closed) && closed > 1e9) << "a closed face: huge but finite";
}

// A bed of one ball a cell under a uniform flow whose pressure falls as Ergun's law says: one
// iteration changes nothing, and the balls feel the drag and the gradient.
TEST_F(FluidKernelsTest, ErgunBedIsAFixedPoint) {
    // Cells have an edge of 0.1. A velocity relaxation of 1 makes the sweep store its solution
    // unblended, so any error in the balance would show in full.
    Run("model 0 0.6 0 0.2 0 0.2 size 6 2 2 property density 1000 viscosity 1e-3");
    Run("set tdel 0.5 v_relax 1");
    Run("boundary velocity 0.01 0 0 xl pressure 0 xu slipwall yl slipwall yu slipwall zl slipwall zu");
    Ball *balls[6] = {};
    uint32_t id = 0;
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 2; ++j)
            for (int k = 1; k <= 2; ++k) {
                // Each centre is 0.004 off its cell's centre on every axis. The ball in the first
                // cell spans 0.009 to 0.099, so none crosses a face and each cell's porosity is 1
                // - 3.81704e-4 / 1e-3 = 0.6182965.
                Ball *ball =
                    LoneBall(Vector3D(0.1 * (i - 0.46), 0.1 * (j - 0.46), 0.1 * (k - 0.46)), 0.045, ++id);
                // Only the row of balls along x at the lowest y and z is kept for the force check
                // at the end.
                if (j == 1 && k == 1)
                    balls[i - 1] = ball;
            }
    Fluid3D &fluid = Model();
    fluid.Setup();
    const double n = CellAt(3, 2, 1).newPorosity;
    EXPECT_NEAR(n, 0.6182965, 1e-7);
    // Writes the same porosity to the ghost cells and to the old values, so the storage term has
    // no change to balance.
    SetPorosity(fluid, n);
    const double mu = 1e-3, rho = 1000, d = 0.09, flow = 0.01;
    const double gradient = 150 * mu * (1 - n) * (1 - n) * flow / (n * n * n * d * d) +
                            1.75 * rho * (1 - n) * flow * flow / (n * n * n * d);
    EXPECT_NEAR(gradient, 3.254160, 1e-6);
    // Ergun's law takes the flow over the whole section, the cells hold the velocity in the pores,
    // hence the division by the porosity.
    const double u = flow / n;
    for (int32_t k = 0; k <= 3; ++k)
        for (int32_t j = 0; j <= 3; ++j)
            for (int32_t i = 0; i <= 7; ++i) {
                // Ghost cells are filled too, since faces on the grid's edge read them. The
                // pressure falls by gradient * 0.1 a cell and is half such a step at i = 6, whose
                // centre is half a cell from the outlet held at 0.
                Cell3D &cell = CellAt(i, j, k);
                cell.velocity = cell.oldVelocity = Vector3D(u, 0, 0);
                if (i <= 6)
                    cell.pressure = gradient * 0.1 * (6.5 - i);
            }
    // The order is fixed by the data: the drag needs the velocities at the boundaries, the
    // coefficients need the drag, and the sweep needs the coefficients.
    fluid.ApplyVelocityBoundaries();
    fluid.ForCells(FluidCellRange::Faces, [&](int32_t i, int32_t j, int32_t k) { fluid.FaceDrag(i, j, k); });
    // Ergun's form at slip u = 0.0161734: 4.3638 + 120.0398 = 124.4035. Times u and divided by n
    // this gives 3.25416 again, the gradient imposed, which is why the flow is in balance.
    EXPECT_NEAR(CellAt(2, 1, 1).drag[0], 124.4035, 1e-4);
    fluid.ForCells(FluidCellRange::Faces,
                   [&](int32_t i, int32_t j, int32_t k) { fluid.MomentumCoefficients(i, j, k); });
    fluid.SweepMomentum();
    double largest = 0.0;
    for (int32_t k = 1; k <= 2; ++k)
        for (int32_t j = 1; j <= 2; ++j)
            for (int32_t i = 0; i <= 6; ++i) {
                // The x velocity with index i belongs to the upper x face of cell i, so i = 0 is
                // the inlet; mass is balanced over cells and starts at 1.
                const Vector3D &v = CellAt(i, j, k).velocity;
                EXPECT_LT(Relative(v.x, u), 1e-12) << i << j << k;
                EXPECT_EQ(v.y, 0.0);
                EXPECT_EQ(v.z, 0.0);
                if (i >= 1)
                    largest = std::max(largest, std::fabs(fluid.MassResidual(i, j, k)));
            }
    EXPECT_LT(largest, 1e-18);
    fluid.ApplyBallForces();
    // A ball feels the drag, 124.4035 * u * 1e-3 = 2.01203e-3, and its volume times the pressure
    // gradient, 1.24213e-3, together 3.25416e-3. In the last cell only half the gradient counts:
    // 2.01203e-3 + 0.62106e-3 = 2.63310e-3.
    for (int i = 0; i < 6; ++i)
        EXPECT_LT(Relative(balls[i]->ExtraForce().x, i < 5 ? 3.254160e-3 : 2.633098e-3), 1e-6) << i;
}

TEST_F(FluidKernelsTest, BuoyancyOfABallAtRest) {
    Fluid3D &fluid = UnitCube();
    Ball *ball = LoneBall(Vector3D(0.3, 0.3, 0.3), 0.1, 1);
    ModelState::Instance().gravity = Vector3D(0, 0, -10);
    Run("set buoterm on");
    // The ball lies wholly in the first cell. The forces are worked out from the relaxed porosity,
    // so both porosity steps run first, even for fluid at rest.
    fluid.ComputePorosity();
    fluid.RelaxPorosity();
    fluid.ApplyBallForces();
    EXPECT_EQ(ball->ExtraForce().x, 0.0);
    EXPECT_EQ(ball->ExtraForce().y, 0.0);
    // The weight of the fluid displaced, directed against gravity: 1000 * 0.00418879 * 10 =
    // 41.8879.
    EXPECT_NEAR(ball->ExtraForce().z, 41.88790, 1e-5);
}

// Fluid at rest: no convection, only the storage and drag terms; equal velocities: no viscous force.
TEST_F(FluidKernelsTest, RestAndUniformFlowReduceTheCoefficients) {
    Fluid3D &fluid = UnitCube();
    // Set by hand, since the storage term divides by the step.
    fluid.tdel = 0.01;
    for (Cell3D &cell : fluid.cells) {
        cell.porosity = 0.7;
        for (double &drag : cell.drag)
            drag = 3.0;
    }
    fluid.ForCells(FluidCellRange::Faces,
                   [&](int32_t i, int32_t j, int32_t k) { fluid.MomentumCoefficients(i, j, k); });
    const double volume = 0.125;
    for (int32_t i = 0; i <= 2; ++i) {
        const FluidCoefficients &m = CellAt(i, 1, 1).momentum[0];
        EXPECT_EQ(m.east + m.west + m.north + m.south + m.top + m.bottom, 0.0);
        // A face on the grid's edge has only half a cell of drag behind it. The middle face gives
        // 0.125 * 0.7 / 0.01 + 0.125 * 3 / 1000 = 8.750375, the end faces 8.7501875.
        const double share = i == 1 ? volume : volume / 2;
        EXPECT_DOUBLE_EQ(m.centre, volume * 0.7 / 0.01 + share * 3.0 / 1000) << i;
    }
    // Both viscosities are made nonzero, so the zeros expected come from the equal velocities and
    // not from a factor of 0.
    fluid.viscousTerm = 1;
    fluid.properties.kinematicViscosity = 1e-3;
    fluid.properties.secondKinematicViscosity = 2e-3;
    for (Cell3D &cell : fluid.cells)
        cell.velocity = Vector3D(0.3, -0.2, 0.1);
    fluid.ForCells(FluidCellRange::Faces,
                   [&](int32_t i, int32_t j, int32_t k) { fluid.ViscousTerms(i, j, k); });
    // The first layer on a velocity's own axis reads 0 below the grid.
    fluid.ForCells(FluidCellRange::Interior, [&](int32_t i, int32_t j, int32_t k) {
        for (double viscous : CellAt(i, j, k).viscous)
            EXPECT_EQ(viscous, 0.0) << i << j << k;
    });
}

TEST_F(FluidKernelsTest, SolveLineAndTheSweepsEnds) {
    Fluid3D &fluid = UnitCube();
    // Below, on and above the diagonal, then the right side, of a system solved by (1, 1, 1): 2 -
    // 1 = 1, -1 + 2 - 1 = 0, -1 + 2 = 1.
    const double a[] = {0, -1, -1}, b[] = {2, 2, 2}, c[] = {-1, -1, 0}, d[] = {1, 0, 1};
    // The solve leaves its solution in lineD over the right side, so the rows are loaded anew for
    // the second solve.
    const auto load = [&] {
        for (int r = 0; r < 3; ++r) {
            fluid.lineA[r] = a[r];
            fluid.lineB[r] = b[r];
            fluid.lineC[r] = c[r];
            fluid.lineD[r] = d[r];
        }
    };
    load();
    ASSERT_TRUE(fluid.SolveLine(0, 2));
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(fluid.lineD[r], 1.0, 1e-15);
    load();
    // Eliminating the first row leaves 0.5 - (-1) * (-1) / 2 = 0 on the second diagonal, exactly,
    // and SolveLine reports failure instead of dividing by it.
    fluid.lineB[1] = 0.5;
    EXPECT_FALSE(fluid.SolveLine(0, 2)) << "a zero pivot abandons the line";

    // A correction line along x from the velocity face to the pressure face: the first row loses
    // its coefficient toward the ghost, the last keeps it.
    for (int32_t i = 1; i <= 2; ++i) {
        FluidCoefficients &p = CellAt(i, 1, 1).pressureCorrection;
        // The members in order are east, west, north, south, top, bottom, centre and source, so
        // the line has 2 toward higher x, 3 toward lower x, 5 on the diagonal and 1 on the right.
        p = FluidCoefficients{2, 3, 0, 0, 0, 0, 5, 1};
    }
    fluid.Sweep(SweepCorrX, 1, 1);
    // Rows: (5 - 3) x1 - 2 x2 = 1, -3 x1 + 5 x2 = 1.
    EXPECT_NEAR(CellAt(1, 1, 1).correction, 7.0 / 4.0, 1e-14);
    EXPECT_NEAR(CellAt(2, 1, 1).correction, 5.0 / 4.0, 1e-14);

    // v_relax 0 leaves a line, 1 stores the solution.
    for (int32_t i = 0; i <= 3; ++i)
        CellAt(i, 1, 1).momentum[1] = FluidCoefficients{0, 0, 0, 0, 0, 0, 4, 2};
    // The sweep stores relax * solution + (1 - relax) * old. Without neighbours each row is 4 v =
    // 2, so full relaxation gives 0.5 and none leaves the 0.125.
    fluid.velocityRelax = 0.0;
    CellAt(1, 1, 1).velocity.y = 0.125;
    fluid.Sweep(SweepVx, 1, 1);
    EXPECT_EQ(CellAt(1, 1, 1).velocity.y, 0.125);
    fluid.velocityRelax = 1.0;
    fluid.Sweep(SweepVx, 1, 1);
    EXPECT_EQ(CellAt(1, 1, 1).velocity.y, 0.5);
}

// A line of one cell takes both ends' changes of the diagonal.
TEST_F(FluidKernelsTest, OneCellLineTakesBothEnds) {
    Run("model 0 1 0 1 0 1 size 1 2 2 property density 1000 viscosity 1e-3");
    Run("boundary slipwall xl slipwall xu slipwall yl slipwall yu slipwall zl slipwall zu");
    Fluid3D &fluid = Model();
    fluid.Setup();
    // The single row is first and last at once, so it loses the coefficient toward lower x, 2, and
    // the one toward higher x, 1.
    CellAt(1, 1, 1).pressureCorrection = FluidCoefficients{1, 2, 0, 0, 0, 0, 7, 8};
    fluid.Sweep(SweepCorrX, 1, 1);
    EXPECT_EQ(CellAt(1, 1, 1).correction, 2.0) << "8 / (7 - 1 - 2)";
}

// The z velocity's x and y lines add their off-line terms in orders of their own.
TEST_F(FluidKernelsTest, SweepsAddTheirTermsInTheTablesOrder) {
    Run("model 0 0.3 0 0.33 0 0.36 size 3 3 3 property density 997 viscosity 1e-3");
    Run("boundary velocity 0.01 0.002 0.003 xl pressure 0.5 xu nonslipwall yl slipwall yu velocity 0 0 0.004 "
        "zl "
        "slipwall zu");
    Fluid3D &fluid = Model();
    fluid.Setup();
    fluid.velocityRelax = 0.7;
    double seed = 0.1234567;
    // A repeatable sequence of values from 0.01 to 1.01 with no round numbers, so that adding
    // terms in another order is likely to change the last bits.
    const auto next = [&] { return seed = std::fmod(seed * 7.13 + 0.318309886, 1.0) + 0.01; };
    for (Cell3D &cell : fluid.cells) {
        cell.porosity = 0.4 + next() / 2;
        cell.pressure = next();
        cell.velocity = Vector3D(next(), next(), next());
        // A centre of at least 10 outweighs the six neighbours, each at most 1.01, so no pivot
        // comes near 0. Calls in these braces run from left to right; those in parentheses may run
        // in any order, which does no harm because both sides of the comparison start from one
        // copy.
        cell.momentum[2] =
            FluidCoefficients{next(), next(), next(), next(), next(), next(), 10 + next(), next()};
    }
    for (const FluidSweepMember *member : {&SweepWx, &SweepWy}) {
        const int axis = member->axis;
        // Copied before the sweep and again for the second member, whose line starts from the
        // velocities the first sweep has changed.
        Fluid3D expected = fluid;
        int32_t at[3] = {2, 2, 2};
        for (int32_t r = 1; r <= 3; ++r) {
            at[axis] = r;
            const Cell3D &c = expected.At(at);
            // The z velocity sits on the face between c and the cell above it, so porosity is
            // averaged over these two and their pressure difference drives it. The face's area is
            // 0.1 * 0.11.
            const Cell3D &t = expected.Near(c, 2, 1);
            const FluidCoefficients &m = c.momentum[2];
            const auto w = [&](int a, int offset) { return expected.Near(c, a, offset).velocity.z; };
            double d = (c.porosity + t.porosity) / (2.0 * 997) * (c.pressure - t.pressure) * 0.1 * 0.11;
            // Floating-point sums depend on their order, so these two chains must keep theirs:
            // bottom, south, north, top for the x line and bottom, top, east, west for the y line,
            // with the source last in both.
            d = axis == 0 ? d + m.bottom * w(2, -1) + m.south * w(1, -1) + m.north * w(1, 1) + m.top * w(2, 1)
                          : d + m.bottom * w(2, -1) + m.top * w(2, 1) + m.east * w(0, 1) + m.west * w(0, -1);
            expected.lineA[r] = -m.Toward(axis, false);
            expected.lineB[r] = m.centre;
            expected.lineC[r] = -m.Toward(axis, true);
            expected.lineD[r] = d + m.source;
        }
        // The end rows need their boundary changes after all rows are filled and before the solve,
        // as in the sweep itself.
        expected.AdjustEndRows(FluidEndRows::MomentumTangential, axis, 2, at, 1, 3);
        ASSERT_TRUE(expected.SolveLine(1, 3));
        fluid.Sweep(*member, 2, 2);
        for (int32_t r = 1; r <= 3; ++r) {
            at[axis] = r;
            const double old = expected.At(at).velocity.z;
            // The factor is written 1.0 - 0.7 because that differs from the literal 0.3 in the
            // last bit, and the result is compared bit by bit.
            const double want = 0.7 * expected.lineD[r] + (1.0 - 0.7) * old;
            EXPECT_EQ(std::memcmp(&fluid.At(at).velocity.z, &want, sizeof want), 0) << axis << r;
        }
    }
}

// One iteration on a grid of non-round values with balls, inside the cycle's team and alone.
TEST_F(FluidKernelsTest, IterationIsTheSameOnAnyThreadCount) {
    Run("model 0 1.6 0 0.8 0 0.8 size 16 8 8 property density 1000 viscosity 1e-3");
    Run("set visterm on v_relax 0.6");
    Run("boundary velocity 0.1 0.01 0 xl pressure 0 xu slipwall yl nonslipwall yu slipwall zl slipwall zu");
    uint32_t id = 0;
    for (int n = 0; n < 600; ++n) {
        // Multiples of irrational numbers, wrapped, scatter the balls without a random generator.
        // With radii of at most 0.03 and centres from 0.05 up, each ball stays inside the grid.
        const double x = 0.05 + std::fmod(n * 0.6180339887, 1.5), y = 0.05 + std::fmod(n * 0.41421356, 0.7),
                     z = 0.05 + std::fmod(n * 0.7320508, 0.7);
        Ball *ball = LoneBall(Vector3D(x, y, z), 0.02 + 0.01 * std::fmod(n * 0.377, 1.0), ++id);
        ball->Velocity() = Vector3D(0.01 * std::sin(n), 0.02 * std::cos(n), 0.005);
    }
    Fluid3D &fluid = Model();
    fluid.Setup();
    fluid.tdel = 0.01;
    double seed = 0.31;
    for (Cell3D &cell : fluid.cells) {
        seed = std::fmod(seed * 3.77 + 0.1, 1.0);
        cell.velocity = cell.oldVelocity = Vector3D(0.1 + 0.01 * seed, 0.003 * seed, -0.002 * seed);
        cell.pressure = seed;
    }
    fluid.AverageBallsOnFaces();
    fluid.ComputePorosity();
    fluid.RelaxPorosity();
    // The copy is taken once porosity and face averages are ready, so both solves start from the
    // same bits. The balls are not copied: both models act on the same list.
    Fluid3D alone = fluid;
    // The team first: the balls' first fluid forces make their blocks of loads.
    RunWithCycleTeam([&] {
        EXPECT_TRUE(InCycleTeam());
        Iterate(fluid);
        fluid.ApplyBallForces();
    });
    // Saved before the second model writes to the same balls. The later comparison also needs
    // ApplyBallForces to replace a ball's fluid force and not add to it.
    std::vector<Vector3D> forces;
    BallList::Instance().ForEach([&](const Ball &ball) { forces.push_back(ball.ExtraForce()); });
    Iterate(alone);
    alone.ApplyBallForces();
    ASSERT_EQ(fluid.cells.size(), alone.cells.size());
    // Comparing the bytes tells 0.0 from -0.0 and accepts equal NaNs, unlike ==.
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const auto sameCoefficients = [&](const FluidCoefficients &a, const FluidCoefficients &b) {
        return same(a.east, b.east) && same(a.west, b.west) && same(a.north, b.north) &&
               same(a.south, b.south) && same(a.top, b.top) && same(a.bottom, b.bottom) &&
               same(a.centre, b.centre) && same(a.source, b.source);
    };
    for (std::size_t c = 0; c < fluid.cells.size(); ++c) {
        const Cell3D &x = fluid.cells[c], &y = alone.cells[c];
        bool equal = same(x.pressure, y.pressure) && same(x.correction, y.correction) &&
                     same(x.porosity, y.porosity) && same(x.newPorosity, y.newPorosity) &&
                     sameCoefficients(x.pressureCorrection, y.pressureCorrection);
        for (int a = 0; a < 3; ++a)
            equal = equal && same(x.velocity.Component(a), y.velocity.Component(a)) &&
                    same(x.drag[a], y.drag[a]) && same(x.viscous[a], y.viscous[a]) &&
                    same(x.ballDiameter[a], y.ballDiameter[a]) &&
                    sameCoefficients(x.momentum[a], y.momentum[a]);
        EXPECT_TRUE(equal) << "cell " << c;
    }
    std::size_t n = 0;
    // Relies on ForEach visiting the balls in the same order as when the forces were saved.
    BallList::Instance().ForEach([&](const Ball &ball) { EXPECT_EQ(ball.ExtraForce(), forces[n++]); });
}

// The grid of 24^3 cells and the thousand balls of the threaded-cycle test of the fluid are each more
// than a thread's share, and the team's threads take part in a pass over the cells: the thread that
// takes the first line of cells waits, a second at most, until another thread has taken a line. A
// thread that has gone to sleep between passes is not always woken for the pass's tasks (libgomp),
// so a pass may run on one thread: some pass of twenty must be shared.
TEST_F(FluidKernelsTest, TheTeamSharesAGridOfTwentyFourCubedCells) {
    Run("model 0 0.048 0 0.048 0 0.048 size 24 24 24 property density 1000 viscosity 1e-3");
    Fluid3D &fluid = Model();
    fluid.AllocateGrid();
    int threads = 0;
    // Stops at the first pass that two threads have shared, so the full twenty run only when
    // sharing fails.
    for (int pass = 0; pass < 20 && threads < 2; ++pass) {
        // One flag for each thread of the team, fresh for every pass, so joined counts different
        // threads and not lines.
        std::vector<std::atomic<int>> worked(static_cast<std::size_t>(CycleThreadCount()));
        std::atomic<int> joined{0};
        RunWithCycleTeam([&] {
            ASSERT_TRUE(InCycleTeam());
            EXPECT_GT(PassThreads(1008), 1);
            EXPECT_GT(PassThreads(fluid.cells.size()), 1);
            fluid.ForCells(FluidCellRange::All, [&](int32_t i, int32_t j, int32_t k) {
                // Acts once for each line of cells, at its first cell, ghost lines included.
                if (i != 0)
                    return;
                // The exchange returns the old flag, so a thread adds to joined only on its first
                // line.
                if (worked[omp_get_thread_num()].exchange(1) == 0)
                    ++joined;
                const auto start = std::chrono::steady_clock::now();
                // Only the very first line waits. It ends as soon as a second thread has joined,
                // or after a second, so a pass left to one thread cannot hang.
                while (j == 0 && k == 0 && joined < 2 &&
                       std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
                    std::this_thread::yield();
            });
        });
        threads = joined;
    }
    EXPECT_GT(threads, 1);
}

} // namespace

namespace {

// Adds nothing to the fixture; it gives the tests of whole steps and of display a suite name of
// their own.
class FluidStepUnitTest : public FluidKernelsTest {};

// The automatic step: the interval's mechanical steps, shortened by the fluid's and the balls'
// speeds over half a cell; never below the mechanical step.
TEST_F(FluidStepUnitTest, UpdateTimeStepTable) {
    Run("model 0 0.2 0 0.2 0 0.2 size 2 2 2 property density 1000 viscosity 1e-3");
    Fluid3D &fluid = Model();
    fluid.AllocateGrid();
    ModelState::Instance().timestep = 1e-4;
    struct Case {
        double fluidSpeed, ballSpeed, fixed, tdel;
    };
    // With cells of 0.1 and a mechanical step of 1e-4, the interval alone gives 0.01. A fluid
    // speed of 6 limits it to 0.05 / 6 = 0.1 / 12 and a ball speed of 10 to 0.05 / 10 = 0.005,
    // while 0.2 would allow 0.25 and changes nothing. A fixed step of 1e-5 is raised to 1e-4.
    const Case cases[] = {{0.2, 0, 0, 0.01}, {6, 0, 0, 0.1 / 12}, {0, 10, 0, 0.005}, {0.2, 0, 1e-5, 1e-4}};
    for (const Case &c : cases) {
        CellAt(1, 2, 1).velocity = Vector3D(0, c.fluidSpeed, 0);
        // This is a ghost cell, k = 0, whose upper z face is the grid's lower side, so the search
        // for the fastest ball has to include that layer. Each case overwrites the same two
        // places, and no speed is left over from the one before.
        CellAt(2, 1, 0).ballVelocity[2] = Vector3D(c.ballSpeed, 0, 0);
        fluid.fixedStep = c.fixed > 0 ? 1 : 0;
        fluid.tdel = c.fixed;
        fluid.UpdateTimeStep();
        EXPECT_NEAR(fluid.tdel, c.tdel, 1e-12) << c.fluidSpeed << " " << c.ballSpeed;
    }
}

// ESC during a solve: the solve has counted, the balls keep the forces of the solve before.
TEST_F(FluidStepUnitTest, EscapeStopsASolve) {
    Fluid3D &fluid = UnitCube();
    Ball *ball = LoneBall(Vector3D(0.3, 0.3, 0.3), 0.1, 1);
    ball->ExtraForce() = Vector3D(1, 2, 3);
    fluid.tdel = 1e-3;
    // Puts the mechanical time one fluid step ahead, which makes a solve due.
    ModelState::Instance().time = fluid.fluidTime + 1e-3;
    FakeTerminal terminal;
    // 27 is the code of the ESC key; Step hands it back through key as well as throwing.
    terminal.keys.push_back(27);
    Console console(&terminal);
    int key = 0;
    EXPECT_THROW(fluid.Step(console, key), ESCInterrupt);
    EXPECT_EQ(key, 27);
    EXPECT_EQ(fluid.solveCount, 1);
    EXPECT_EQ(ball->ExtraForce(), Vector3D(1, 2, 3));
}

// Records the grid's lines and the cell velocities' arrows.
struct Recording : FluidGridSink, FluidArrowSink {
    // Lines are only counted, by kind, while arrows are kept in the order drawn, since the test
    // checks that order.
    int gridLines = 0, nonactiveLines = 0;
    std::vector<std::pair<Vector3D, Vector3D>> arrows;
    void AddLine(const Vec3f &, const Vec3f &, bool nonactive) override {
        ++(nonactive ? nonactiveLines : gridLines);
    }
    void DrawArrow(const Vector3D &point, const Vector3D &vector) override {
        arrows.emplace_back(point, vector);
    }
};

TEST_F(FluidStepUnitTest, GridDisplayAndCellVelocities) {
    Run("model 1 3 1 3 1 3 size 2 2 2 property density 1000 viscosity 1e-3");
    Fluid3D &fluid = Model();
    Recording before;
    bool nothing = false;
    // Before Setup there are no cells to draw: the grid reports nothing, speeds are 0 and the
    // extent shrinks to its lower corner.
    fluid.DrawGrid(before, nothing);
    EXPECT_TRUE(nothing);
    EXPECT_EQ(before.gridLines, 0);
    EXPECT_EQ(fluid.MaxCellSpeed(), 0.0);
    EXPECT_EQ(fluid.ForEachCellVelocity(before), 0);
    Vector3D low, high;
    fluid.Extent(low, high);
    EXPECT_EQ(low, Vector3D(1, 1, 1));
    EXPECT_EQ(high, Vector3D(1, 1, 1)) << "no cell sizes before the grid";

    fluid.Setup();
    fluid.Extent(low, high);
    EXPECT_EQ(high, Vector3D(3, 3, 3));
    Recording grid;
    fluid.DrawGrid(grid, nothing);
    EXPECT_FALSE(nothing);
    EXPECT_EQ(grid.gridLines, 75);
    EXPECT_EQ(grid.nonactiveLines, 0);
    CellAt(2, 1, 2).type = FluidCellNonactive;
    Recording withNonactive;
    fluid.DrawGrid(withNonactive, nothing);
    // Marking one cell nonactive raises the total from 75 to 87 lines; the sum is checked, not how
    // it divides between the two kinds.
    EXPECT_EQ(withNonactive.gridLines + withNonactive.nonactiveLines, 87);

    // The ghost cells get the velocity too, yet only the 2 x 2 x 2 interior cells may draw an
    // arrow, hence 8.
    for (Cell3D &cell : fluid.cells)
        cell.velocity = Vector3D(0.1, 0, 0);
    Recording arrows;
    EXPECT_NE(fluid.ForEachCellVelocity(arrows), 0);
    ASSERT_EQ(arrows.arrows.size(), 8u);
    // Arrows start at cell centres: the grid begins at 1 with cells of edge 1, so the first is at
    // 1.5 on each axis.
    EXPECT_EQ(arrows.arrows[0].first, Vector3D(1.5, 1.5, 1.5));
    EXPECT_EQ(arrows.arrows[1].first, Vector3D(1.5, 1.5, 2.5)) << "k inner";
    EXPECT_EQ(arrows.arrows[4].first, Vector3D(2.5, 1.5, 1.5)) << "i outer";
    for (const auto &arrow : arrows.arrows)
        EXPECT_EQ(arrow.second, Vector3D(0.1, 0, 0));
    EXPECT_NEAR(fluid.MaxCellSpeed(), 0.1, 1e-15);
}

} // namespace
