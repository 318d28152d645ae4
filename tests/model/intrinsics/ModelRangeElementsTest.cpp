/*
 * Parses range phrases from command lines and checks which points and objects the resulting Range
 * accepts, then takes ranges through saving, restoring and sending. A phrase becomes a list of
 * elements, each testing either the position or the object, and Contains combines their answers.
 * The element names must be registered before anything is parsed, which the fixture does in SetUp.
 * Group elements need the most care, since they refer to a group that can be renumbered, recreated
 * or deleted while the range lives on.
 */
#include "durv/ranges/Range.h"

#include "kernel/core/TVRExcept.h"
#include "model/groups/BallGroup.h"
#include "model/intrinsics/ModelRangeElements.h"
#include "model/measures/MeasureSphere.h"
#include "tests/durv/DurvTestSupport.h"
#include "tests/model/CommandLine.h"
#include "tests/model/FixtureWall.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/TempSaveFile.h"

#include <sstream>

namespace {

// A wall as a range sees it: a body of the wall kind.
class WallObject : public FixtureWall {
public:
    int32_t KindId() override { return WallKind; }
};

class RangeTest : public ModelFixture {
protected:
    // The base fixture is set up first, then both sets of elements are registered; without them
    // the parser would not know words such as x or id.
    void SetUp() override {
        ModelFixture::SetUp();
        RegisterGenericRangeElements();
        RegisterModelRangeElements();
    }

    // The range of the line "property ... range <words>".
    static Range Parsed(const std::string &words) {
        // The words in front make the range follow other parameters, as in a real command. They
        // also fix the word positions that the missing-parameter test expects.
        CommandLine line(("property kn 1 range " + words).c_str());
        Range range;
        range.Parse(line.command);
        return range;
    }

    // Contains wants a point and an object, so a temporary ball is placed at the point. The answer
    // is taken before the ball is unlinked and deleted, and no probe is left behind for later
    // checks.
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
    // In the third case (3, 0.5) fails x but passes y, which is marked any, and is accepted; (0.5,
    // 3) passes x, fails y and is refused. A passing any element thus outweighs a failing plain
    // one.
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
    // A single value stands for a narrow interval around it: 1.0000005 is still inside and
    // 1.000002 is not, unless a tolerance widens it.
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
    // The interval is a sliver that ends at 0, not the span from 0 to 2: -1.5e-6 lies inside and
    // 1e-7 is already outside.
    EXPECT_TRUE(Accepts(reversed, {-1.5e-6, 0, 0}));
    EXPECT_FALSE(Accepts(reversed, {1e-7, 0, 0}));
}

TEST_F(RangeTest, ModelElementsTestBallsAndContacts) {
    Ball *small = LoneBall(Vector3D(0, 0, 0), 1.0, 5);
    Ball *large = LoneBall(Vector3D(1.5, 0, 0), 2.0, 11);
    Contact *contact = Contact::Link(*small, *large);
    const Range ids = Parsed("id 10 5");
    EXPECT_TRUE(ids.Contains(small->Position(), small));
    EXPECT_FALSE(ids.Contains(large->Position(), large));
    EXPECT_FALSE(ids.Contains(contact->Point(), contact)) << "a contact needs both ends inside";
    // Now both ball ids, 5 and 11, lie in the interval, so the contact passes.
    EXPECT_TRUE(Parsed("id 5 11").Contains(contact->Point(), contact));
    const Range radius = Parsed("radius 1.5 3");
    EXPECT_FALSE(radius.Contains(small->Position(), small));
    EXPECT_TRUE(radius.Contains(large->Position(), large));
    EXPECT_TRUE(radius.Contains(contact->Point(), contact)) << "the radius test passes every other object";
    small->color = 3;
    EXPECT_TRUE(Parsed("color 3").Contains(small->Position(), small));
    EXPECT_FALSE(Parsed("color 3").Contains(large->Position(), large));
}

TEST_F(RangeTest, TheCommandSeesOnlyTheWordsBeforeTheRange) {
    CommandLine line("property kn 1 range id 2 ks 4");
    Range range;
    EXPECT_THROW(range.Parse(line.command), UnrecognizedExcept) << "ks is no range element";

    CommandLine plain("property kn 1 range id 2");
    // The same Range is parsed again after the failure, and the count of 1 shows that nothing from
    // the failed attempt has stayed in it.
    range.Parse(plain.command);
    EXPECT_EQ(range.Count(), 1);
    // Steps over the word "property". After kn and 1 the command has no more words, because
    // parsing has taken the range off its end.
    plain.command.Skip();
    EXPECT_STREQ(plain.command.Text().Text(), "kn");
    EXPECT_EQ(plain.command.Real(), 1.0);
    EXPECT_FALSE(plain.command.HasMore());
}

TEST_F(RangeTest, ModelElementsByKindOfObject) {
    Ball *b5 = LoneBall(Vector3D(0, 0, 0), 1.0, 5);
    Ball *b7 = LoneBall(Vector3D(1.5, 0, 0), 0.5, 7);
    Ball *b11 = LoneBall(Vector3D(-1.5, 0, 0), 1.0, 11);
    Ball *lone = LoneBall(Vector3D(9, 9, 9), 1.0, 6);
    // Ball 5 sits in both contacts, with joint sets 2 and 4, ball 7 only in the first and ball 11
    // only in the second. The jset cases below depend on this.
    Contact *inner = Contact::Link(*b5, *b7);
    Contact *outer = Contact::Link(*b11, *b5);
    inner->MakeRare().jointSet = 2;
    outer->MakeRare().jointSet = 4;
    WallObject wall;
    wall.id = 8;
    MeasureSphere *sphere = new MeasureSphere(99);
    BallGroup &top = FindOrCreateGroup(String("top"), nullptr);
    // The group sub lies inside top, so "group top" must also accept balls 5 and 7, which were
    // added only to sub. Ball 6 belongs to no group.
    BallGroup &sub = FindOrCreateGroup(String("sub"), &top);
    sub.AddBalls(Parsed("id 5"));
    sub.AddBalls(Parsed("id 7"));
    top.AddBalls(Parsed("id 11"));

    ListItem *const objects[] = {b5, b7, b11, lone, inner, outer, &wall, sphere};
    struct Case {
        const char *words;
        bool passes[8]; // as the objects above
    };
    // Elements pass objects they do not apply to: the sphere has id 99 and still passes "id 5 10".
    // A ball passes jset if one of its contacts has a matching joint set, while a contact passes
    // group only if both its balls do.
    const Case cases[] = {
        {"id 5 10", {true, true, false, true, true, false, true, true}},
        {"radius 0.9 1.1", {true, false, true, true, true, true, true, true}},
        {"group sub", {true, true, false, false, true, false, true, true}},
        {"group top", {true, true, true, false, true, true, true, true}},
        {"jset 2", {true, true, false, false, true, false, true, true}},
        {"jset 3 4", {true, false, true, false, false, true, true, true}},
        {"color 0", {true, true, true, true, true, true, true, true}},
    };
    for (const Case &c : cases) {
        const Range range = Parsed(c.words);
        for (int i = 0; i < 8; ++i) {
            // A default point is enough, since none of these phrases tests a position.
            Vector3D p;
            EXPECT_EQ(range.Contains(p, objects[i]), c.passes[i]) << c.words << ", object " << i;
        }
    }
    // An element without its value selected as if its value were 0 (no group: nothing); it is the
    // missing parameter after the element's words, whether the line ends or another element follows.
    for (const std::pair<const char *, int> c :
         {std::pair{"group", 5}, {"id", 5}, {"radius not", 6}, {"jset x 1", 5}, {"color 2 id", 7}}) {
        try {
            Parsed(c.first);
            ADD_FAILURE() << c.first;
        } catch (const MissingExcept &e) {
            // Positions count the words of the whole line from 0: property 0, kn 1, the value 2,
            // range 3. So "group" is word 4 and its missing name 5; in "radius not" the modifier
            // counts as part of the element, which gives 6.
            EXPECT_EQ(e.Position(), c.second) << c.first;
        }
    }
}

TEST_F(RangeTest, TheGroupElementIsSavedByIndexAndSentByName) {
    FindOrCreateGroup(String("first"), nullptr);
    FindOrCreateGroup(String("second"), nullptr);
    const Range range = Parsed("group first second not");
    std::ostringstream listing;
    range.Print(listing);
    EXPECT_EQ(listing.str(), "  Not Group second \n") << "the later name replaces the earlier";

    // The element is saved as the list index of its group, so the lists have to be numbered before
    // saving.
    List::NumberAll();
    TempSaveFile groups("groups.bin");
    TempSaveFile file("group-element.bin");
    {
        auto groupStream = groups.Writer();
        GroupList::Instance().Save(*groupStream);
        auto stream = file.Writer();
        range.Save(*stream);
    }
    Range restored;
    {
        // The groups come back first, because Relink turns the saved index into a group of the
        // restored list. The index tables may be freed only after that.
        auto groupStream = groups.Reader();
        GroupList::Instance().Restore(*groupStream);
        auto stream = file.Reader();
        restored.Restore(*stream);
        restored.Relink();
    }
    List::FreeIndexTables();
    std::ostringstream again;
    restored.Print(again);
    EXPECT_EQ(again.str(), listing.str());
    // That makes 18 bytes, with no room for the group's name: the file is of use only together
    // with the saved groups.
    EXPECT_EQ(file.Size(), 4u + 4 + 4 + 2 + 4) << "name, count, type id, flags, list index";

    LoopbackChannel channel;
    restored.Send(2);
    // Removes the groups after sending, so the group found below can only have been made by
    // Receive. In a command, by contrast, an unknown group name is an error.
    Clear();
    Range received;
    received.Receive(2);
    const BallGroup *made = LookupGroup(String("second"));
    ASSERT_NE(made, nullptr) << "a group named on the channel is made on receipt";
    std::ostringstream sent;
    received.Print(sent);
    EXPECT_EQ(sent.str(), listing.str());
    EXPECT_THROW(Parsed("group nobody"), UnrecognizedExcept);
}

TEST_F(RangeTest, AGroupElementOutlivesItsGroup) {
    BallGroup &gone = FindOrCreateGroup(String("gone"), nullptr);
    gone.AddBalls(Parsed(""));
    const Range range = Parsed("group gone");
    // The range still holds its element at this point. Afterwards it prints an empty name and
    // accepts no ball.
    DeleteGroup(&gone);
    std::ostringstream listing;
    range.Print(listing);
    EXPECT_EQ(listing.str(), "  Group  \n");
    Ball *ball = LoneBall(Vector3D(), 1.0, 1);
    EXPECT_FALSE(range.Contains(ball->Position(), ball));
}
