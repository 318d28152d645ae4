#include "model2d/space/PeriodicSpace.h"

#include "kernel/core/TVRExcept.h"
#include "tests/model2d/PlaneFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace model2d {

namespace {

// The box [0, 10] x [0, 10].
class PeriodicSpaceTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        ModelState &state = ModelState::Instance();
        state.periodicOn = 1;
        state.periodicLow = Vector3D(0, 0, 0);
        state.periodicHigh = Vector3D(10, 10, 0);
    }

    // A disk of radius 1 with the next id.
    static Ball *Disk(double x, double y) {
        return new Ball(Vector2D(x, y), 1.0, BallList::Instance().Count() + 1, 0, 0, 1000);
    }

    // The centres of the source's images, in chain order.
    static std::vector<Vector2D> ImageCentres(const Ball &source) {
        std::vector<Vector2D> centres;
        for (const Ball *image = source.images; image != nullptr; image = image->images)
            centres.push_back(image->position);
        return centres;
    }

    static Contact *Between(const Ball &a, const Ball &b) {
        Contact *contact = FindContact(a, b);
        EXPECT_NE(contact, nullptr);
        return contact;
    }

    static std::string ErrorOf(void (*pass)()) {
        try {
            pass();
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "";
    }
};

// Near one side a disk becomes a source with one image across it, near a corner with three (each
// made at the front of the chain, so the last made comes first); at the centre it gets none. A
// centre on the low side lies inside.
TEST_F(PeriodicSpaceTest, DisksNearTheSidesGetImages) {
    struct Case {
        Vector2D centre;
        int32_t flags;
        std::vector<Vector2D> images;
    };
    const Case cases[] = {
        {{0.5, 5}, 3, {{10.5, 5}}},
        {{0.5, 0.5}, 7, {{10.5, 10.5}, {0.5, 10.5}, {10.5, 0.5}}},
        {{9.5, 9.75}, 7, {{-0.5, -0.25}, {9.5, -0.25}, {-0.5, 9.75}}},
        {{0, 5}, 3, {{10, 5}}},
        {{5, 5}, 0, {}},
    };
    for (const Case &c : cases) {
        Clear();
        SetUp();
        Ball *disk = Disk(c.centre.x, c.centre.y);
        PeriodicUpdate();
        EXPECT_EQ(disk->periodicFlags, c.flags) << c.centre.x << " " << c.centre.y;
        EXPECT_EQ(ImageCentres(*disk), c.images) << c.centre.x << " " << c.centre.y;
        for (const Ball *image = disk->images; image != nullptr; image = image->images) {
            EXPECT_EQ(image->id, disk->id);
            EXPECT_EQ(image->imageInfo, c.flags - 1);
            EXPECT_TRUE(image->IsImage());
        }
        EXPECT_EQ(BallList::Instance().Count(), 1 + static_cast<int32_t>(c.images.size()));
    }
    // The images that a corner no longer needs go; clear of every side the disk is ordinary again.
    Clear();
    SetUp();
    Ball *disk = Disk(0.5, 0.5);
    PeriodicUpdate();
    disk->position = Vector2D(0.5, 5);
    PeriodicUpdate();
    EXPECT_EQ(disk->periodicFlags, 3);
    EXPECT_EQ(ImageCentres(*disk), (std::vector<Vector2D>{{10.5, 5}}));
    disk->position = Vector2D(5, 5);
    PeriodicUpdate();
    EXPECT_EQ(disk->periodicFlags, 0);
    EXPECT_EQ(disk->images, nullptr);
    EXPECT_EQ(BallList::Instance().Count(), 1);
}

// An ordinary disk outside the box, or with its centre on the high side, stops the step.
TEST_F(PeriodicSpaceTest, AnOrdinaryDiskOutsideTheBoxIsRefused) {
    for (const Vector2D centre : {Vector2D(-5, 5), Vector2D(10, 5), Vector2D(5, 10)}) {
        Clear();
        SetUp();
        Disk(centre.x, centre.y);
        EXPECT_EQ(ErrorOf(&PeriodicUpdate), "Ball is outside Periodic Space") << centre.x << " " << centre.y;
    }
}

// A source whose centre leaves the box hands over to its image inside; the contact with another
// source carries its forces to the new source's contact and keeps them, one with an image passes
// them on and loses them.
TEST_F(PeriodicSpaceTest, TheImageInsideTakesOverWithTheContactForces) {
    Ball *a = Disk(0.5, 5);
    Ball *b = Disk(0.5, 6.8);
    Ball *c = Disk(9.3, 3.5);
    PeriodicUpdate();
    Ball *a2 = a->images;
    Ball *b2 = b->images;
    Ball *c2 = c->images;
    ASSERT_NE(a2, nullptr);
    ASSERT_NE(b2, nullptr);
    ASSERT_NE(c2, nullptr);
    Contact *withSource = Between(*a, *b);
    Contact *withImage = Between(*a, *c2);
    Contact *sourceAcross = Between(*a2, *b2);
    Contact *imageAcross = Between(*a2, *c);
    withSource->normalForce = 7;
    withSource->shearForce = 3;
    withImage->normalForce = 5;
    withImage->shearForce = -2;

    a->position = Vector2D(-0.1, 5);
    PeriodicUpdate();

    EXPECT_EQ(a2->periodicFlags, 3);
    EXPECT_EQ(a2->imageInfo, 0);
    EXPECT_EQ(a2->position, Vector2D(9.9, 5));
    EXPECT_EQ(a2->images, a);
    EXPECT_EQ(a->images, nullptr);
    EXPECT_EQ(a->periodicFlags, 2);
    EXPECT_EQ(a->imageInfo, 2);
    EXPECT_EQ(sourceAcross->normalForce, 7);
    EXPECT_EQ(sourceAcross->shearForce, 3);
    EXPECT_EQ(withSource->normalForce, 7);
    EXPECT_EQ(imageAcross->normalForce, 5);
    EXPECT_EQ(imageAcross->shearForce, -2);
    EXPECT_EQ(withImage->normalForce, 0);
    EXPECT_EQ(withImage->shearForce, 0);
}

// The forces of the images go to their source.
TEST_F(PeriodicSpaceTest, SourcesGatherTheirImagesForces) {
    Ball *disk = Disk(0.5, 0.5);
    PeriodicUpdate();
    double moment = 1;
    for (Ball *image = disk->images; image != nullptr; image = image->images) {
        image->force = Vector2D(1, 2);
        image->moment = moment;
        moment *= 2;
    }
    PeriodicForceGather();
    EXPECT_EQ(disk->force, Vector2D(3, 6));
    EXPECT_EQ(disk->moment, 7);
    for (Ball *image = disk->images; image != nullptr; image = image->images) {
        EXPECT_EQ(image->force, Vector2D());
        EXPECT_EQ(image->moment, 0);
    }
}

} // namespace

} // namespace model2d
