/*
 * Drives the measure command with text lines and checks its effect on the global list of spheres:
 * which ids are handed out, what the keywords set, how errors surface and what a listener hears.
 * Each line goes through Measure, and the results are read back through MeasureList and
 * FindMeasure.
 */
#include "model/measures/MeasureCommand.h"

#include "kernel/core/Notifier.h"
#include "kernel/core/TVRExcept.h"
#include "model/measures/MeasureList.h"
#include "model/measures/MeasureSphere.h"
#include "tests/model/CommandLine.h"
#include "tests/model/ModelFixture.h"

namespace {

class Counter : public Listener {
public:
    void OnNotify(Notifier &, std::int32_t, std::int32_t, void *) override { ++fired; }
    int fired = 0;
};

class MeasureCommandTest : public ModelFixture {
protected:
    // Runs "measure <words>".
    static void Measure(const std::string &words) {
        CommandLine line(("measure " + words).c_str());
        // Steps past the word "measure", so that the command starts at its first keyword.
        line.command.Skip();
        MeasureCommand(line.command);
    }
};

TEST_F(MeasureCommandTest, IdsAndTheLargestId) {
    Measure("radius 1");
    Measure("id 7 x 1");
    Measure("y 2"); // the next id after the largest
    Measure("id 3 z 4");
    Measure("z 5 id 7 radius 3"); // "id" anywhere on the line
    std::vector<std::int32_t> ids;
    for (MeasureSphere *s = MeasureList::Instance().First(); s != nullptr; s = MeasureList::Next(s))
        ids.push_back(s->id);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 7, 8, 3}));
    EXPECT_EQ(MeasureList::Instance().highestId, 8) << "a smaller id leaves the largest";
    const MeasureSphere *seven = FindMeasure(7);
    EXPECT_EQ(seven->position, Vector3D(1, 0, 5));
    EXPECT_EQ(seven->radius, 3.0);
    EXPECT_THROW(Measure("id 0 radius 1"), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "ID number of zero not allowed");
    // The refused line adds no sphere: the count is still that of ids 1, 7, 8 and 3.
    EXPECT_EQ(MeasureList::Instance().Count(), 4);
}

TEST_F(MeasureCommandTest, KeywordsInvalidateFirstAndNotifyEach) {
    Measure("id 1 radius 2");
    MeasureSphere &sphere = *FindMeasure(1);
    sphere.ComputePorosity();
    // A value must be cached at this point, or the NoStamp check below would prove nothing.
    ASSERT_EQ(sphere.porosityStamp, 0);
    Counter counter;
    SubscribeMeasures(counter, 0);
    // "r" is "radius" and "p" is "position": the first keyword of the table that a word begins.
    Measure("i 1 p 1 2 3 Y 9 r 4 x 0.5");
    EXPECT_EQ(sphere.porosityStamp, MeasureSphere::NoStamp);
    EXPECT_EQ(counter.fired, 5) << "one for each keyword, \"id\" included";
    // Keywords act from left to right: p gives (1, 2, 3), then Y replaces y with 9 and x replaces
    // x with 0.5.
    EXPECT_EQ(sphere.position, Vector3D(0.5, 9, 3));
    EXPECT_EQ(sphere.radius, 4.0);
    EXPECT_THROW(Measure("id 1 w 3"), UnrecognizedExcept);
}

} // namespace
