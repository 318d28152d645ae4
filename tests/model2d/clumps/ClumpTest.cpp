/*
 * Checks how a clump of plane disks takes mass, centre, velocity and spin from its members, moves
 * them through a cycle and survives the save stream. Disks and clumps enter shared lists when
 * constructed, so the tests find them again through those lists. A disk is put into a clump by
 * AddBall, and Prepare comes before the cycle pass. Saved and Restore carry the balls, contacts
 * and clumps through one byte stream, and the last test cuts a record down to an older layout.
 */
#include "model2d/clumps/Clump.h"
#include "model/module/ModelServices.h"
#include "model2d/clumps/ClumpList.h"
#include "tests/model2d/PlaneFixture.h"

#include <gtest/gtest.h>

#include <numbers>

namespace model2d {

namespace {

// A disk of unit mass and inertia 0.5 (radius 1, disk mode of thickness 1) at rest.
class PlaneClumpTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        // With density 1/pi and radius 1, a thickness of 1 gives the mass pi * 1 * 1 / pi = 1 and
        // the inertia 1 * 1 / 2 = 0.5 that the expected numbers rest on.
        ModelState::Instance().diskThickness = 1.0;
    }
    void TearDown() override {
        // The restored version is shared state; the build 61 test changes it, and later tests
        // would read their records by that old layout.
        SetRestoredFile(310, 258);
        PlaneFixture::TearDown();
    }

    static Ball &Disk(double x, double y, uint32_t id) {
        Ball *disk = new Ball(Vector2D(x, y), 1.0, id, 0, 0, 1.0 / std::numbers::pi);
        return *disk;
    }

    // The balls and clumps sections as the model writes them, then read back into an empty model.
    static Bytes Saved() {
        MemoryStream stream;
        List::NumberAll();
        model2d::BallList::Instance().SaveSection(stream);
        model2d::ContactList::Instance().Save(stream);
        ClumpList::Instance().SaveSection(stream);
        List::FreeIndexTables();
        return stream.bytes;
    }

    // Reads the sections in the order Saved wrote them, as the stream has a single position.
    // Pointers to disks and clumps from before the call must not be used afterwards.
    static void Restore(const Bytes &bytes) {
        Clear();
        MemoryStream stream;
        stream.Load(bytes);
        model2d::BallList::Instance().RestoreSection(stream);
        model2d::ContactList::Instance().Restore(stream);
        ClumpList::Instance().RestoreSection(stream);
        // Linking waits until all three sections are in, because clumps point to disks and disks
        // point back to their clumps. The index tables are freed only after that.
        model2d::BallList::Instance().RelinkAll();
        model2d::ContactList::Instance().RelinkAll();
        ClumpList::Instance().RelinkSection();
        List::FreeIndexTables();
        EXPECT_TRUE(stream.AtEnd());
    }
};

} // namespace

TEST_F(PlaneClumpTest, AClumpOfOneDiskTakesItsMassInertiaVelocityAndSpin) {
    Ball &disk = Disk(1, 2, 1);
    ASSERT_DOUBLE_EQ(disk.mass, 1.0);
    ASSERT_DOUBLE_EQ(disk.inertia, 0.5);
    disk.velocity = Vector2D(0, 1);
    disk.spin = 1;
    Clump *clump = new Clump(0);
    clump->AddBall(disk);
    EXPECT_EQ(clump->id, 1);
    EXPECT_EQ(clump->firstBall, &disk);
    EXPECT_EQ(disk.clump, clump);
    EXPECT_EQ(clump->mass, 1.0);
    EXPECT_EQ(clump->scaledMass, 1.0);
    EXPECT_EQ(clump->inertia, 0.5);
    EXPECT_EQ(clump->velocity, Vector2D(0, 1));
    EXPECT_EQ(clump->spin, 1.0);
    EXPECT_EQ(clump->centre, Vector2D(1, 2));
    EXPECT_EQ(disk.velocityFixed[0], 0) << "the check before cycling holds the member";
}

// Clump of the disk at (1, 0) with v (0, 1) and spin 1; a disk at (-1, 0) joins at rest, or with
// v (0, -1) and spin 1.
TEST_F(PlaneClumpTest, AJoiningDiskKeepsMomentumAndAngularMomentum) {
    struct Case {
        Vector2D velocity;
        double spin;
        Vector2D clumpVelocity;
        double clumpSpin;
    };
    // Both cases have inertia 2 * (0.5 + 1 * 1) = 3 about the centre (0, 0). In the first,
    // momentum 1 over mass 2 gives 0.5, and angular momentum 1 * 1 + 0.5 * 1 = 1.5 gives spin 0.5.
    // In the second the momenta cancel and the angular momenta add to 3, giving spin 1.
    for (const Case &c : {Case{Vector2D(0, 0), 0.0, Vector2D(0, 0.5), 0.5},
                          Case{Vector2D(0, -1), 1.0, Vector2D(0, 0), 1.0}}) {
        Clear();
        ModelState::Instance().diskThickness = 1.0;
        Ball &first = Disk(1, 0, 1);
        first.velocity = Vector2D(0, 1);
        first.spin = 1;
        Ball &second = Disk(-1, 0, 2);
        second.velocity = c.velocity;
        second.spin = c.spin;
        Clump *clump = new Clump(4);
        clump->AddBall(first);
        clump->AddBall(second);
        EXPECT_DOUBLE_EQ(clump->inertia, 3.0);
        EXPECT_DOUBLE_EQ(clump->velocity.x, c.clumpVelocity.x);
        EXPECT_DOUBLE_EQ(clump->velocity.y, c.clumpVelocity.y);
        EXPECT_DOUBLE_EQ(clump->spin, c.clumpSpin);
        EXPECT_EQ(clump->centre, Vector2D(0, 0));
        // The newest member heads the chain.
        EXPECT_EQ(clump->firstBall, &second);
        // A disk joining a clump that has a member is held at once, while a sole member stays free
        // until Prepare.
        EXPECT_EQ(second.velocityFixed[1], 1);
        EXPECT_EQ(second.spinFixed, 1);
    }
}

TEST_F(PlaneClumpTest, MembersWithoutMassPutTheCentreAtTheirMeanAndReportZeroMass) {
    Ball &a = Disk(0, 0, 1);
    Ball &b = Disk(4, 2, 2);
    for (Ball *disk : {&a, &b})
        disk->mass = disk->scaledMass = 0.0;
    Clump *clump = new Clump(1);
    clump->AddBall(a);
    clump->AddBall(b);
    EXPECT_TRUE(clump->ComputeMassProperties());
    // A mean weighted by mass would be 0 / 0 here; the plain mean is ((0 + 4) / 2, (0 + 2) / 2).
    EXPECT_EQ(clump->centre, Vector2D(2, 1));
}

TEST_F(PlaneClumpTest, LeavingTheLastMemberDeletesTheClumpAndFreesTheDisk) {
    Ball &a = Disk(0, 0, 1);
    Clump *clump = new Clump(1);
    clump->AddBall(a);
    clump->Prepare();
    EXPECT_EQ(a.velocityFixed[0], 1);
    // The clump is gone after this call, so the checks below go through the list and the disk, not
    // through the clump pointer.
    EXPECT_TRUE(clump->RemoveBall(a));
    EXPECT_EQ(ClumpList::Instance().Count(), 0);
    EXPECT_EQ(a.clump, nullptr);
    EXPECT_EQ(a.velocityFixed[0], 0);
    EXPECT_EQ(a.spinFixed, 0);
}

// With x held only the y velocity changes and only |F_y| enters the sums; a clump at rest takes the
// undamped spin.
TEST_F(PlaneClumpTest, AHeldAxisKeepsItsVelocityAndLeavesTheSums) {
    ModelState &state = ModelState::Instance();
    state.timestep = 0.1;
    Ball &disk = Disk(0, 0, 1);
    Clump *clump = new Clump(1);
    clump->AddBall(disk);
    clump->Prepare();
    clump->damping = 0.7;
    // Directions count from 1: 1 is x, 2 is y and 3 is the spin.
    clump->SetFix(1, 1);
    disk.force = Vector2D(3, -4);
    disk.moment = 2;
    double sum = 0.0;
    int32_t count = 0;
    model2d::ClumpsCyclePass(sum, count);
    EXPECT_EQ(clump->velocity.x, 0.0);
    EXPECT_DOUBLE_EQ(clump->velocity.y, -0.4);
    EXPECT_DOUBLE_EQ(clump->spin, 2.0 / 0.5 * 0.1);
    EXPECT_EQ(sum, 4.0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(clump->forceScale, 4.0);
    // About the mid-step centre (0, -0.02): w = -0.008, a = -0.4, t = 0.02.
    const double u = 1.0 / (1.0 + 0.02 * 0.02);
    // The disk lies 0.02 above the mid-step centre, so spin 0.4 gives w = -0.4 * 0.02. Solving vx
    // = w - t * vy with vy = a + t * vx brings in the factor u. The result is (0, -0.4), the
    // clump's own velocity, as the disk sits at its centre.
    EXPECT_NEAR(disk.velocity.x, u * (-0.008 + 0.02 * 0.4), 1e-15);
    EXPECT_NEAR(disk.velocity.y, u * (-0.4 - 0.02 * 0.008), 1e-15);
    EXPECT_EQ(disk.spin, clump->spin);
}

TEST_F(PlaneClumpTest, SaveRestoreSaveIsByteIdenticalAndOldFilesHaveNoPermanentFlag) {
    ClumpList::Instance().SetExtraCount(1);
    Ball &a = Disk(0, 0, 1);
    Ball &b = Disk(3, 0, 2);
    Disk(9, 0, 3);
    Clump *clump = new Clump(7);
    clump->AddBall(a);
    clump->AddBall(b);
    clump->permanent = 1;
    clump->full = 1;
    clump->forceScale = 12.5;
    clump->SetFix(2, 1);
    clump->SetFix(3, 1);
    clump->extras.At(0).SetInt(9);
    // An empty clump with a lower id, made last: the highest id must stay 7.
    new Clump(3);
    const Bytes saved = Saved();
    Restore(saved);
    EXPECT_EQ(Saved(), saved);
    ClumpList &list = ClumpList::Instance();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.highestId, 7);
    Clump *restored = FindClumpOf<Dim2>(7);
    ASSERT_NE(restored, nullptr);
    const std::vector<Ball *> disks = Disks();
    EXPECT_EQ(restored->firstBall, disks[1]);
    EXPECT_EQ(disks[1]->nextInClump, disks[0]);
    EXPECT_EQ(disks[0]->clump, restored);
    EXPECT_EQ(disks[2]->clump, nullptr);
    EXPECT_EQ(restored->permanent, 1);
    EXPECT_EQ(restored->velocityFixed[1], 1);
    EXPECT_EQ(restored->spinFixed, 1);
    EXPECT_EQ(restored->forceScale, 12.5);
    EXPECT_EQ(restored->centre, Vector2D(1.5, 0));
    EXPECT_EQ(restored->extras.At(0).GetIntInRange(0, 100), 9);
}

// Build 61 wrote no permanent byte and no force scale: the record without them reads as not
// permanent, the fields after them in place.
TEST_F(PlaneClumpTest, ARecordOfBuild61HasNoPermanentFlagNorForceScale) {
    Clump *clump = new Clump(5);
    clump->permanent = 1;
    clump->forceScale = 2.0;
    clump->spin = 0.75;
    clump->spinFixed = 1;
    MemoryStream stream;
    clump->Save(stream);
    Bytes record = stream.bytes;
    // After the permanent byte: two fixities, the reserved word, the extras' count, inertia, spin,
    // the spin's fixity and the force scale.
    const std::size_t after = 2 + 4 + 4 + 8 + 8 + 1 + 8;
    record.resize(record.size() - 8);
    // The force scale is already cut off, so 27 bytes follow the permanent byte, which is the 28th
    // from the end. The sum counts no extra values, so it holds only for a clump without them.
    record.erase(record.end() - static_cast<std::ptrdiff_t>(after - 8) - 1);
    SetRestoredFile(310, 61);
    MemoryStream old;
    old.Load(record);
    Clump *restored = Clump::Empty();
    restored->Restore(old);
    EXPECT_TRUE(old.AtEnd());
    EXPECT_EQ(restored->id, 5);
    EXPECT_EQ(restored->permanent, 0);
    EXPECT_EQ(restored->forceScale, 0.0);
    // The spin lies after the removed byte, so a reader that still expected that byte would get it
    // shifted.
    EXPECT_EQ(restored->spin, 0.75);
    EXPECT_EQ(restored->spinFixed, 1);
    delete restored;
}

} // namespace model2d
