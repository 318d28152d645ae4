#include "modelplot/bonds/BondPlotItem.h"

#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "modelplot/clients/PlotFilter.h"
#include "tests/kernel/LoopbackChannel.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/FixtureWall.h"
#include "tests/modelplot/ModelPlotFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class BondPlotItemTest : public ModelPlotFixture {
protected:
    // Balls of radius 1 at the origin and at `second`, touching at their middle, bonded.
    Contact *Bonded(const Vector3D &second, double multiplier) {
        Ball *a = LoneBall(Vector3D(0, 0, 0), 1, std::uint32_t(++ids));
        Ball *b = LoneBall(second, 1, std::uint32_t(++ids));
        Contact *contact = Contact::Link(*a, *b);
        contact->Point() = second * 0.5;
        new ParallelBond(contact, true);
        contact->GetParallelBond()->radiusMultiplier = multiplier;
        return contact;
    }
    std::vector<const DisplayLine *> Lines() {
        item.BuildDisplayList();
        return Primitives<DisplayLine>(item.OwnList());
    }

    BondPlotItem &item = Add<BondPlotItem>();
    int ids = 0;
};

void ExpectNear(const Vec3f &actual, const Vec3f &expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

} // namespace

// Along x the ring starts at p2 = n x (n x y) = -y; a full multiplier spans the radius on each side
// of the contact point, short or not; half a multiplier, short, spans the caps only.
TEST_F(BondPlotItemTest, SegmentsRingTheContactPointParallelToTheCentres) {
    Bonded(Vector3D(2, 0, 0), 1);
    std::vector<const DisplayLine *> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    ExpectNear(lines[0]->first, Vec3f(0, -1, 0));
    ExpectNear(lines[0]->second, Vec3f(2, -1, 0));
    ExpectNear(lines[1]->first, Vec3f(0, 0.5f, std::sqrt(0.75f)));
    EXPECT_EQ(lines[0]->colour, item.Color(0));

    ParseAll(item, "short on");
    lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    ExpectNear(lines[0]->first, Vec3f(0, -1, 0));
    ExpectNear(lines[0]->second, Vec3f(2, -1, 0));

    ContactList::Instance().First()->GetParallelBond()->radiusMultiplier = 0.5;
    lines = Lines();
    const float cap = 1.0f - std::sqrt(0.75f);
    ExpectNear(lines[0]->first, Vec3f(1 - cap, -0.5f, 0));
    ExpectNear(lines[0]->second, Vec3f(1 + cap, -0.5f, 0));
}

// Along y the auxiliary axis is z: p1 = (1, 0, 0), p2 = (0, 0, -1).
TEST_F(BondPlotItemTest, ABondAlongYRingsAboutTheZAxis) {
    Bonded(Vector3D(0, 2, 0), 0.5);
    const std::vector<const DisplayLine *> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    ExpectNear(lines[0]->first, Vec3f(0, 0, -0.5f));
    ExpectNear(lines[0]->second, Vec3f(0, 2, -0.5f));
}

// The count is one byte: 259 is 3, and 0 hides every bond. A bond on a wall contact is not drawn.
TEST_F(BondPlotItemTest, TheSegmentCountIsOneByteAndWallBondsAreNotDrawn) {
    Bonded(Vector3D(2, 0, 0), 1);
    FixtureWall wall;
    Ball *ball = LoneBall(Vector3D(0, 0, 5), 1, 9);
    Contact *onWall = Contact::Link(*ball, wall);
    new ParallelBond(onWall, true);
    ParseAll(item, "numseg 259");
    EXPECT_NE(Listing(item).find("       Short : Off\n    Segments : 3\n"), std::string::npos);
    EXPECT_EQ(Lines().size(), 3u);
    ParseAll(item, "numseg 0");
    EXPECT_TRUE(Lines().empty());
}

// The short byte, then the segment byte, after the display-list fields.
TEST_F(BondPlotItemTest, SavesShortThenSegments) {
    ParseAll(item, "short on numseg 7");
    MemoryStream stream;
    item.Save(stream);
    ASSERT_GE(stream.bytes.size(), 2u);
    EXPECT_EQ(std::vector<std::uint8_t>(stream.bytes.end() - 2, stream.bytes.end()),
              (std::vector<std::uint8_t>{1, 7}));
    BondPlotItem restored(&view);
    restored.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_TRUE(restored.Short());
    EXPECT_EQ(restored.Segments(), 7);
}

// A client sends a 96-byte record of each bond between balls: P, C1, C2, multiplier, r1, r2.
TEST_F(BondPlotItemTest, AClientSendsEachBondBetweenBalls) {
    Bonded(Vector3D(2, 0, 0), 0.5);
    FixtureWall wall;
    new ParallelBond(Contact::Link(*LoneBall(Vector3D(0, 0, 5), 1, 9), wall), true);
    LoopbackChannel group(2, 1);
    PlotFilter::Send(0, item);
    BondPlotItem::SendSlaveData(0);
    const std::vector<LoopbackChannel::Packet> packets = group.Packets(0);
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0].data, std::vector<std::uint8_t>{1});
    ASSERT_EQ(packets[1].data.size(), 96u);
    FieldReader record(packets[1].data.data(), int(packets[1].data.size()));
    for (double expected : {1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.5, 1.0, 1.0})
        EXPECT_EQ(record.GetF64(), expected);
    EXPECT_EQ(packets[2].data, std::vector<std::uint8_t>{0});
}
