#include "model2d/ranges/ModelRangeElements2D.h"

#include "durv/ranges/Range.h"
#include "model2d/ranges/RangeElements2D.h"
#include "tests/model/CommandLine.h"
#include "tests/model2d/PlaneFixture.h"

#include <string>

namespace model2d {

namespace {

// Disks 1 and 2 touch, their contact in joint set 4; disk 3, of radius 2 and colour 5, lies apart.
class PlaneModelRangeTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterRangeElements2D();
        RegisterModelRangeElements();
        new Ball(Vector2D(0, 0), 1.0, 1, 0, 0, 1000);
        new Ball(Vector2D(1.9, 0), 1.0, 2, 0, 0, 1000);
        Ball *apart = new Ball(Vector2D(20, 0), 2.0, 3, 0, 0, 1000);
        apart->color = 5;
        ContactList::Instance().First()->SetJointSet(4);
    }

    // Which disks the range accepts, then which contacts, as '1' and '0' in list order.
    static std::string Accepted(const char *words) {
        CommandLine line((std::string("fix x range ") + words).c_str());
        Range range;
        range.Parse(line.command);
        std::string out;
        for (Ball *disk : Disks())
            out += RangeAccepts(&range, *disk) ? '1' : '0';
        out += ' ';
        ContactList::Instance().ForEach([&](Contact &c) { out += RangeContains(&range, c) ? '1' : '0'; });
        return out;
    }
};

} // namespace

// The elements read the plane's records: ids and colours of disks (a contact by both its disks), radii,
// joint sets of contacts (a disk by its contacts').
TEST_F(PlaneModelRangeTest, ElementsReadThePlanesDisksAndContacts) {
    ASSERT_EQ(ContactList::Instance().Count(), 1);
    EXPECT_EQ(Accepted("id 2"), "010 0");
    EXPECT_EQ(Accepted("id 1 2"), "110 1");
    EXPECT_EQ(Accepted("radius 1.5 3"), "001 1") << "a contact has no radius to test";
    EXPECT_EQ(Accepted("color 5"), "001 0");
    EXPECT_EQ(Accepted("jset 4"), "110 1");
    EXPECT_EQ(Accepted("jset 0"), "000 0");
}

} // namespace model2d
