#include "model/cycle/ModelState.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/intrinsics/PlaneIntrinsics.h"
#include "tests/model/IntrinsicRequestCall.h"
#include "tests/model/intrinsics/IntrinsicTables.h"
#include "tests/model2d/PlaneFixture.h"

#include <cmath>

using namespace intrinsictables;
using Disk2 = model2d::Ball;

namespace {

// The plane's intrinsic groups in a registry of their own, built once as the program builds them.
class PlaneIntrinsicTest : public PlaneFixture {
protected:
    struct PlaneGroups {
        IntrinsicRegistry registry;
        IntrinsicGroup general;
        IntrinsicGroup balls;
    };

    static PlaneGroups &Groups() {
        static PlaneGroups *groups = [] {
            auto *built = new PlaneGroups;
            IntrinsicRegistry *previous = IntrinsicRegistry::Use(&built->registry);
            built->general = model2d::MakeGeneralIntrinsics();
            built->balls = model2d::MakeBallIntrinsics();
            IntrinsicRegistry::Use(previous);
            return built;
        }();
        return *groups;
    }

    void SetUp() override {
        PlaneFixture::SetUp();
        model2d::InstallPlaneObjectHooks();
        previous = IntrinsicRegistry::Use(&Groups().registry);
        ModelState::Instance().tolerance = 0.05;
        model2d::CellSpace::Instance().RebuildWithin(Vector2D(-100, -100), Vector2D(100, 100));
    }
    void TearDown() override {
        IntrinsicRegistry::Use(previous);
        PlaneFixture::TearDown();
    }

    static Disk2 *Disk(double x, double y, uint32_t id, double radius = 1.0) {
        return new Disk2(Vector2D(x, y), radius, id, 0, 0, 1000.0);
    }

private:
    IntrinsicRegistry *previous = nullptr;
};

} // namespace

TEST_F(PlaneIntrinsicTest, GroupsRegisterTheSharedTablesInOrder) {
    const Group groups[] = {GroupOf(GeneralTable, "GRN General DURV Intrinsic"),
                            GroupOf(BallTable, "GRN Ball DURV Intrinsic")};
    int32_t first = 0;
    for (const Group &group : groups) {
        ExpectRegistered(Groups().registry, first, group.table, group.count, group.category);
        first += group.count;
    }
    EXPECT_EQ(Groups().registry.Count(), first);
}

TEST_F(PlaneIntrinsicTest, NamesOfSpaceAreRefused) {
    Disk2 *disk = Disk(0, 0, 1);
    for (const char *name : {"b_z", "b_zvel", "b_rxvel", "b_vrvel", "gravz", "ball_near3", "cell_znum"}) {
        IntrinsicCall call(name);
        ASSERT_TRUE(call.found) << name;
        call.Of(disk).Int(1).Int(1);
        EXPECT_EQ(ErrorOf([&] { call.Get(); }),
                  std::string("Intrinsic function ") + name + " not available in 2D");
    }
}

TEST_F(PlaneIntrinsicTest, DiskValuesByComponentAndScalarRotation) {
    Disk2 *disk = Disk(1, 2, 7);
    IntrinsicCall("b_vvel").Of(disk).Int(2).Set(3.5);
    IntrinsicCall("b_xvel").Of(disk).Set(-1.5);
    IntrinsicCall("b_rvel").Of(disk).Set(2.0);
    IntrinsicCall("b_rot").Of(disk).Set(0.25);
    IntrinsicCall("b_map").Of(disk).Set(4.0);
    IntrinsicCall("b_rfix").Of(disk).Set(7.0);
    EXPECT_EQ(disk->velocity.x, -1.5);
    EXPECT_EQ(disk->velocity.y, 3.5);
    EXPECT_EQ(disk->spin, 2.0);
    EXPECT_EQ(disk->angle, 0.25);
    EXPECT_EQ(disk->appliedMoment, 4.0);
    EXPECT_EQ(disk->spinFixed, 1) << "any non-zero value fixes";
    EXPECT_EQ(IntrinsicCall("b_vvel").Of(disk).Int(2).Real(), 3.5);
    EXPECT_EQ(IntrinsicCall("b_vpos").Of(disk).Int(1).Real(), 1.0);
    EXPECT_EQ(IntrinsicCall("b_y").Of(disk).Real(), 2.0);
    EXPECT_EQ(IntrinsicCall("b_rfix").Of(disk).Integer(), 1);
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("b_vvel").Of(disk).Int(3).Get(); }), "Integer out of range");
    IntrinsicCall nullDisk("b_xvel");
    nullDisk.Int(0);
    nullDisk.arguments[0].type = DurvValue::TypePointer;
    nullDisk.arguments[0].kind = BallKind;
    EXPECT_EQ(ErrorOf([&] { nullDisk.Get(); }), "Bad argument 1 to function b_xvel");
    EXPECT_EQ(IntrinsicCall("grav").Int(2).Real(), 0.0);
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("grav").Int(3).Get(); }), "Integer out of range");
}

TEST_F(PlaneIntrinsicTest, RadiusOfADiskInDiskModeScalesItsMassByTheArea) {
    ModelState::Instance().diskThickness = 0.5;
    Disk2 *disk = Disk(0, 0, 1);
    const double before = IntrinsicCall("b_realmass").Of(disk).Real();
    EXPECT_NEAR(before, 1000.0 * M_PI * 0.5, 1e-9);
    IntrinsicCall("b_rad").Of(disk).Set(2.0);
    EXPECT_NEAR(IntrinsicCall("b_realmass").Of(disk).Real(), 4.0 * before, 1e-9);
    EXPECT_EQ(disk->radius, 2.0);
}

TEST_F(PlaneIntrinsicTest, StressFillsATwoByTwoArray) {
    Disk2 *disk = Disk(0, 0, 1);
    Disk2 *other = Disk(1.9, 0, 2);
    ASSERT_NE(disk->contacts, nullptr);
    disk->contacts->normalForce = 4.0;
    disk->contacts->shearForce = 1.0;
    double expected[4];
    disk->Stress(expected);
    ArraySymbol sigma({2, 2});
    IntrinsicCall call("b_stress");
    call.Of(disk);
    sigma.PassTo(call);
    EXPECT_EQ(call.Integer(), 1);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(sigma.At(i, j), expected[2 * i + j]) << i << "," << j;
    EXPECT_NE(expected[0], 0.0);
    ArraySymbol flat({4});
    IntrinsicCall wrong("b_stress");
    wrong.Of(other);
    flat.PassTo(wrong);
    EXPECT_EQ(ErrorOf([&] { wrong.Get(); }), "Bad array dimension");
}

TEST_F(PlaneIntrinsicTest, DeletedDiskLeavesItsContactsAndPointers) {
    Disk2 *disk = Disk(0, 0, 1);
    Disk2 *other = Disk(1.9, 0, 2);
    ASSERT_NE(other->contacts, nullptr);
    IntrinsicCall keep("b_id");
    keep.Of(disk);
    EXPECT_EQ(IntrinsicCall("del_ball").Of(disk).Integer(), 0);
    EXPECT_EQ(other->contacts, nullptr);
    EXPECT_EQ(model2d::ContactList::Instance().First(), nullptr);
    EXPECT_EQ(Disks(), std::vector<Disk2 *>{other});
    EXPECT_EQ(ErrorOf([&] { keep.Get(); }), "Bad argument 1 to function b_id");
    EXPECT_EQ(IntrinsicCall("b_id")
                  .Of(static_cast<Disk2 *>(IntrinsicCall("ball_near2").Float(0).Float(0).Address(BallKind)))
                  .Integer(),
              2);
}
