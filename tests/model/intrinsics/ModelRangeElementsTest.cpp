#include "durv/ranges/Range.h"

#include "kernel/core/TVRExcept.h"
#include "model/intrinsics/ModelRangeElements.h"
#include "tests/model/CommandLine.h"
#include "tests/model/ModelFixture.h"

namespace {

class RangeTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        RegisterGenericRangeElements();
        RegisterModelRangeElements();
    }

    // The range of the line "property ... range <words>".
    static Range Parsed(const std::string &words) {
        CommandLine line(("property kn 1 range " + words).c_str());
        Range range;
        range.Parse(line.command);
        return range;
    }

    static bool Accepts(const Range &range, const Vector3D &p) {
        Ball *probe = LoneBall(p, 0.5, 999);
        const bool accepted = range.Contains(p, probe);
        probe->Remove();
        delete probe;
        return accepted;
    }
};

} // namespace

TEST_F(RangeTest, ElementsCombineWithNotAndAny) {
    const Vector3D inside(0.5, 0.5, 0), xOnly(0.5, 3, 0), yOnly(3, 0.5, 0), neither(3, 3, 0);
    struct Case {
        const char *words;
        bool in, x, y, none;
    };
    const Case cases[] = {
        {"x 0 1 y 0 1", true, false, false, false},
        {"x 0 1 any y 0 1 any", true, true, true, false},
        {"x 0 1 y 0 1 any", true, false, true, false},
        {"x 0 1 not", false, false, true, true},
    };
    for (const Case &c : cases) {
        const Range range = Parsed(c.words);
        EXPECT_EQ(Accepts(range, inside), c.in) << c.words;
        EXPECT_EQ(Accepts(range, xOnly), c.x) << c.words;
        EXPECT_EQ(Accepts(range, yOnly), c.y) << c.words;
        EXPECT_EQ(Accepts(range, neither), c.none) << c.words;
    }
    EXPECT_TRUE(Parsed("").Contains(neither, nullptr)) << "an empty range accepts everything";
}

TEST_F(RangeTest, IntervalForms) {
    const Range one = Parsed("x 1");
    EXPECT_TRUE(Accepts(one, {1.0000005, 0, 0}));
    EXPECT_FALSE(Accepts(one, {1.000002, 0, 0}));
    EXPECT_TRUE(Accepts(Parsed("x 1 tolerance 0.1"), {1.05, 0, 0}));
    const Range fromTo = Parsed("z 0 2");
    EXPECT_TRUE(Accepts(fromTo, {0, 0, 0}));
    EXPECT_TRUE(Accepts(fromTo, {0, 0, 2}));
    EXPECT_FALSE(Accepts(fromTo, {0, 0, 2.0001}));
    // The upper end set below the lower end moves the interval to end there.
    const Range reversed = Parsed("x 2 0");
    EXPECT_TRUE(Accepts(reversed, {-1.5e-6, 0, 0}));
    EXPECT_FALSE(Accepts(reversed, {1e-7, 0, 0}));
}

TEST_F(RangeTest, ModelElementsTestBallsAndContacts) {
    Ball *small = LoneBall(Vector3D(0, 0, 0), 1.0, 5);
    Ball *large = LoneBall(Vector3D(1.5, 0, 0), 2.0, 11);
    Contact *contact = Contact::Link(*small, *large);
    const Range ids = Parsed("id 10 5");
    EXPECT_TRUE(ids.Contains(small->position, small));
    EXPECT_FALSE(ids.Contains(large->position, large));
    EXPECT_FALSE(ids.Contains(contact->point, contact)) << "a contact needs both ends inside";
    EXPECT_TRUE(Parsed("id 5 11").Contains(contact->point, contact));
    const Range radius = Parsed("radius 1.5 3");
    EXPECT_FALSE(radius.Contains(small->position, small));
    EXPECT_TRUE(radius.Contains(large->position, large));
    EXPECT_TRUE(radius.Contains(contact->point, contact)) << "the radius test passes every other object";
    small->color = 3;
    EXPECT_TRUE(Parsed("color 3").Contains(small->position, small));
    EXPECT_FALSE(Parsed("color 3").Contains(large->position, large));
}

TEST_F(RangeTest, TheCommandSeesOnlyTheWordsBeforeTheRange) {
    CommandLine line("property kn 1 range id 2 ks 4");
    Range range;
    EXPECT_THROW(range.Parse(line.command), UnrecognizedExcept) << "ks is no range element";

    CommandLine plain("property kn 1 range id 2");
    range.Parse(plain.command);
    EXPECT_EQ(range.Count(), 1);
    plain.command.Skip();
    EXPECT_STREQ(plain.command.Text().Text(), "kn");
    EXPECT_EQ(plain.command.Real(), 1.0);
    EXPECT_FALSE(plain.command.HasMore());
}
