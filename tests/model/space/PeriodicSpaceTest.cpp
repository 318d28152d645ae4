/*
 * Checks the images that stand in for balls crossing the faces of a periodic box. PeriodicWrap
 * compares each ball with the box, makes or drops its images and keeps them in a chain that starts
 * at the master and runs through the images' own links. The remaining tests cover what depends on
 * those chains: the entries in the cells, the contact forces copied between balls with equal ids,
 * and the check of chains that come from a restored file.
 */
#include "model/space/PeriodicSpace.h"

#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "tests/model/ModelFixture.h"

#include <vector>

namespace {

class PeriodicSpaceTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        RegisterDefaultContactModels();
        ModelState &state = ModelState::Instance();
        state.periodicOn = 1;
        state.periodicLow = Vector3D(0, 0, 0);
        state.periodicHigh = Vector3D(10, 10, 10);
    }

    // The same member serves as the head of the chain in the master and as the next link in each
    // image, so the walk starts at master.images and ends at null.
    static std::vector<int32_t> ImageFlags(const Ball &master) {
        std::vector<int32_t> flags;
        for (const Ball *image = master.images; image != nullptr; image = image->images)
            flags.push_back(image->periodicFlags);
        return flags;
    }
};

} // namespace

TEST_F(PeriodicSpaceTest, ImagesFollowTheFacesInTheirFixedOrder) {
    // Radius 1 crosses the low x and y faces and the high z face. The master's 15 is 1 for itself
    // plus 2, 4 and 8 for x, y and z; an image has the sum of its axes without the 1, so xyz is
    // 14.
    Ball *ball = LoneBall(Vector3D(0.5, 0.5, 9.7), 1.0, 1);
    PeriodicWrap();
    EXPECT_EQ(ball->periodicFlags, 15);
    // Made in the order x, y, z, xy, yz, xz, xyz, each at the front of the chain.
    EXPECT_EQ(ImageFlags(*ball), (std::vector<int32_t>{14, 10, 12, 6, 8, 4, 2}));
    EXPECT_EQ(ball->images->Position(), Vector3D(10.5, 10.5, 9.7 - 10));
    EXPECT_TRUE(ball->images->IsImage());
    EXPECT_FALSE(ball->IsImage());

    // Only the x face is still crossed, so the other six images have to go while the x image stays
    // or is made anew.
    ball->Position() = Vector3D(0.5, 5, 5);
    PeriodicWrap();
    EXPECT_EQ(ImageFlags(*ball), std::vector<int32_t>{2});
    EXPECT_EQ(ball->images->Position(), Vector3D(10.5, 5, 5));
    ball->Position() = Vector3D(5, 5, 5);
    PeriodicWrap();
    EXPECT_EQ(ball->periodicFlags, 0);
    EXPECT_EQ(ball->images, nullptr);
    // Images count as balls in the list, so a count of 1 shows that they were removed from it and
    // not merely unlinked from the master.
    EXPECT_EQ(BallList::Instance().Count(), 1);
}

// An image is listed where it was made or last re-mapped, and moves with its master in between:
// images dropped after their master had moved on once left their entries in the cells.
TEST_F(PeriodicSpaceTest, ImagesThatGoLeaveNoEntryInTheCells) {
    ModelState::Instance().tolerance = 0.25;
    CellSpace::Instance().RebuildWithin(Vector3D(-2, -2, -2), Vector3D(12, 12, 12));
    // With too few cells, an image and its master could share them and a leftover entry might go
    // unnoticed.
    ASSERT_GT(CellSpace::Instance().Grid().nx, 4);
    Ball *ball = LoneBall(Vector3D(0.5, 0.5, 9.7), 1.0, 1);
    PeriodicWrap();
    ball->Position() = Vector3D(0.5, 5, 5);
    PeriodicWrap();
    ball->Position() = Vector3D(5, 5, 5);
    PeriodicWrap();
    EXPECT_EQ(BallList::Instance().Count(), 1);
    EXPECT_TRUE(CellsNameOnlyListedBalls());
}

TEST_F(PeriodicSpaceTest, CopyContactForcesMatchesTheIdsOfTheEnds) {
    Ball *a = LoneBall(Vector3D(5, 5, 5), 1.0, 1);
    Ball *b = LoneBall(Vector3D(6.5, 5, 5), 1.0, 2);
    Contact *ab = Contact::Link(*a, *b);
    Ball *twinA = LoneBall(Vector3D(5, 2, 5), 1.0, 1);
    Ball *twinB = LoneBall(Vector3D(6.5, 2, 5), 1.0, 2);
    // The twins have the ids 1 and 2 as well, but their contact is linked from 2 to 1. Matching
    // has to accept either order, and it turns the sign of the shear force, a vector seen from one
    // end, but not of the scalar normal force.
    Contact *reversed = Contact::Link(*twinB, *twinA);
    ab->NormalForce() = 7.0;
    ab->ShearForce() = Vector3D(1, 2, 3);
    EXPECT_EQ(twinA->CopyContactForces(*ab), reversed);
    EXPECT_EQ(reversed->NormalForce(), 7.0);
    EXPECT_EQ(reversed->ShearForce(), Vector3D(-1, -2, -3)) << "the opposite order of ends";
    reversed->ShearForce() = Vector3D(4, 5, 6);
    EXPECT_EQ(a->CopyContactForces(*reversed), ab);
    EXPECT_EQ(ab->ShearForce(), Vector3D(-4, -5, -6));
    // A ball without a contact between the ids 1 and 2 has nothing to copy into and returns null.
    Ball *lone = LoneBall(Vector3D(5, 8, 5), 1.0, 3);
    EXPECT_EQ(lone->CopyContactForces(*ab), nullptr);
}

TEST_F(PeriodicSpaceTest, ABallOutsideTheBoxIsRefused) {
    LoneBall(Vector3D(12, 5, 5), 1.0, 1);
    try {
        PeriodicWrap();
        FAIL() << "no error";
    } catch (const TVRExcept &) {
        EXPECT_STREQ(LastErrorText(), "Ball is outside Periodic Space");
    }
}

// Deleting a master deletes its image chain: a damaged file's chain once looped or held a ball
// deleted on its own, and the next walk of the chain read freed memory.
TEST_F(PeriodicSpaceTest, RestoredImageChainsMustHoldEachImageOnce) {
    Ball *master = LoneBall(Vector3D(0.5, 0.5, 5), 1.0, 1);
    Ball *other = LoneBall(Vector3D(5, 5, 5), 1.0, 2);
    PeriodicWrap();
    ASSERT_EQ(ImageFlags(*master), (std::vector<int32_t>{6, 4, 2}));
    EXPECT_NO_THROW(CheckRestoredImageChains());
    // The chain runs 6, 4, 2, so first->images->images->images is the empty link that ends it. The
    // first two cases tie that end to a wrong ball, the third skips the first image, and the
    // fourth gives the chain a second head.
    Ball *first = master->images;
    const struct {
        const char *name;
        Ball **link;
        Ball *value;
    } cases[] = {{"a chain that loops", &first->images->images->images, first},
                 {"a ball that is no image in a chain", &first->images->images->images, other},
                 {"an image in no chain", &master->images, first->images},
                 {"a chain started by a ball that is no master", &other->images, first}};
    for (const auto &damage : cases) {
        // The sound link is put back after each case, so that the cases do not add up and the
        // balls can be deleted along a whole chain afterwards.
        Ball *kept = *damage.link;
        *damage.link = damage.value;
        EXPECT_THROW(CheckRestoredImageChains(), TVRExcept) << damage.name;
        EXPECT_STREQ(LastErrorText(), "Corrupt data structure");
        *damage.link = kept;
    }
}
