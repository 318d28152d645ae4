/*
 * Feeds wall command words through the parser and checks the walls, listings and error texts that
 * come out. The helpers wrap a CommandLine around the words: Wall turns a thrown error into its
 * text, so an accepted line compares equal to the empty string, and Print returns what the
 * terminal collected. Walls stay in the shared list between commands, so within a test the order
 * of the lines decides which ids are handed out and which walls a later line changes or lists.
 */
#include "model2d/walls/WallCommand.h"

#include "kernel/core/TVRExcept.h"
#include "model2d/ranges/RangeElements2D.h"
#include "model2d/walls/LineWall.h"
#include "tests/model/CommandLine.h"
#include "tests/model2d/PlaneFixture.h"

#include <string>

namespace model2d {

namespace {

class PlaneWallCommandTest : public PlaneFixture {
protected:
    // The base set-up runs first; the registrations then let the command lines name wall types
    // ("type c") and ranges ("range x 1 5").
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterWallTypes();
        RegisterRangeElements2D();
    }

    // The words after "wall" (or after "wall property" when property is set); the error text, empty
    // when the command went through.
    static std::string Wall(const char *words, bool property = false) {
        CommandLine line(words);
        try {
            if (property)
                WallPropertyCommand(line.command);
            else
                WallCommand(line.command);
        } catch (const TVRExcept &) {
            // The text comes from the last-error store, not from the caught object, and is copied
            // into the result here, so a later failing command cannot change it.
            return LastErrorText();
        }
        return std::string();
    }

    // Nothing is caught here, unlike in Wall: a listing that throws fails the test.
    static std::string Print(const char *words) {
        CommandLine line(words);
        PrintWalls(line.command, line.console);
        return line.terminal.output;
    }

    // Neither the lookup nor the cast is checked, so the id must belong to an existing line wall.
    static LineWall &Line(int32_t id) { return static_cast<LineWall &>(*FindWallOf<Dim2>(id)); }
};

} // namespace

TEST_F(PlaneWallCommandTest, PrintWallsAndSegmentsOfABox) {
    ASSERT_EQ(Wall("nodes 0 0 10 0 10 10 0 10 close kn 1e6"), "");
    LineWall &box = Line(1);
    // Set on the wall directly, with distinct values, so that a column showing the wrong quantity
    // would be noticed.
    box.force = Vector2D(1.5, -2);
    box.moment = 0.25;
    box.friction = 0.5;
    const std::string information =
        "Wall Information ... \n"
        "  ID     Type        X           Y           X-Vel       Y-Vel       Spin      \n"
        "------ --------  ----------- -----------   ----------- -----------  -----------\n"
        "     1     line (  0.000e+00,  0.000e+00) (  0.000e+00,  0.000e+00)   0.000e+00\n";
    // The bare command and the three words after it share one table, which holds position,
    // velocity and spin together.
    EXPECT_EQ(Print(""), information);
    EXPECT_EQ(Print("position"), information);
    EXPECT_EQ(Print("velocity"), information);
    EXPECT_EQ(Print("spin"), information);
    EXPECT_EQ(Print("property"), "Wall Properties ...\n"
                                 "  ID     Type    Fric.     KN          KS       Maxfric \n"
                                 "------ -------- ------ ----------- ----------- ---------\n"
                                 "     1     line  0.500   1.000e+06   0.000e+00       Off\n");
    EXPECT_EQ(Print("force"), "Wall Forces...\n"
                              "  ID     Type     X-Force     Y-Force   \n"
                              "------ --------  ----------- -----------\n"
                              "     1     line (  1.500e+00, -2.000e+00)\n");
    EXPECT_EQ(Print("moment"), "Wall Moment...\n"
                               "  ID     Type       Z-Mom   \n"
                               "------ --------  -----------\n"
                               "     1     line   2.500e-01\n");
    // The wall exists before the extra count is raised, and its first extra value then prints as
    // 0.
    WallList::Instance().SetExtraCount(1);
    EXPECT_EQ(Print("extra 1"), "Wall Extra Variable 1...\n"
                                "    ID   Extra 1\n"
                                "------ --------------------\n"
                                "     1     line 0\n");

    ASSERT_EQ(Wall("id 2 nodes 1 1 2 2"), "");
    CommandLine ws("");
    // The empty command line only supplies a console and a terminal. The closed box lists its four
    // nodes without repeating the first, and the heading of the open wall keeps two trailing
    // blanks, which the exact comparison needs.
    PrintWallSegments(ws.console);
    EXPECT_EQ(ws.terminal.output,
              "  Wall-segment data ...\n"
              "  ID =      1           x           y         x-vel       y-vel  (closed)\n"
              "            (  0.000e+00,  0.000e+00) (  0.000e+00,  0.000e+00)\n"
              "            (  1.000e+01,  0.000e+00) (  0.000e+00,  0.000e+00)\n"
              "            (  1.000e+01,  1.000e+01) (  0.000e+00,  0.000e+00)\n"
              "            (  0.000e+00,  1.000e+01) (  0.000e+00,  0.000e+00)\n"
              "  ID =      2           x           y         x-vel       y-vel  \n"
              "            (  1.000e+00,  1.000e+00) (  0.000e+00,  0.000e+00)\n"
              "            (  2.000e+00,  2.000e+00) (  0.000e+00,  0.000e+00)\n");
}

TEST_F(PlaneWallCommandTest, WallCreatesAndChangesWalls) {
    EXPECT_EQ(Wall("id 5 nodes -5 0 5 0 kn 1e6 ks 2e5 friction 0.3 maxfric on temperature 20 x 1 y 2 "
                   "xvelocity 3 yvelocity 4 spin 0.5"),
              "");
    LineWall &wall = Line(5);
    EXPECT_STREQ(wall.TypeName(), "line");
    EXPECT_EQ(wall.NodeCount(), 2);
    EXPECT_EQ(wall.kn, 1e6);
    EXPECT_EQ(wall.ks, 2e5);
    EXPECT_EQ(wall.friction, 0.3);
    EXPECT_EQ(wall.maxFriction, 1);
    EXPECT_EQ(wall.temperature, 20);
    // Giving a temperature also raises its flag, just as x and y below set the origin and raise
    // centreGiven.
    EXPECT_EQ(wall.temperatureGiven, 1);
    EXPECT_EQ(wall.origin, Vector2D(1, 2));
    EXPECT_EQ(wall.centreGiven, 1);
    EXPECT_EQ(wall.velocity, Vector2D(3, 4));
    EXPECT_EQ(wall.spin, 0.5);
    // Without an id the next wall takes the highest id given so far plus one; an existing id changes
    // that wall, a line wall taking further nodes.
    EXPECT_EQ(Wall("nodes 0 1 1 1"), "");
    // The highest id so far is 5, so the wall without an id became 6.
    EXPECT_EQ(Line(6).NodeCount(), 2);
    // The new node (6, 1) is appended after (5, 0), and "type l" is accepted because the wall
    // already is a line. The wall is changed in place: the reference taken above still shows the
    // new values.
    EXPECT_EQ(Wall("id 5 nodes 6 1 kn 3e6 type l"), "");
    EXPECT_EQ(wall.NodeCount(), 3);
    EXPECT_EQ(wall.kn, 3e6);
    EXPECT_EQ(WallList::Instance().Count(), 2);
}

// "type" chooses among line, circle and point; the words that shape a wall reach an existing wall only
// when it is a line wall.
TEST_F(PlaneWallCommandTest, TypesAndTheirShapingWords) {
    // Type names may be shortened: "c" gives a circle here and "poi" a point below.
    EXPECT_EQ(Wall("type c id 3 center 0 0 rad 1"), "");
    EXPECT_STREQ(FindWallOf<Dim2>(3)->TypeName(), "circle");
    // "rad" was accepted while the circle was being made but is refused now that it exists. The
    // first 22 characters are the message without the word's number and text.
    EXPECT_EQ(Wall("id 3 rad 2").substr(0, 22), "Unrecognized parameter");
    EXPECT_EQ(Wall("type poi center 5 5"), "");
    EXPECT_STREQ(FindWallOf<Dim2>(4)->TypeName(), "point");
    const std::string listing = Print("property");
    // The last "     3" starts the row of wall 3, so the tail holds just the two rows and no
    // heading.
    EXPECT_EQ(listing.substr(listing.rfind("     3")),
              "     3   circle  0.000   0.000e+00   0.000e+00       Off\n"
              "     4    point  0.000   0.000e+00   0.000e+00       Off\n");
}

TEST_F(PlaneWallCommandTest, WallRefusesBadLines) {
    // Words are numbered from 0 in the messages: "nodes" is 0, its four coordinates are 1 to 4,
    // and "bogus" is 5.
    struct Case {
        const char *words;
        const char *error;
    } cases[] = {
        {"nodes 0 0 1 0 property kn 1", "PROPERTY keyword should be just after WALL"},
        {"id 0 nodes 0 0 1 0", "ID number of zero not allowed"},
        {"nodes 0 0 0 0 1 0", "Zero-length wall segment"},
        {"nodes 0 0 1 0 bogus 1", "Unrecognized parameter 5 (bogus)"},
        {"type box nodes 0 0 1 0", "Unrecognized parameter 1 (box)"},
        {"kn 1e6", "No wall segment, for standard wall"},
    };
    for (const Case &c : cases) {
        const std::string error = Wall(c.words);
        // Only the start of the message is compared, over the length of the expected text; an
        // accepted line gives an empty string and so fails too.
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.words << ": " << error;
        // A new wall that failed is not kept.
        EXPECT_EQ(WallList::Instance().Count(), 0) << c.words;
    }
    // An existing wall keeps its accepted nodes when the command adds a zero-length segment.
    ASSERT_EQ(Wall("id 3 nodes 0 0 1 0"), "");
    // The wall already ends at (1, 0), so the repeated point would make the segment without
    // length.
    EXPECT_EQ(Wall("id 3 nodes 1 0"), "Zero-length wall segment");
    EXPECT_EQ(Line(3).NodeCount(), 2);
}

// Every selected wall reads the same value, of one word or two; after the walls the reading goes on
// after the value.
TEST_F(PlaneWallCommandTest, WallPropertySetsEverySelectedWall) {
    ASSERT_EQ(Wall("nodes 0 0 1 0"), "");
    ASSERT_EQ(Wall("nodes 0 1 1 1"), "");
    // Values of two words and of one alternate, so a wall that left the reading at the wrong word
    // would upset the next keyword.
    EXPECT_EQ(Wall("velocity 1 0 kn 2e6 position 3 4 color 7", true), "");
    for (int32_t id : {1, 2}) {
        EXPECT_EQ(Line(id).velocity, Vector2D(1, 0)) << id;
        EXPECT_EQ(Line(id).kn, 2e6) << id;
        EXPECT_EQ(Line(id).origin, Vector2D(3, 4)) << id;
        EXPECT_EQ(Line(id).color, 7) << id;
    }
    // A leading id limits the change to that wall, and xvelocity leaves the y component alone.
    EXPECT_EQ(Wall("id 2 xvelocity 5 spin 1", true), "");
    EXPECT_EQ(Line(1).velocity, Vector2D(1, 0));
    EXPECT_EQ(Line(2).velocity, Vector2D(5, 0));
    EXPECT_EQ(Line(2).spin, 1);
    // A line wall's position is the origin of the plane for a range.
    EXPECT_EQ(Wall("kn 3e6 range x 1 5", true), "");
    // Both origins are (3, 4) by now, yet x from 1 to 5 selects neither wall: the range tests 0.
    // From -1 to 5 it takes both.
    EXPECT_EQ(Line(1).kn, 2e6);
    EXPECT_EQ(Wall("kn 4e6 range x -1 5", true), "");
    EXPECT_EQ(Line(1).kn, 4e6);
    EXPECT_EQ(Line(2).kn, 4e6);

    // An unknown id is an error here, whereas the plain wall command makes a new wall with it.
    EXPECT_EQ(Wall("id 99 kn 1", true), "Can not find ID 99 Wall");
    EXPECT_EQ(Wall("id 0 kn 1", true), "ID number of zero not allowed");
    EXPECT_EQ(Wall("bogus 1", true), "Unrecognized parameter 0 (bogus)");
    EXPECT_EQ(Wall("kn", true).substr(0, 17), "Missing parameter");
}

} // namespace model2d
