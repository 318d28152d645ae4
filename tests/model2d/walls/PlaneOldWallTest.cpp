#include "model2d/space/CellSpace.h"
#include "model2d/walls/OldWall.h"

#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvValue.h"
#include "kernel/app/SaveHeader.h"
#include "kernel/core/List.h"
#include "kernel/core/TVRExcept.h"
#include "model/cycle/ModelState.h"
#include "model/walls/old/WallConversionOf.h"
#include "model2d/intrinsics/PlaneIntrinsics.h"
#include "model2d/walls/LineWall.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model2d/PlaneFixture.h"

#include <cmath>
#include <initializer_list>
#include <set>

namespace model2d {

namespace {

class PlaneOldWallTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterWallTypes();
        ModelState &state = ModelState::Instance();
        state.timestep = 1e-3;
        state.tolerance = 0.01;
    }

    void TearDown() override {
        OldWallList::Instance().Reset();
        WallConversionOf<Dim2>::Reset();
        SetRestoredGates(310, 258);
        PlaneFixture::TearDown();
    }

    // An old wall of the nodes (x, y pairs), in the old-wall list.
    static OldWall *MakeOldWall(std::initializer_list<double> xy, int32_t id = 1) {
        auto *wall = new OldWall;
        wall->id = id;
        OldWallList::Instance().Append(wall);
        AddNodes(*wall, xy);
        return wall;
    }

    static void AddNodes(WallNodeList &nodes, std::initializer_list<double> xy) {
        for (auto it = xy.begin(); it != xy.end(); it += 2)
            nodes.AddNode(Vector2D(it[0], it[1]));
        EXPECT_TRUE(nodes.RenewSegments());
    }

    static Ball *Disk(double x, double y, double radius, double kn) {
        auto *ball = new Ball(Vector2D(x, y), radius, static_cast<uint32_t>(BallList::Instance().Count() + 1),
                              0, 0, 1000);
        ball->kn = kn;
        return ball;
    }

    static Bytes SavedOldWalls() {
        MemoryStream stream;
        List::NumberAll();
        OldWallList::Instance().SaveSection(stream);
        return stream.bytes;
    }
};

} // namespace

// The record: the body, the extra values once more (the second copy wins), the node list with its
// closure and nodesFixed; the list keeps its largest id and extra count. Save, restore and save again
// give the same bytes.
TEST_F(PlaneOldWallTest, SaveRestoreSaveIsByteIdentical) {
    OldWallList &list = OldWallList::Instance();
    list.extraCount = 2;
    OldWall *open = MakeOldWall({0, 0, 1, 0, 1, 1}, 4);
    open->nodesFixed = 1;
    open->FindNode(2)->velocity = Vector2D(0.5, 0.25);
    open->ExtraValues().At(1).SetInt(25);
    OldWall *box = MakeOldWall({0, 0, 10, 0, 10, 10}, 7);
    String unused;
    ASSERT_TRUE(box->Close(unused));
    list.highestId = 7;
    const Bytes first = SavedOldWalls();

    list.Reset();
    MemoryStream stream;
    stream.Load(first);
    list.RestoreSection(stream);
    list.RelinkAll();
    List::FreeIndexTables();
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(SavedOldWalls(), first);
    EXPECT_EQ(list.highestId, 7u);
    EXPECT_EQ(list.extraCount, 2);
    OldWall *restored = list.First();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->id, 4);
    EXPECT_EQ(restored->Kind(), OldWallKind);
    EXPECT_EQ(restored->NodeCount(), 3);
    EXPECT_FALSE(restored->Closed());
    EXPECT_EQ(restored->nodesFixed, 1);
    EXPECT_EQ(restored->FindNode(2)->velocity, Vector2D(0.5, 0.25));
    EXPECT_EQ(restored->ExtraValues().At(1).GetIntInRange(-100, 100), 25);
    EXPECT_TRUE(OldWallList::Next(restored)->Closed());
    // The node number is compared as 16 bits.
    EXPECT_EQ(restored->FindNode(2 + 65536), restored->FindNode(2));
    EXPECT_EQ(restored->FindNode(4), nullptr);
}

// A node of a turning wall moves by the mid-point rule about the wall's position: with dt 1e-3 and
// spin 1, (1, 0) gets the velocity (-4.9999988e-4, 0.99999975). Fixed nodes keep their velocities.
TEST_F(PlaneOldWallTest, MoveTurnsTheNodesAboutThePosition) {
    OldWall *wall = MakeOldWall({1, 0, 2, 0});
    wall->spin = 1.0;
    wall->force = Vector2D(3, 4);
    wall->moment = 5;
    MoveOldWalls();
    const WallNode &node = *wall->FindNode(1);
    EXPECT_NEAR(node.velocity.x, -4.9999988e-4, 1e-11);
    EXPECT_NEAR(node.velocity.y, 0.99999975, 1e-8);
    EXPECT_NEAR(node.position.x, 1.0 + 1e-3 * node.velocity.x, 1e-15);
    EXPECT_NEAR(node.position.y, 1e-3 * node.velocity.y, 1e-15);
    EXPECT_DOUBLE_EQ(wall->angle, 1e-3);
    EXPECT_EQ(wall->force, Vector2D());
    EXPECT_EQ(wall->moment, 0.0);

    wall->nodesFixed = 1;
    wall->FindNode(1)->velocity = Vector2D(0, -2);
    wall->FindNode(2)->velocity = Vector2D(0, 3);
    MoveOldWalls();
    EXPECT_EQ(wall->FindNode(1)->velocity, Vector2D(0, -2));
    EXPECT_EQ(wall->FindNode(2)->velocity, Vector2D(0, 3));
}

// Two nodes that the move brings together make a segment of no length.
TEST_F(PlaneOldWallTest, MoveOntoTheNextNodeIsRefused) {
    OldWall *wall = MakeOldWall({0, 0, 1e-3, 0});
    wall->nodesFixed = 1;
    wall->FindNode(1)->velocity = Vector2D(1, 0);
    try {
        MoveOldWalls();
        FAIL() << "the move was accepted";
    } catch (const TVRExcept &) {
        EXPECT_STREQ(LastErrorText(), "Zero-length wall segment");
    }
}

// A disk beyond the end node touches the node itself: an old wall puts the contact point at the node,
// a line wall half the overlap further along the normal; the disk's moment arm is R - U/2 for both.
TEST_F(PlaneOldWallTest, NodeContactActsAtTheNode) {
    const double overlap = 1.0 - std::sqrt(0.72);
    for (const bool old : {true, false}) {
        SCOPED_TRACE(old ? "old wall" : "line wall");
        OldWall *oldWall = nullptr;
        LineWall *lineWall = nullptr;
        Body *wall = nullptr;
        if (old) {
            oldWall = MakeOldWall({-5, 0, 0, 0});
            wall = oldWall;
        } else {
            lineWall = new LineWall(1, false);
            AddNodes(*lineWall, {-5, 0, 0, 0});
            wall = lineWall;
        }
        wall->kn = 2e6;
        wall->ks = 2e6;
        wall->friction = 0.5;
        Ball *disk = Disk(0.6, 0.6, 1, 2e6);
        disk->ks = 2e6;
        disk->friction = 0.5;
        disk->velocity = Vector2D(1, 0);
        wall->CreateContact(*disk);
        Contact *contact = FindContact(*disk, *wall);
        ASSERT_NE(contact, nullptr);
        EXPECT_EQ(contact->segment, old ? oldWall->FindNode(2) : lineWall->FindNode(2));
        contact->UpdateProperties();
        wall->ForceDisplacement(*contact);
        const Vector2D n = Vector2D(-0.6, -0.6) * (1.0 / std::sqrt(0.72));
        const Vector2D point = old ? Vector2D() : (overlap / 2.0) * n;
        EXPECT_NEAR(contact->point.x, point.x, 1e-12);
        EXPECT_NEAR(contact->point.y, point.y, 1e-12);
        EXPECT_NEAR(contact->normalForce, overlap * 1e6, 1e-6);
        ASSERT_NE(contact->shearForce, 0.0);
        EXPECT_NEAR(disk->moment, -contact->shearForce * (1.0 - overlap / 2.0), 1e-6);
        Contact::Delete(contact, true);
        ContactList::Instance().Reset();
        BallList::Instance().Reset();
        CellSpace::Instance().Clear();
        OldWallList::Instance().Reset();
        WallList::Instance().Clear();
    }
}

// The wall's force and moment gather the contacts' forces, the moment about the wall's position.
TEST_F(PlaneOldWallTest, WallMomentIsAboutItsPosition) {
    OldWall *wall = MakeOldWall({-5, 0, 5, 0});
    wall->kn = 2e6;
    wall->position = Vector2D(2, 0);
    Ball *disk = Disk(0, 0.9, 1, 2e6);
    wall->CreateContact(*disk);
    Contact *contact = FindContact(*disk, *wall);
    ASSERT_NE(contact, nullptr);
    contact->UpdateProperties();
    wall->ForceDisplacement(*contact);
    EXPECT_NEAR(contact->normalForce, 1e5, 1e-6);
    EXPECT_NEAR(contact->point.y, -0.05, 1e-12);
    EXPECT_NEAR(wall->force.y, -1e5, 1e-6);
    EXPECT_NEAR(wall->moment, 2e5, 1e-6);
    // Gone from the wall's reach, the unbonded contact is dropped.
    disk->position = Vector2D(0, 3);
    wall->CreateContact(*disk);
    EXPECT_EQ(FindContact(*disk, *wall), nullptr);
}
// An early file's old walls become line walls: old wall 1 clashes with line wall 1 and takes id 2,
// old wall 2 then clashes with that and takes 3. The disk's contact with the second segment of old
// wall 2 follows to line wall 3 and its node of the same place; the cells name the line walls.
TEST_F(PlaneOldWallTest, ConversionRenumbersAndRepointsContactsAndCells) {
    auto *line = new LineWall(1, false);
    AddNodes(*line, {-20, -20, -10, -20});
    WallList::Instance().highestId = 1;
    MakeOldWall({-10, 0, 0, 0, 0, 10}, 1);
    OldWall *second = MakeOldWall({10, 0, 20, 0, 20, 10}, 2);
    Ball *disk = Disk(19.5, 5, 1, 1e6);
    CellSpace::Instance().RemapAll();
    Contact *contact = FindContact(*disk, *second);
    ASSERT_NE(contact, nullptr);
    ASSERT_EQ(contact->segment, second->FindNode(2));

    SetRestoredGates(310, 154);
    ConvertOldWalls();
    EXPECT_EQ(WallConversionOf<Dim2>::Finish(), 2);
    EXPECT_EQ(OldWallList::Instance().Count(), 0);
    std::vector<int32_t> ids;
    for (Wall *wall = WallList::Instance().First(); wall != nullptr; wall = WallList::Next(wall))
        ids.push_back(wall->id);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(WallList::Instance().highestId, 3u);
    auto *third = static_cast<LineWall *>(FindWallOf<Dim2>(3));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Kind(), FlatWallKind);
    EXPECT_EQ(third->FindNode(1)->position, Vector2D(10, 0));
    EXPECT_EQ(contact->end2, third);
    EXPECT_EQ(contact->segment, third->FindNode(2));
    EXPECT_EQ(third->contacts, contact);
    std::set<int32_t> named;
    const CellSpace &space = CellSpace::Instance();
    for (int32_t cell = 0; cell < space.ListCount(); ++cell)
        for (const auto *entry = space.List(cell); entry != nullptr; entry = entry->next) {
            EXPECT_NE(entry->body->Kind(), OldWallKind);
            if (entry->body->Kind() == FlatWallKind)
                named.insert(entry->body->id);
        }
    EXPECT_EQ(named, (std::set<int32_t>{1, 2, 3}));
}

// A closed old wall gives a closed line wall.
TEST_F(PlaneOldWallTest, ClosedOldWallGivesClosedLineWall) {
    OldWall *box = MakeOldWall({0, 0, 1, 0, 1, 1}, 5);
    String unused;
    ASSERT_TRUE(box->Close(unused));
    box->nodesFixed = 1;
    box->kn = 3e5;
    SetRestoredGates(310, 154);
    ConvertOldWalls();
    WallConversionOf<Dim2>::Finish();
    auto *line = static_cast<LineWall *>(FindWallOf<Dim2>(5));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->Closed());
    EXPECT_EQ(line->NodeCount(), 3);
    EXPECT_EQ(line->nodesFixed, 1);
    EXPECT_EQ(line->kn, 3e5);
}

// A DURV reference of an early file names a wall by its old wall's place: it comes to name the line
// wall made from that old wall, here renumbered to 3; a null one stays null.
TEST_F(PlaneOldWallTest, WallReferenceOfAnEarlyFileNamesItsLineWall) {
    auto *line = new LineWall(1, false);
    AddNodes(*line, {-20, -20, -10, -20});
    WallList::Instance().highestId = 1;
    MakeOldWall({-10, 0, 0, 0}, 1);
    MakeOldWall({10, 0, 20, 0}, 2);
    SetRestoredGates(310, 154);
    InstallPlaneObjectHooks();
    // Between a restore and its finish the lists answer by saved index.
    const Bytes saved = SavedOldWalls();
    OldWallList::Instance().Reset();
    MemoryStream stream;
    stream.Load(saved);
    OldWallList::Instance().RestoreSection(stream);
    for (const int32_t index : {2, 0}) {
        DurvValue reference;
        reference.type = DurvValue::TypePointer;
        reference.kind = WallKind;
        reference.payload.i = index;
        EXPECT_TRUE(TheDurvHooks().modelResolveObject(reference));
        EXPECT_EQ(reference.payload.pointer, index == 0 ? nullptr : FindWallOf<Dim2>(3));
    }
    List::FreeIndexTables();
}

} // namespace model2d
