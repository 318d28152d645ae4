#include "model2d/contacts/JsetCommand.h"

#include "kernel/console/Terminal.h"
#include "kernel/core/TVRExcept.h"
#include "tests/model/CommandLine.h"
#include "tests/model2d/PlaneFixture.h"

#include <string>

namespace model2d {

namespace {

// Three touching pairs of disks of radius 1: across the x axis at x = 0, above it at x = 5 (y 0.5 and
// 2.4) and below it at x = 10 (y -0.5 and -2.4).
class PlaneJsetTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        const Vector2D centres[] = {{0, 0.95}, {0, -0.95}, {5, 0.5}, {5, 2.4}, {10, -0.5}, {10, -2.4}};
        int32_t id = 1;
        for (const Vector2D &centre : centres)
            new Ball(centre, 1.0, id++, 0, 0, 1000);
    }

    static std::string Jset(const char *line) {
        CommandLine jset(line);
        jset.command.Skip();
        JsetCommand(jset.command, jset.console, nullptr);
        return jset.terminal.output;
    }

    // The joint set of each pair's contact, by the pair's x.
    static std::string Sets() {
        std::string out;
        ContactList::Instance().ForEach([&](Contact &c) {
            out += std::to_string(static_cast<int>(c.End1()->position.x)) + ':' +
                   std::to_string(c.Rare().jointSet) + ' ';
        });
        return out;
    }
};

} // namespace

TEST(JointCrossesBoxTest, ACornerOnEachSide) {
    const Vector2D low(0, 0);
    const Vector2D high(2, 1);
    EXPECT_TRUE(JointCrossesBox(low, high, Vector2D(1, 0.5), Vector2D(0, 1)));
    EXPECT_FALSE(JointCrossesBox(low, high, Vector2D(0, 3), Vector2D(0, 1)));
    // A line through a corner only touches the box: that counts.
    EXPECT_TRUE(JointCrossesBox(low, high, Vector2D(2, 1), Vector2D(0.6, 0.8)));
    EXPECT_FALSE(JointCrossesBox(low, high, Vector2D(2.1, 1), Vector2D(0.6, 0.8)));
}

// The line through the origin with dip 0 (normal (0, 1)) cuts only the pair across the x axis; again,
// nothing changes.
TEST_F(PlaneJsetTest, AnUnboundedLineMarksTheContactsItCuts) {
    ASSERT_EQ(ContactList::Instance().Count(), 3);
    EXPECT_EQ(Jset("jset id 1"), "--- jset modified in 1 contacts\n");
    EXPECT_EQ(Sets(), "0:1 5:0 10:0 ");
    EXPECT_EQ(Jset("jset id 1"), "--- jset modified in 0 contacts\n");
}

// Joints alternate from the origin: the second at +spacing along (sin dip, cos dip), the third at
// -spacing. Two joints reach the pair above the axis; the third the one below.
TEST_F(PlaneJsetTest, JointsAlternateAboutTheOrigin) {
    EXPECT_EQ(Jset("jset id 2 number 2 spacing 1.5"), "--- jset modified in 2 contacts\n");
    EXPECT_EQ(Sets(), "0:2 5:2 10:0 ");
    EXPECT_EQ(Jset("jset id 3 number 3 spacing 1.5"), "--- jset modified in 3 contacts\n");
    EXPECT_EQ(Sets(), "0:3 5:3 10:3 ");
    // Dip 90: vertical lines, which no pair straddles; one beside the disks is skipped.
    EXPECT_EQ(Jset("jset id 4 dip 90 origin 2.5 0 number 2 spacing 5"), "--- jset modified in 0 contacts\n");
    EXPECT_EQ(Jset("jset id 4 dip 90 origin 30 0"), "--- jset modified in 0 contacts\n");
}

// A segment longer than the box covers the share in one pass and reaches every cut contact, wherever
// along the line it is drawn.
TEST_F(PlaneJsetTest, FiniteJointsOfSegments) {
    EXPECT_EQ(Jset("jset id 5 radius 100 area_ratio 0.5"), "--- jset modified in 1 contacts\n");
    EXPECT_EQ(Sets(), "0:5 5:0 10:0 ");
    EXPECT_EQ(Jset("jset id 6 radius 1e-3 area_ratio 2"), "--- jset modified in 1 contacts\n");
}

// Tiny segments would need about 1e9 passes to cover half the diagonal: ESC stops them.
TEST_F(PlaneJsetTest, EscStopsTheSegments) {
    CommandLine line("jset id 7 radius 1e-9 area_ratio 0.5");
    line.terminal.keys.push_back(Terminal::EscKey);
    line.command.Skip();
    EXPECT_THROW(JsetCommand(line.command, line.console, nullptr), ESCInterrupt);
}

TEST_F(PlaneJsetTest, WarningsLeaveTheContacts) {
    EXPECT_EQ(Jset("jset dip 10"), "+++ No ID\n");
    EXPECT_EQ(Jset("jset id 2 radius 1"), "+++ Area_ratio = 0.0\n");
    EXPECT_EQ(Jset("jset id 2 area_ratio 0.5"), "+++ Radius = 0.0\n");
    EXPECT_EQ(Sets(), "0:0 5:0 10:0 ");
}

} // namespace model2d
