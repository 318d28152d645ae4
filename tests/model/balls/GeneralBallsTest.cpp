/*
 * Runs BALL command lines against two small general-ball types and checks the objects,
 * notifications, errors and saved bytes that result. Prototypes of both types are registered once;
 * a command or a restore finds the matching prototype, by name or by type id, and has it create
 * the real object in GeneralBallList. Run feeds the words after "ball type" to CmdBallCreate,
 * Error does the same and returns the error text, and Cube looks an object up again by id. Ids and
 * counts build up within a test, so the order of its lines matters.
 */
#include "model/balls/GeneralBalls.h"

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/CommandLine.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/balls/TestCube.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A second type, without a box of its own.
class TestRod : public GeneralBall {
public:
    TestRod(int32_t id, bool registered) : GeneralBall(id, registered) {}
    int32_t TypeId() override { return 7002; }
    // The prototype makes the real objects, which pass false so that they do not register as
    // prototypes themselves.
    GeneralBall *Create(int32_t id) override { return new TestRod(id, false); }
    const char *TypeName() const override { return "rod"; }
};

class CountingListener : public Listener {
public:
    void OnNotify(Notifier &, int32_t, int32_t, void *) override { ++count; }
    int count = 0;
};

class GeneralBallsTest : public ModelFixture {
protected:
    // Function-local statics are built on the first call only, so each type is registered once
    // although every test's SetUp comes here. They must outlive the tests, since later commands
    // still create objects through them.
    static void RegisterTypes() {
        static TestCube cube(0, true);
        static TestRod rod(0, true);
    }
    void SetUp() override {
        ModelFixture::SetUp();
        RegisterTypes();
    }
    // The BALL command's line after "ball type".
    static void Run(const char *words) {
        CommandLine line(words);
        CmdBallCreate(line.command);
    }
    // Gives an empty string when the line is accepted, so a bad line that passes shows up as a
    // mismatch with the expected text.
    static std::string Error(const char *words) {
        try {
            Run(words);
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "";
    }
    // The cast is unchecked, so the id must belong to a cube and not to a rod. A missing id
    // throws, which fails the test with the id named instead of dereferencing null.
    static TestCube &Cube(int32_t id) {
        for (GeneralBall *b = GeneralBallList::Instance().First(); b != nullptr; b = GeneralBallList::Next(b))
            if (b->id == id)
                return static_cast<TestCube &>(*b);
        throw std::runtime_error("no cube " + std::to_string(id));
    }
};

} // namespace

TEST_F(GeneralBallsTest, IdsCreateAndSelectObjects) {
    CountingListener moved;
    CountingListener changed;
    SubscribeGeneralBallsMoved(moved, 0);
    SubscribeGeneralBallsChanged(changed, 0);
    // "cu" is enough to name the cube type. Neither line gives an id, so the objects get 1 and 2.
    Run("cu x 1 density 2");
    Run("cube side 3");
    GeneralBallList &list = GeneralBallList::Instance();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.highestId, 2u);
    EXPECT_EQ(Cube(1).Position(), Vector3D(1, 0, 0));
    EXPECT_EQ(Cube(1).density, 2.0);
    EXPECT_EQ(Cube(1).Kind(), GeneralBallKind);
    EXPECT_EQ(Cube(2).side, 3.0);
    // Two objects found or made and one moved by "x"; three keywords.
    EXPECT_EQ(moved.count, 3);
    EXPECT_EQ(changed.count, 3);
    // "id" after the keywords still selects, and its value is read first.
    Run("cube z 5 position 1 2 3 y 7 id 1");
    EXPECT_EQ(list.Count(), 2);
    // The keywords apply in order: "position" replaces the z of 5 with 3, then "y" changes 2 to 7.
    // The count of 2 below shows that AfterCommand runs once per line, not per keyword.
    EXPECT_EQ(Cube(1).Position(), Vector3D(1, 7, 3));
    EXPECT_EQ(Cube(1).commands, 2);
    Run("cube id 9 x -1");
    EXPECT_EQ(list.highestId, 9u);
    // The next id follows the largest one used, 9, and does not fill the gap between 2 and 9.
    Run("cube");
    EXPECT_EQ(Cube(10).side, 1.0);
}

TEST_F(GeneralBallsTest, BadLines) {
    // The cases share this cube: the rod line needs id 4 to be taken, and the later cube lines
    // select it.
    Run("cube id 4");
    const struct {
        const char *words;
        const char *error;
    } cases[] = {{"box", "Unrecognized parameter 0 (box)"},
                 {"cube id 0", "ID number of zero not allowed"},
                 {"rod id 4", "This ID number are used by other General Walls"},
                 {"cube id 4 colour 3", "Unrecognized parameter 3 (colour)"},
                 {"rod id 5 side 2", "Unrecognized parameter 3 (side)"},
                 {"cube id 4 x", "Missing parameter 4"}};
    for (const auto &c : cases)
        EXPECT_EQ(Error(c.words), c.error) << c.words;
    // The object made before the bad keyword stays.
    EXPECT_EQ(GeneralBallList::Instance().Count(), 2);
}

TEST_F(GeneralBallsTest, ExtentOfTheBallsThatGiveOne) {
    Vector3D low;
    Vector3D high;
    GeneralBallsExtent<Dim3>(low, high);
    EXPECT_EQ(low, Vector3D(1e20, 1e20, 1e20));
    Run("cube x 1 side 2");
    Run("cube x -3 y 4 side 1");
    // The rod gives no extent, so its x of 100 must not widen the box.
    Run("rod x 100");
    GeneralBallsExtent<Dim3>(low, high);
    // The first cube spans 0 to 2 in x and the second -3.5 to -2.5, with y from 3.5 to 4.5. The
    // low y and z come from the first cube.
    EXPECT_EQ(low, Vector3D(-3.5, -1, -1));
    EXPECT_EQ(high, Vector3D(2, 4.5, 1));
}

TEST_F(GeneralBallsTest, SavedObjectsComeBackByTheirTypeId) {
    Run("cube id 3 x 2 side 4 density 5");
    Run("rod id 6");
    File stream;
    stream.Open(String("general"), File::ModeTemporary);
    GeneralBallList &list = GeneralBallList::Instance();
    list.Save(stream);
    list.Reset();
    stream.Seek(0);
    list.Restore(stream);
    List::FreeIndexTables();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(Cube(3).side, 4.0);
    EXPECT_EQ(Cube(3).Position(), Vector3D(2, 0, 0));
    EXPECT_EQ(Cube(3).density, 5.0);
    EXPECT_EQ(list.First()->TypeId(), TestCube::CubeTypeId);
    // A type id that no prototype has stops the read.
    stream.Seek(4);
    stream.WriteI32(9999);
    stream.Seek(0);
    EXPECT_THROW(list.Restore(stream), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "Unknown object type 9999 in General Ball List");
}

// The ball list's section keeps the general balls in one record after the balls' own (type id 155):
// they come back with the largest id, and the balls keep their numbers for the re-link. A section
// without general balls has no such record, as files written before it.
TEST_F(GeneralBallsTest, TheBallListSectionKeepsTheGeneralBalls) {
    LoneBall(Vector3D(0, 0, 0), 1.0, 5);
    // Numbers the list objects before saving and returns the section's bytes, so that two states
    // of the model can be compared byte by byte.
    const auto section = [] {
        MemoryStream stream;
        List::NumberAll();
        BallList::Instance().SaveSection(stream);
        return stream.bytes;
    };
    const std::vector<uint8_t> plain = section();
    Run("cube id 3 x 2 side 4 density 5");
    Run("rod id 6");
    // Set above the largest id in use, 6, so the value read back can only come from the record and
    // not from the objects.
    GeneralBallList::Instance().highestId = 8;
    const std::vector<uint8_t> both = section();
    ASSERT_GT(both.size(), plain.size() + 8);
    // Copies the bytes instead of casting the address, as an offset into the section need not be
    // aligned for an int32_t.
    const auto i32At = [&](std::size_t at) {
        int32_t value = 0;
        std::memcpy(&value, &both[at], 4);
        return value;
    };
    EXPECT_EQ(i32At(8), 2); // one ball and the general balls' record
    // Apart from the record count at byte 8, the balls' part is unchanged, so the general balls'
    // record starts exactly where the plain section ends.
    EXPECT_TRUE(std::equal(plain.begin() + 12, plain.end(), both.begin() + 12));
    EXPECT_EQ(i32At(plain.size()), GeneralBallKind);
    Clear();
    ASSERT_EQ(GeneralBallList::Instance().Count(), 0);
    MemoryStream stream;
    stream.Load(both);
    BallList::Instance().RestoreSection(stream);
    EXPECT_TRUE(stream.AtEnd());
    ASSERT_EQ(BallList::Instance().Count(), 1);
    EXPECT_EQ(BallList::Instance().First()->id, 5);
    // Looked up by number before the index tables are freed.
    EXPECT_EQ(BallList::Instance().At(1), BallList::Instance().First());
    List::FreeIndexTables();
    GeneralBallList &list = GeneralBallList::Instance();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.highestId, 8u);
    EXPECT_EQ(Cube(3).side, 4.0);
    EXPECT_EQ(Cube(3).density, 5.0);
    EXPECT_EQ(GeneralBallList::Next(list.First())->TypeId(), 7002);
}
