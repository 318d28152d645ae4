/*
 * Takes the plane's range shapes (circle, segment and line) through parsing, testing points,
 * listing, saving and sending. Most tests start from a string that Parse turns into elements of a
 * Range; Verdicts, Listing and Saved then reduce the result to text or bytes that can be compared.
 * The registry of elements outlives a single test, so the check of its order allows for elements
 * that other tests added.
 */
#include "model2d/ranges/RangeElements2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "durv/ranges/Range.h"
#include "kernel/core/List.h"
#include "kernel/file/RangeFields.h"
#include "tests/durv/DurvTestSupport.h"

namespace {

// A range answers for objects only.
class FakeObject : public ListNode {
public:
    std::int32_t KindId() override { return 100; }
};

class RangeElements2DTest : public ::testing::Test {
protected:
    // Runs again before each test, since googletest makes a new fixture object every time, while
    // the registered prototypes stay. A repeated call must not append the shapes again, or the
    // order test would find ids below 100 after the first nine.
    RangeElements2DTest() { RegisterRangeElements2D(); }

    // Parses "cmd range <words>" into the range; the error text, or empty.
    static std::string Parse(Range &range, const std::string &words) {
        // The numbers in the error texts count from cmd as 0: range is 1 and the first of the
        // given words is 2. In "circle center 1" the lone coordinate is therefore parameter 4 and
        // the missing one 5.
        Command &command = TestProgram::Get().Line(("cmd range " + words).c_str());
        try {
            range.Parse(command);
        } catch (const TVRExcept &) {
            return ErrorText();
        }
        return "";
    }
    // The verdicts of the range at the points of the plane.
    static std::string Verdicts(const std::string &words, const std::vector<Vector2D> &points) {
        Range range;
        const std::string error = Parse(range, words);
        if (!error.empty())
            return error;
        FakeObject object;
        std::string out;
        // Each point gets a z of 7. A circle that measured z as well would turn away (1, 0), which
        // the unit circle about (0, 0) has to accept.
        for (const Vector2D &p : points)
            out += range.Contains(Vector3D(p.x, p.y, 7.0), &object) ? '1' : '0';
        return out;
    }
    static std::string Listing(const std::string &words) {
        Range range;
        EXPECT_EQ(Parse(range, words), "");
        std::ostringstream out;
        range.Print(out);
        return out.str();
    }
    static std::vector<std::uint8_t> Saved(const RangeElement &element) {
        MemoryStream stream;
        FileFieldWriter writer(stream);
        element.Write(writer);
        return stream.bytes;
    }
    static std::vector<std::uint8_t> Saved(const Range &range) {
        MemoryStream stream;
        range.Save(stream);
        return stream.bytes;
    }
};

} // namespace

TEST_F(RangeElements2DTest, TheShapesTakeThePlacesOfSpaceShapesInTheRegistrationOrder) {
    std::vector<std::string> names;
    std::vector<std::int32_t> types;
    for (std::int32_t i = 0; i < RangeElementPrototypeCount(); ++i) {
        names.emplace_back(RangeElementPrototype(i)->Name());
        types.push_back(RangeElementPrototype(i)->TypeId());
    }
    // The model's elements, when another test of this binary registered them, follow.
    ASSERT_GE(types.size(), 9u);
    EXPECT_EQ(std::vector<std::int32_t>(types.begin(), types.begin() + 9),
              (std::vector<std::int32_t>{2, 3, 1, 11, 4, 6, 8, 10, 12}));
    EXPECT_TRUE(std::all_of(types.begin() + 9, types.end(), [](std::int32_t type) { return type >= 100; }));
    EXPECT_EQ(names[5] + names[6] + names[7], "CircleSegmentLine");
    // New elements are zero but the line: above, of the line through (0, 0) with the normal (0, 1).
    const auto line = NewRangeElement(10);
    const auto &plane = static_cast<const RangePlane2D &>(*line).plane;
    EXPECT_EQ(static_cast<const RangePlane2D &>(*line).mode, 1);
    EXPECT_EQ(plane.Normal(), Vector2D(0, 1));
    EXPECT_FALSE(plane.NormalGiven());
    EXPECT_EQ(static_cast<const RangeCircle &>(*NewRangeElement(6)).radius, 0.0);
}

TEST_F(RangeElements2DTest, ContainsTable) {
    struct Case {
        const char *words;
        std::vector<Vector2D> points;
        const char *verdicts;
    };
    // Borders count as inside: (1, 0) lies exactly on the unit circle, and a point on the line is
    // both above and below it. A segment has square ends, so (-0.1, 0) fails although it is only
    // 0.1 from end1, within the distance of 0.5. In the segment without length, (1.3, 1.4) is 0.5
    // from the end and (1.4, 1.4) about 0.57.
    const Case cases[] = {
        {"circle center 0 0 radius 1", {{1, 0}, {1, 0.001}}, "10"},
        {"seg end1 0 0 end2 2 0 distance 0.5", {{1, 0.5}, {0, 0.4}, {-0.1, 0}, {2.1, 0}, {1, 0.51}}, "11000"},
        // A segment of no length is a circle about its end.
        {"segment end1 1 1 end2 1 1 distance 0.5", {{1.3, 1.4}, {1.4, 1.4}}, "10"},
        {"line origin 0 0 normal 0 1 above", {{5, 0}, {5, 2}, {5, -0.01}}, "110"},
        {"line origin 0 0 normal 0 1 below", {{5, 0}, {5, 2}, {5, -0.01}}, "101"},
        {"line origin 0 0 normal 0 1 distance 1", {{5, 1}, {5, -1}, {0, 1.01}}, "110"},
        {"line dip 90", {{0, 5}, {0.1, -5}, {-0.1, 5}}, "110"},
        {"line origin 0 1 normal 0 2 above not", {{0, 1.5}, {0, 0.5}}, "01"},
        // Line words without a side keep the one it has, and a modifier may follow.
        {"line dip 90 not", {{1, 0}, {-1, 0}}, "01"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Verdicts(c.words, c.points), c.verdicts) << c.words;
}

TEST_F(RangeElements2DTest, MissingAndBadNumbersAreParameterErrorsAndStrangeWordsEndTheRange) {
    Range range;
    EXPECT_EQ(Parse(range, "circle center 1"), "Missing parameter 5");
    EXPECT_EQ(Parse(range, "segment end1 0 0 distance x"), "Bad conversion parameter 7 (x)");
    EXPECT_EQ(Parse(range, "line dip"), "Missing parameter 4");
    EXPECT_EQ(Parse(range, "circle radius 2 sphere"), "Unrecognized parameter 5 (sphere)");
}

TEST_F(RangeElements2DTest, ListingsShowTheDipOfAHorizontalLineAsZero) {
    EXPECT_EQ(Listing("circle center 1 2 radius 3 not"),
              "  Not Circle \n    Center = (1,2)\n    Radius = 3\n");
    EXPECT_EQ(Listing("segment end1 0 0 end2 2 0 distance 0.5"),
              "  Segment \n    End1 = (0,0)\n    End2 = (2,0)\n    Distance = 0.5\n");
    EXPECT_EQ(Listing("line origin 0 0 normal 0 1 above"),
              "  Line \n    Origin: (0,0)\n    Normal: (0,1)\n       Dip: 0\n    Above\n");
    // The normal follows from the dip as (sin dip, cos dip), here (0.5, 0.866025) for 30 degrees;
    // the origin was not given and stays at (0, 0).
    EXPECT_EQ(Listing("line dip 30 distance 2"),
              "  Line \n    Origin: (0,0)\n    Normal: (0.5,0.866025)\n       Dip: 30\n    Distance = 2\n");
}

TEST_F(RangeElements2DTest, SaveAndTransferReproduceEachElementByteForByte) {
    Range range;
    ASSERT_EQ(Parse(range, "circle center 1 2 radius 3 any segment end1 0 1 end2 2 3 distance 0.5 not "
                           "line origin 1 2 normal 3 4 distance 0.25"),
              "");
    // After the two flag bytes: 24, 40 and 65 bytes.
    const std::size_t sizes[] = {26, 42, 67};
    for (std::int32_t i = 0; i < 3; ++i) {
        const RangeElement &element = *range.ElementAt(i);
        const std::vector<std::uint8_t> bytes = Saved(element);
        EXPECT_EQ(bytes.size(), sizes[i]) << element.Name();
        MemoryStream stream;
        stream.Load(bytes);
        FileFieldReader reader(stream);
        const auto copy = NewRangeElement(element.TypeId());
        copy->Read(reader);
        EXPECT_TRUE(stream.AtEnd());
        EXPECT_EQ(Saved(*copy), bytes) << element.Name();
    }
    // The line's record: origin, normal, dip, offset, the normal-given byte, padding, distance, mode.
    const std::vector<std::uint8_t> line = Saved(*range.ElementAt(2));
    EXPECT_EQ(line[2 + 48], 1);
    // The padding has to be written as zeros; left-over memory in it would make two saves of equal
    // lines differ.
    EXPECT_EQ(std::vector<std::uint8_t>(line.begin() + 51, line.begin() + 58),
              std::vector<std::uint8_t>(7, 0));
    EXPECT_EQ(line.back(), 3);

    // Send names just the receiver 1, so the channel that catches the packets must exist before
    // it. The packets are examined before Receive, which uses them up.
    LoopbackChannel channel;
    range.Send(1);
    // The line's 56 bytes travel as one packet.
    bool wholeRecord = false;
    for (const LoopbackChannel::Packet &packet : channel.Packets(1))
        wholeRecord = wholeRecord || packet.data.size() == 56;
    EXPECT_TRUE(wholeRecord);
    Range received;
    received.Receive(1);
    EXPECT_EQ(channel.Pending(1), 0u);
    EXPECT_EQ(Saved(received), Saved(range));
}
