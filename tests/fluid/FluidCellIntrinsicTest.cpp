#include "fluid/FluidCellIntrinsic.h"

#include "fluid/FluidModel.h"
#include "tests/model/IntrinsicCall.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A grid of 2 x 3 x 1 cells whose records sit at every place but one; record p has its centre at
// (p, 10 p, 100 p).
class FakeFluid : public FluidModel {
public:
    static constexpr int32_t Counts[3] = {2, 3, 1};
    static constexpr int32_t EmptyPlace = 7;

    FakeFluid() : cells((Counts[0] + 2) * (Counts[1] + 2) * (Counts[2] + 2)) {
        for (std::size_t p = 0; p < cells.size(); ++p) {
            cells[p].centre = Vector3D(double(p), 10.0 * p, 100.0 * p);
            cells[p].velocity = Vector3D(1, 2, 3);
            cells[p].pressure = 4;
            cells[p].porosity = 0.5;
            cells[p].appliedForce = Vector3D(5, 6, 7);
            cells[p].ballVelocity = Vector3D(8, 9, 10);
        }
    }
    int32_t CellCount(int axis) const override { return Counts[axis]; }
    FluidCell *CellAt(int32_t place) override { return place == EmptyPlace ? nullptr : &cells[place]; }

    std::vector<FluidCell> cells;
};

int32_t Place(int32_t i, int32_t j, int32_t k) { return i + (j + k * 5) * 4; }

class FluidCellIntrinsicTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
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
        static Registered *group = [] {
            auto *built = new Registered;
            IntrinsicRegistry *before = IntrinsicRegistry::Use(&built->registry);
            built->cells = MakeFluidCellIntrinsics();
            IntrinsicRegistry::Use(before);
            return built;
        }();
        return *group;
    }

    static FakeFluid &InstallFluid() {
        auto *fluid = new FakeFluid;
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
    ASSERT_EQ(Group().registry.Count(), int32_t(std::size(names)));
    for (int32_t n = 0; n < Group().registry.Count(); ++n) {
        const DurvIntrinsic &intrinsic = *Group().registry.At(n);
        EXPECT_STREQ(intrinsic.name.Text(), names[n]);
        EXPECT_STREQ(intrinsic.name.Category(), "GRN Fcell DURV Intrinsic");
        EXPECT_EQ(intrinsic.id, 9000 + 2 * n);
        EXPECT_EQ(intrinsic.argumentCount, 3);
        EXPECT_EQ(intrinsic.dimension, 0);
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
    auto place = At("fc_pre", 3, 1, 0);
    DurvValue &empty = place.Get();
    EXPECT_EQ(empty.type, DurvValue::TypeInt) << "a place without a record reads integer 0";
    EXPECT_EQ(empty.payload.i, 0);
}

TEST_F(FluidCellIntrinsicTest, IndicesAreCheckedInOrderOnReadingAndWriting) {
    InstallFluid();
    struct Case {
        int32_t i, j, k;
        const char *argument;
    };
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

TEST_F(FluidCellIntrinsicTest, WritesPorosityAndAppliedForce) {
    FakeFluid &fluid = InstallFluid();
    At("fc_por", 2, 3, 1).Set(0.25);
    At("fc_yfap", 2, 3, 1).Set(-3.0);
    const FluidCell &cell = fluid.cells[Place(2, 3, 1)];
    EXPECT_EQ(cell.porosity, 0.25);
    EXPECT_EQ(cell.appliedForce, Vector3D(5, -3, 7));
    EXPECT_EQ(ErrorOf([&] { At("fc_zfap", 3, 1, 0).Set(1.0); }), "no fluid cell");
}

TEST_F(FluidCellIntrinsicTest, WithoutAFluidModelEveryUseFails) {
    EXPECT_EQ(ErrorOf([&] { At("fc_x", 1, 1, 1).Get(); }), "fluid object does not exist");
    EXPECT_EQ(ErrorOf([&] { At("fc_por", 1, 1, 1).Set(0.3); }), "fluid object does not exist");
}

} // namespace
