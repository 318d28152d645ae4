/*
 * Checks the functions that read and write single fluid cells from DURV, using a small grid whose
 * filled values reveal which record and which field a call reached. The functions are registered
 * once in a registry of the tests' own, which SetUp puts in use and TearDown takes out again. A
 * test installs a fluid model in ModelState, makes a call by name with three cell indices, then
 * reads, writes or catches the error text. Indices are checked against the model's counts, so
 * places are valid even before the grid is allocated.
 */
#include "fluid/FluidCellIntrinsic.h"

#include "fluid/FluidModelOf.h"
#include "tests/model/IntrinsicCall.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using TestFluid = FluidModelOf<Dim3>;

// A grid of 2 x 3 x 1 cells; cell p has its centre at (p, 10 p, 100 p). Without the grid, the counts
// only.
TestFluid *MakeFluid(bool withGrid) {
    // The counts must be set before AllocateGrid, which sizes the cells from them with a ghost
    // cell at both ends of each axis: 2 x 3 x 1 cells become 4 x 5 x 3 = 60 records.
    auto *fluid = new TestFluid;
    fluid->count[0] = 2;
    fluid->count[1] = 3;
    fluid->count[2] = 1;
    fluid->upper = Vector3D(2, 3, 1);
    if (!withGrid)
        return fluid;
    fluid->AllocateGrid();
    for (std::size_t p = 0; p < fluid->cells.size(); ++p) {
        FluidCellOf<Dim3> &cell = fluid->cells[p];
        // Whole numbers of this size are exact in a double, so the tests can compare with
        // EXPECT_EQ; record 24 has its centre at (24, 240, 2400).
        cell.centre = Vector3D(double(p), 10.0 * p, 100.0 * p);
        cell.velocity = Vector3D(1, 2, 3);
        cell.pressure = 4;
        cell.newPorosity = 0.5;
        cell.drag[0] = 5;
        cell.drag[1] = 6;
        cell.drag[2] = 7;
        // Entry a carries its value in component a alone; the -1 in the other two shows up if a
        // function reads the wrong component.
        cell.ballVelocity[0] = Vector3D(8, -1, -1);
        cell.ballVelocity[1] = Vector3D(-1, 9, -1);
        cell.ballVelocity[2] = Vector3D(-1, -1, 10);
    }
    return fluid;
}

// The position of a record with i running fastest, then j, then k; 4 and 5 are the counts 2 and 3
// plus two ghost cells. (2, 3, 1) gives 2 + (3 + 5) * 4 = 34, and the far corner (3, 4, 2) gives
// 59, the last of the 60.
int32_t Place(int32_t i, int32_t j, int32_t k) { return i + (j + k * 5) * 4; }

class FluidCellIntrinsicTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        // Group() is evaluated before this Use, so the switching it does on its first call is
        // already undone and previous is the registry that was in force before the test.
        previous = IntrinsicRegistry::Use(&Group().registry);
    }
    void TearDown() override {
        IntrinsicRegistry::Use(previous);
        ModelFixture::TearDown();
    }

    struct Registered {
        IntrinsicRegistry registry;
        IntrinsicGroup cells;
    };
    static Registered &Group() {
        // Built on the first call and kept for the whole run. Its registry is in force only while
        // MakeFluidCellIntrinsics runs, so the functions land there and not in the caller's
        // registry.
        static Registered *group = [] {
            auto *built = new Registered;
            IntrinsicRegistry *before = IntrinsicRegistry::Use(&built->registry);
            built->cells = MakeFluidCellIntrinsics();
            IntrinsicRegistry::Use(before);
            return built;
        }();
        return *group;
    }

    // A fluid model with its grid filled, or with counts only.
    static TestFluid &InstallFluid(bool withGrid = true) {
        TestFluid *fluid = MakeFluid(withGrid);
        ModelState::Instance().fluidModel = fluid;
        return *fluid;
    }
    static IntrinsicCall At(const char *name, int32_t i, int32_t j, int32_t k) {
        IntrinsicCall call(name);
        call.Int(i).Int(j).Int(k);
        return call;
    }

private:
    IntrinsicRegistry *previous = nullptr;
};

TEST_F(FluidCellIntrinsicTest, TableInRegistrationOrder) {
    const char *const names[] = {"fc_x",    "fc_y",     "fc_z",     "fc_xvel", "fc_yvel",
                                 "fc_zvel", "fc_pre",   "fc_por",   "fc_xfap", "fc_yfap",
                                 "fc_zfap", "fc_bxvel", "fc_byvel", "fc_bzvel"};
    // Asserted first, because the loop indexes names by the registry's count.
    ASSERT_EQ(Group().registry.Count(), int32_t(std::size(names)));
    for (int32_t n = 0; n < Group().registry.Count(); ++n) {
        const DurvIntrinsic &intrinsic = *Group().registry.At(n);
        EXPECT_STREQ(intrinsic.name.Text(), names[n]);
        EXPECT_STREQ(intrinsic.name.Category(), "GRN Fcell DURV Intrinsic");
        EXPECT_EQ(intrinsic.id, 9000 + 2 * n);
        EXPECT_EQ(intrinsic.argumentCount, 3);
        EXPECT_EQ(intrinsic.dimension, 0);
        // Places 7 to 10 are fc_por, fc_xfap, fc_yfap and fc_zfap, the four that accept a value.
        EXPECT_EQ(intrinsic.readOnly, n >= 7 && n <= 10 ? 0 : 1) << names[n];
    }
}

TEST_F(FluidCellIntrinsicTest, ReadsTheRecordOfEachPlaceIncludingTheGhostLayer) {
    InstallFluid();
    EXPECT_EQ(At("fc_x", 0, 1, 1).Real(), Place(0, 1, 1)) << "i = 0 is the ghost cell before the first";
    EXPECT_EQ(At("fc_y", 3, 4, 2).Real(), 10.0 * Place(3, 4, 2)) << "the far ghost corner";
    EXPECT_EQ(At("fc_z", 1, 2, 0).Real(), 100.0 * Place(1, 2, 0));
    const std::pair<const char *, double> values[] = {
        {"fc_xvel", 1}, {"fc_yvel", 2}, {"fc_zvel", 3},  {"fc_pre", 4},   {"fc_por", 0.5},  {"fc_xfap", 5},
        {"fc_yfap", 6}, {"fc_zfap", 7}, {"fc_bxvel", 8}, {"fc_byvel", 9}, {"fc_bzvel", 10},
    };
    for (const auto &[name, expected] : values)
        EXPECT_EQ(At(name, 1, 1, 1).Real(), expected) << name;
}

TEST_F(FluidCellIntrinsicTest, BeforeTheGridExistsCellsReadZeroAndRefuseValues) {
    InstallFluid(false);
    // (3, 1, 0) is a ghost cell within the counts, so the index check passes and the missing cell
    // decides the outcome.
    auto place = At("fc_pre", 3, 1, 0);
    DurvValue &empty = place.Get();
    EXPECT_EQ(empty.type, DurvValue::TypeInt);
    EXPECT_EQ(empty.payload.i, 0);
    EXPECT_EQ(ErrorOf([&] { At("fc_zfap", 3, 1, 0).Set(1.0); }), "no fluid cell");
}

TEST_F(FluidCellIntrinsicTest, IndicesAreCheckedInOrderOnReadingAndWriting) {
    InstallFluid();
    struct Case {
        int32_t i, j, k;
        const char *argument;
    };
    // Valid indices run from 0 to count + 1, here up to 3, 4 and 2. The last two cases break
    // several limits at once, and the first bad argument is the one reported.
    const Case cases[] = {
        {4, 1, 1, "1"}, {-1, 1, 1, "1"}, {1, 5, 1, "2"}, {1, -1, 1, "2"},
        {1, 1, 3, "3"}, {1, 1, -1, "3"}, {4, 5, 3, "1"}, {1, 5, 3, "2"},
    };
    for (const Case &c : cases) {
        const std::string expected = std::string("Bad argument ") + c.argument + " to function fc_por";
        EXPECT_EQ(ErrorOf([&] { At("fc_por", c.i, c.j, c.k).Get(); }), expected) << c.i << c.j << c.k;
        EXPECT_EQ(ErrorOf([&] { At("fc_por", c.i, c.j, c.k).Set(0.1); }), expected) << c.i << c.j << c.k;
    }
    IntrinsicCall text("fc_x");
    text.Int(9).Int(1).Text("k");
    EXPECT_EQ(ErrorOf([&] { text.Get(); }), "Bad integer conversion")
        << "all three are read before the checks";
}

TEST_F(FluidCellIntrinsicTest, WritesTheNewPorosityAndTheDrags) {
    TestFluid &fluid = InstallFluid();
    At("fc_por", 2, 3, 1).Set(0.25);
    At("fc_yfap", 2, 3, 1).Set(-3.0);
    // Writing a read-only value raises no error here; the cell just keeps its velocity.
    At("fc_xvel", 2, 3, 1).Set(-3.0);
    const FluidCellOf<Dim3> &cell = fluid.cells[Place(2, 3, 1)];
    EXPECT_EQ(cell.newPorosity, 0.25);
    EXPECT_EQ(cell.porosity, 1.0);
    EXPECT_EQ(cell.drag[1], -3.0);
    EXPECT_EQ(cell.drag[2], 7.0);
    EXPECT_EQ(cell.velocity.x, 1.0) << "read-only";
}

TEST_F(FluidCellIntrinsicTest, WithoutAFluidModelEveryUseFails) {
    EXPECT_EQ(ErrorOf([&] { At("fc_x", 1, 1, 1).Get(); }), "fluid object does not exist");
    EXPECT_EQ(ErrorOf([&] { At("fc_por", 1, 1, 1).Set(0.3); }), "fluid object does not exist");
}

} // namespace
