/*
 * Calls the plane's script intrinsics by name and compares their results, side effects and error
 * texts with the model objects behind them. The fixture builds the intrinsic groups once into a
 * separate registry and makes that registry current for the length of each test, because
 * IntrinsicCall looks names up without being given one. Tests create disks, walls and contacts
 * directly, then read or set them through calls. Wall segments need two parts to be named, the
 * wall pointer and a segment number in the value's extra field, and both must travel together from
 * call to call.
 */
#include "model/cycle/ModelState.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/intrinsics/PlaneIntrinsics.h"
#include "model2d/walls/CircleWall.h"
#include "model2d/walls/LineWall.h"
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
    // The groups are kept beside the registry they were registered in, so both last equally long.
    struct PlaneGroups {
        IntrinsicRegistry registry;
        std::vector<IntrinsicGroup> groups;
    };

    // Built on the first call and kept for the rest of the process, so the tests share one
    // registration instead of adding the tables again for each test.
    static PlaneGroups &Groups() {
        static PlaneGroups *groups = [] {
            auto *built = new PlaneGroups;
            // The make functions take no registry argument, so the new one has to be current while
            // they run. The former one is put back below before anything else can register into
            // it.
            IntrinsicRegistry *previous = IntrinsicRegistry::Use(&built->registry);
            // The order counts: the registration test expects each table to start where the one
            // before it ended.
            for (IntrinsicGroup (*make)() : {&model2d::MakeGeneralIntrinsics, &model2d::MakeBallIntrinsics,
                                             &model2d::MakeContactIntrinsics, &model2d::MakeBondIntrinsics,
                                             &model2d::MakeMeasureIntrinsics, &model2d::MakeClumpIntrinsics,
                                             &model2d::MakeWallIntrinsics, &model2d::MakeWallsegIntrinsics,
                                             &model2d::MakeWallfaceIntrinsics, &model2d::MakeCellIntrinsics})
                built->groups.push_back(make());
            IntrinsicRegistry::Use(previous);
            return built;
        }();
        return *groups;
    }

    void SetUp() override {
        PlaneFixture::SetUp();
        model2d::InstallPlaneObjectHooks();
        // The argument is evaluated first. On the first test Groups() swaps registries and
        // restores the old one before this call, so previous receives the outer registry and not
        // the plane's.
        previous = IntrinsicRegistry::Use(&Groups().registry);
        ModelState::Instance().tolerance = 0.05;
        // Every disk and wall of these tests lies within these bounds, and the cell test derives
        // its indices from the resulting grid.
        model2d::CellSpace::Instance().RebuildWithin(Vector2D(-100, -100), Vector2D(100, 100));
    }
    // Undoes SetUp in reverse order: the registry goes back before the base fixture is torn down.
    void TearDown() override {
        IntrinsicRegistry::Use(previous);
        PlaneFixture::TearDown();
    }

    // Builds a line wall from coordinates listed as x, y, x, y. The list must have an even length,
    // since the loop advances by two and stops only on meeting the end exactly. Closing comes
    // before validation, so a closed wall is validated in its final shape.
    static model2d::LineWall *Line(std::initializer_list<double> xy, bool close, uint32_t id) {
        auto *wall = new model2d::LineWall(id, false);
        for (auto it = xy.begin(); it != xy.end(); it += 2)
            wall->AddNode(Vector2D(it[0], it[1]));
        String message;
        if (close) {
            EXPECT_TRUE(wall->Close(message));
        }
        EXPECT_TRUE(wall->Validate(message)) << message.Text();
        return wall;
    }

    // The x of the node a wall-segment reference names, with the reference's segment number.
    static std::pair<double, int32_t> NodeX(DurvValue &reference) {
        IntrinsicCall call("ws_x");
        call.Pointer(reference.payload.pointer, WallKind);
        // Pointer() is given only the wall, so the segment number has to be copied separately for
        // ws_x to read the node meant.
        call.arguments[0].extra = reference.extra;
        return {call.Real(), reference.extra};
    }

    static Disk2 *Disk(double x, double y, uint32_t id, double radius = 1.0) {
        return new Disk2(Vector2D(x, y), radius, id, 0, 0, 1000.0);
    }

private:
    // The registry that was current before the test, held from SetUp to TearDown.
    IntrinsicRegistry *previous = nullptr;
};

} // namespace

// grn2d's assembly puts the fluid cells' group between the wall faces and the cells.
TEST_F(PlaneIntrinsicTest, GroupsRegisterTheSharedTablesInOrder) {
    const Group groups[] = {GroupOf(GeneralTable, "GRN General DURV Intrinsic"),
                            GroupOf(BallTable, "GRN Ball DURV Intrinsic"),
                            GroupOf(ContactTable, "GRN Contact DURV Intrinsic"),
                            GroupOf(BondTable, "GRN Bond DURV Intrinsic"),
                            GroupOf(MeasureTable, "GRN Measure DURV Intrinsic"),
                            GroupOf(ClumpTable, "GRN Clump DURV Intrinsic"),
                            GroupOf(WallTable, "GRN Wall DURV Intrinsic"),
                            GroupOf(WallsegTable, "GRN Wallseg DURV Intrinsic"),
                            GroupOf(WallfaceTable, "GRN Wallface DURV Intrinsic"),
                            GroupOf(PlaneCellTable, "GRN Cell DURV Intrinsic")};
    // Position in the registry at which the next table should begin; it grows by each table's
    // count.
    int32_t first = 0;
    for (const Group &group : groups) {
        ExpectRegistered(Groups().registry, first, group.table, group.count, group.category);
        first += group.count;
    }
    // Equality here also shows that the groups registered nothing beyond these tables.
    EXPECT_EQ(Groups().registry.Count(), first);
}

TEST_F(PlaneIntrinsicTest, NamesOfSpaceAreRefused) {
    Disk2 *disk = Disk(0, 0, 1);
    // These names are still registered, so looking them up succeeds and the refusal comes only on
    // evaluation.
    for (const char *name : {"b_z", "b_zvel", "b_rxvel", "b_vrvel", "gravz", "ball_near3", "cell_znum"}) {
        IntrinsicCall call(name);
        ASSERT_TRUE(call.found) << name;
        // Each name gets the same three arguments whatever it takes, and the 2D refusal is still
        // the error reported.
        call.Of(disk).Int(1).Int(1);
        EXPECT_EQ(ErrorOf([&] { call.Get(); }),
                  std::string("Intrinsic function ") + name + " not available in 2D");
    }
}

TEST_F(PlaneIntrinsicTest, DiskValuesByComponentAndScalarRotation) {
    Disk2 *disk = Disk(1, 2, 7);
    // Component 2 is y, which the later b_xvel call must leave untouched.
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
    // An integer 0 retagged as a ball pointer stands for a null disk, which must be refused as a
    // bad argument.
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
    // Density times area times thickness: 1000·π·1²·0.5, about 1570.8.
    EXPECT_NEAR(before, 1000.0 * M_PI * 0.5, 1e-9);
    IntrinsicCall("b_rad").Of(disk).Set(2.0);
    // Doubling the radius multiplies the area by 4 while the thickness stays; a sphere's mass
    // would grow by 8.
    EXPECT_NEAR(IntrinsicCall("b_realmass").Of(disk).Real(), 4.0 * before, 1e-9);
    EXPECT_EQ(disk->radius, 2.0);
}

TEST_F(PlaneIntrinsicTest, StressFillsATwoByTwoArray) {
    Disk2 *disk = Disk(0, 0, 1);
    Disk2 *other = Disk(1.9, 0, 2);
    ASSERT_NE(disk->contacts, nullptr);
    // The disks overlap by 0.1, so a contact exists, but no force pass has run. The forces are set
    // by hand to give a stress to compare.
    disk->contacts->normalForce = 4.0;
    disk->contacts->shearForce = 1.0;
    double expected[4];
    disk->Stress(expected);
    ArraySymbol sigma({2, 2});
    IntrinsicCall call("b_stress");
    call.Of(disk);
    sigma.PassTo(call);
    EXPECT_EQ(call.Integer(), 1);
    // Stress() fills its four values row by row, so element (i, j) is at 2i + j.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(sigma.At(i, j), expected[2 * i + j]) << i << "," << j;
    // Guards against the comparison above passing merely because everything is zero.
    EXPECT_NE(expected[0], 0.0);
    // Four elements would be room enough, but the array must have the 2 by 2 shape.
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
    // This call takes its argument while the disk still exists and is evaluated only after the
    // deletion, so it tests a stale pointer.
    IntrinsicCall keep("b_id");
    keep.Of(disk);
    EXPECT_EQ(IntrinsicCall("del_ball").Of(disk).Integer(), 0);
    // Deleting one end removes the contact from the surviving disk as well as from the global
    // list.
    EXPECT_EQ(other->contacts, nullptr);
    EXPECT_EQ(model2d::ContactList::Instance().First(), nullptr);
    EXPECT_EQ(Disks(), std::vector<Disk2 *>{other});
    EXPECT_EQ(ErrorOf([&] { keep.Get(); }), "Bad argument 1 to function b_id");
    // The deleted disk stood exactly at the origin; the nearest one found there must now be disk
    // 2.
    EXPECT_EQ(IntrinsicCall("b_id")
                  .Of(static_cast<Disk2 *>(IntrinsicCall("ball_near2").Float(0).Float(0).Address(BallKind)))
                  .Integer(),
              2);
}

// A closed wall of three nodes walked segment by segment, an open wall's end, a segment number
// outside the wall, and the names on walls that are no line walls.
TEST_F(PlaneIntrinsicTest, WallSegmentsAreWalkedByReference) {
    model2d::LineWall *closed = Line({0, 0, 10, 0, 10, 10}, true, 1);
    model2d::LineWall *open = Line({0, -5, 4, -5, 8, -5}, false, 2);
    auto *circle = new model2d::CircleWall(3, false);
    IntrinsicCall first("w_wlist");
    first.Pointer(closed, WallKind);
    DurvValue &segment = first.Get();
    EXPECT_EQ(NodeX(segment), std::make_pair(0.0, 1));
    std::vector<std::pair<double, int32_t>> walked;
    IntrinsicCall next("ws_next");
    // The value is assigned whole, which carries the segment number along with the wall pointer.
    next.arguments[0].Assign(segment);
    next.count = 1;
    for (int step = 0; step < 3; ++step) {
        DurvValue &following = next.Get();
        walked.push_back(NodeX(following));
        // Each result becomes the next argument, so one call object walks the whole wall.
        next.arguments[0].Assign(following);
    }
    // Nodes 2 and 3 share x = 10, so only the number tells them apart. The third step wraps to
    // node 1 because the wall is closed.
    EXPECT_EQ(walked, (std::vector<std::pair<double, int32_t>>{{10.0, 2}, {10.0, 3}, {0.0, 1}}));
    IntrinsicCall last("ws_next");
    last.Pointer(open, WallKind);
    last.arguments[0].extra = 3;
    EXPECT_EQ(last.Get().payload.pointer, nullptr) << "the open wall ends at its third node";
    IntrinsicCall ninth("ws_x");
    ninth.Pointer(closed, WallKind);
    ninth.arguments[0].extra = 9;
    EXPECT_EQ(ninth.Real(), 0.0) << "a number outside the wall reads the first node";
    IntrinsicCall previous("ws_prev");
    previous.Pointer(closed, WallKind);
    // Going back from the first segment of a closed wall wraps to the third.
    previous.arguments[0].extra = 1;
    EXPECT_EQ(NodeX(previous.Get()), std::make_pair(10.0, 3));
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("w_wlist").Pointer(circle, WallKind).Get(); }),
              "This Wall type is not Line Wall");
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("ws_x").Pointer(circle, WallKind).Get(); }),
              "This Wall type is not Line Wall");
    // Unlike the segment names on a circle wall, wf_id on a line wall answers 0 instead of raising
    // an error.
    EXPECT_EQ(IntrinsicCall("wf_id").Pointer(closed, WallKind).Integer(), 0);
    EXPECT_EQ(IntrinsicCall("w_type").Pointer(closed, WallKind).Integer(), 1);
    EXPECT_EQ(IntrinsicCall("w_type").Pointer(circle, WallKind).Integer(), 2);
}

TEST_F(PlaneIntrinsicTest, ContactOnASegmentNamesItsNode) {
    model2d::LineWall *wall = Line({0, 0, 10, 0, 10, 10}, true, 1);
    // At radius 1 this disk reaches only the second segment, x = 10, which is 0.5 away. The first
    // is 5 away and the closing diagonal about 3.2. The other disk is 1.9 from this one, near
    // enough for a contact between them.
    Disk2 *disk = Disk(9.5, 5, 1);
    Disk2 *other = Disk(7.6, 5, 2);
    wall->CreateContact(*disk);
    model2d::Contact *onWall = model2d::FindContact(*disk, *wall);
    model2d::Contact *betweenDisks = model2d::FindContact(*disk, *other);
    ASSERT_NE(onWall, nullptr);
    ASSERT_NE(betweenDisks, nullptr);
    IntrinsicCall segment("c_wseg");
    segment.Pointer(onWall, ContactKindCode);
    EXPECT_EQ(NodeX(segment.Get()), std::make_pair(10.0, 2));
    // A contact between two disks has no segment, and the answer is null, not an error.
    EXPECT_EQ(IntrinsicCall("c_wseg").Pointer(betweenDisks, ContactKindCode).Address(0), nullptr);
    // The second end may be a disk or a wall, so the returned value's kind has to say which.
    EXPECT_EQ(IntrinsicCall("c_ball2").Pointer(onWall, ContactKindCode).Get().kind, WallKind);
}

TEST_F(PlaneIntrinsicTest, InstallingABondTwiceMakesOne) {
    Disk2 *disk = Disk(0, 0, 1);
    Disk(1.9, 0, 2);
    model2d::Contact *contact = disk->contacts;
    ASSERT_NE(contact, nullptr);
    IntrinsicCall("c_installpb").Pointer(contact, ContactKindCode).Get();
    model2d::ParallelBond *bond = contact->GetParallelBond();
    // The second call returns the same contact, and the bond pointer taken after the first must
    // still be the contact's bond.
    EXPECT_EQ(IntrinsicCall("c_installpb").Pointer(contact, ContactKindCode).Address(ContactKindCode),
              contact);
    EXPECT_EQ(contact->GetParallelBond(), bond);
    EXPECT_EQ(IntrinsicCall("pb_rad").Pointer(contact, ContactKindCode).Real(), 0.25);
    IntrinsicCall("pb_mom").Pointer(contact, ContactKindCode).Set(3.0);
    EXPECT_EQ(bond->moment, 3.0);
    IntrinsicCall("c_sforce").Pointer(contact, ContactKindCode).Set(-2.0);
    EXPECT_EQ(contact->shearForce, -2.0);
    // This pair touches each other but stands clear of the first pair. Its contact exists without
    // a parallel bond, so the refusal below is due to the missing bond.
    Disk2 *lone = Disk(20, 0, 3);
    Disk(21.9, 0, 4);
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("pb_kn").Pointer(lone->contacts, ContactKindCode).Get(); }),
              "Bad argument 1 to function pb_kn");
}

TEST_F(PlaneIntrinsicTest, CellsAreListedByTwoIndices) {
    const auto &grid = model2d::CellSpace::Instance().Grid();
    // Indices start at 1, so 0 is below the range and ny + 1 is the first value above it. The
    // error names the offending argument.
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("cell_list").Int(0).Int(1).Get(); }),
              "Bad argument 1 to function cell_list");
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("cell_list").Int(1).Int(grid.ny + 1).Get(); }),
              "Bad argument 2 to function cell_list");
    EXPECT_EQ(IntrinsicCall("cell_list").Int(1).Int(1).Address(0), nullptr) << "an empty cell";
    Disk2 *disk = Disk(0, 0, 1, 0.5);
    // cell_obj takes an entry returned by cell_list, and a disk passed directly is refused.
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("cell_obj").Of(disk).Get(); }),
              "Bad argument 1 to function cell_obj");
    // Turns the origin into one-based cell indices. For example, if low.x were -100 and cellSize
    // 8, 100 / 8 = 12.5 would truncate to 12, giving index 13.
    const int32_t i = int32_t((0.0 - grid.low.x) / grid.cellSize) + 1;
    const int32_t j = int32_t((0.0 - grid.low.y) / grid.cellSize) + 1;
    IntrinsicCall object("cell_obj");
    object.arguments[0].Assign(IntrinsicCall("cell_list").Int(i).Int(j).Get());
    object.count = 1;
    EXPECT_EQ(object.Address(BallKind), disk);
}

TEST_F(PlaneIntrinsicTest, MeasureAndClumpNamesRefuseOtherObjectsAndStartEmpty) {
    Disk2 *disk = Disk(0, 0, 1);
    // Here the pointer is tagged as a ball, which m_rad cannot convert. In the next check the tag
    // claims a clump but the address is a disk's, and that is refused as a bad argument instead.
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("m_rad").Of(disk).Get(); }), "Bad pointer conversion");
    EXPECT_EQ(ErrorOf([&] { IntrinsicCall("cl_vvel").Pointer(disk, ClumpKind).Int(1).Get(); }),
              "Bad argument 1 to function cl_vvel");
    EXPECT_EQ(IntrinsicCall("circ_head").Address(0), nullptr);
    EXPECT_EQ(IntrinsicCall("clump_head").Address(0), nullptr);
}
