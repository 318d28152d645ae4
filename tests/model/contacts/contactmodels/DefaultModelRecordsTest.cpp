/*
 * Checks that contacts with equal default model values share one record. A DefaultModelHandle
 * passes its record to the DefaultModelRecords pool, which keeps one copy of equal ones until the
 * last handle lets go; a change through a handle moves only that handle to another record. The
 * tests follow the pool's count, first with bare handles and then with a listing over a long row
 * of touching balls.
 */
#include "model/contacts/contactmodels/DefaultModelRecords.h"

#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "tests/model/TwoContactsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Creates a new record at each call, so when two handles later give the same pointer, it is the
// pool that joined them.
DefaultContactModel *Linear(double kn, double ks, double friction) {
    RegisterDefaultContactModels();
    DefaultModelSource source;
    source.kn = kn;
    source.ks = ks;
    source.friction = friction;
    return DefaultModelRegistry::Instance().FindByType(1001)->Create(&source);
}

} // namespace

TEST(DefaultModelRecordsTest, EqualRecordsAreOneAndGoWithTheirLastHolder) {
    DefaultModelRecords &records = DefaultModelRecords::Instance();
    // The pool is shared by the whole process, so counts are compared with the one at the start
    // and not with fixed numbers.
    const std::size_t before = records.Count();
    {
        DefaultModelHandle first;
        DefaultModelHandle second;
        DefaultModelHandle negativeZero;
        first.Reset(Linear(1e8, 5e7, 0.0));
        second.Reset(Linear(1e8, 5e7, 0.0));
        negativeZero.Reset(Linear(1e8, 5e7, -0.0));
        EXPECT_EQ(first.Get(), second.Get());
        // 0.0 == -0.0 holds in C++, so a comparison by value would join these two and lose the
        // sign.
        EXPECT_NE(first.Get(), negativeZero.Get()) << "told apart bit for bit";
        EXPECT_TRUE(std::signbit(negativeZero.Get()->GetProp(2)));
        EXPECT_EQ(records.Count(), before + 2);
        // One of two holders lets go; the record has to stay for the other.
        second.Reset(nullptr);
        EXPECT_EQ(second.Get(), nullptr);
        EXPECT_EQ(records.Count(), before + 2) << "the first still holds it";
        EXPECT_EQ(first.Get()->GetProp(0), 1e8);
    }
    EXPECT_EQ(records.Count(), before);
}

TEST(DefaultModelRecordsTest, ChangingARecordLeavesTheOthersThatSharedIt) {
    DefaultModelHandle changed;
    DefaultModelHandle kept;
    changed.Reset(Linear(1e8, 5e7, 0.5));
    kept.Reset(Linear(1e8, 5e7, 0.5));
    // Both handles share a record here. The change gives this handle a record of its own and
    // leaves the 5e7 that kept reads.
    changed.SetProp(1, 2.0);
    changed.SetProp(7, 3.0); // outside the list: nothing
    EXPECT_EQ(changed.Get()->GetProp(1), 2.0);
    EXPECT_EQ(kept.Get()->GetProp(1), 5e7);
    EXPECT_STREQ(changed.Get()->Name(), "default:linear");
    changed.SetProp(1, 5e7);
    EXPECT_EQ(changed.Get(), kept.Get()) << "back to the values of the other";
    DefaultModelHandle none;
    // A handle without a record stays empty; SetProp does not create one.
    none.SetProp(0, 1.0);
    EXPECT_EQ(none.Get(), nullptr);
}

namespace {

// Balls 1 and 2 and ball 1 with wall 3 of the fixture, and a row of more touching balls of the same
// material.
class DefaultModelListingTest : public TwoContactsFixture {
protected:
    void SetUp() override {
        TwoContactsFixture::SetUp();
        Ball *previous = b;
        for (int32_t id = 4; id < 4 + ExtraBalls; ++id) {
            // Centres are 1.5 apart with radius 1, so neighbours overlap by 0.5. The first extra
            // ball, id 4, sits at x = 3 and is linked to ball 2.
            Ball *ball = LoneBall(Vector3D(1.5 * (id - 2), 0, 0), 1.0, id);
            ball->Mass() = 1.0;
            ball->kn = 1e8;
            ball->ks = 1e8;
            ball->friction = 0.5;
            Contact::Link(*previous, *ball)->Announce();
            previous = ball;
        }
    }

    static constexpr int32_t ExtraBalls = 200;
};

} // namespace

TEST_F(DefaultModelListingTest, AListedContactCostsNoRecordOfItsOwn) {
    DefaultModelRecords &records = DefaultModelRecords::Instance();
    const std::size_t before = records.Count();
    const std::string listing = Print("properties kn", true);
    // Two balls of 1e8 in series give kn = 5e7. Balls 202 and 203 are the last pair of the row.
    EXPECT_NE(listing.find("    202    203        default:linear  kn=5.000e+07\n"), std::string::npos);
    // The 201 contacts are the pair of balls 1 and 2 and the 200 links of the extra balls.
    EXPECT_EQ(records.Count(), before + 1) << "one record for the 201 contacts of one material";
    // Changing one contact splits it off into a second record. The next listing must keep its 7
    // and still show 5e7 for its neighbour.
    ballPair->DefaultModelRecord().SetProp(0, 7.0);
    EXPECT_EQ(records.Count(), before + 2);
    const std::string again = Print("properties kn", true);
    EXPECT_NE(again.find("      1      2        default:linear  kn=7.000e+00\n"), std::string::npos);
    EXPECT_NE(again.find("      2      4        default:linear  kn=5.000e+07\n"), std::string::npos);
    // Dropping the contacts releases their handles, and the pool falls back to its count at the
    // start.
    ContactList::Instance().Reset();
    EXPECT_EQ(records.Count(), before);
}
