#include "model2d/module/FixFreeCommand.h"

#include "durv/ranges/Range.h"
#include "kernel/core/TVRExcept.h"
#include "model2d/ranges/RangeElements2D.h"
#include "tests/model/CommandLine.h"
#include "tests/model2d/PlaneFixture.h"

#include <string>

namespace model2d {

namespace {

// Three disks apart on the x axis, at x = 0, 5 and 10.
class PlaneFixFreeTest : public PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        RegisterRangeElements2D();
        for (int32_t id = 1; id <= 3; ++id)
            new Ball(Vector2D(5.0 * (id - 1), 0), 1.0, id, 0, 0, 1000);
    }

    // Runs "fix" or "free" as the module does: the range first, then the directions. The error text, or
    // empty.
    static std::string Run(const char *line, uint8_t value) {
        CommandLine fix(line);
        fix.command.Skip();
        try {
            Range range;
            range.Parse(fix.command);
            FixFreeCommand(fix.command, &range, value);
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "";
    }

    // The fixities of each disk in list order as "xy s" flags, e.g. "10 1 00 0".
    static std::string Fixities() {
        std::string out;
        for (const Ball *disk : Disks()) {
            if (!out.empty())
                out += ' ';
            out += std::to_string(disk->velocityFixed[0]) + std::to_string(disk->velocityFixed[1]) + ' ' +
                   std::to_string(disk->spinFixed);
        }
        return out;
    }
};

} // namespace

TEST_F(PlaneFixFreeTest, DirectionsOfTheDisksInTheRange) {
    EXPECT_EQ(Run("fix x spin", 1), "");
    EXPECT_EQ(Fixities(), "10 1 10 1 10 1");
    EXPECT_EQ(Run("fix y range x 4 6", 1), "");
    EXPECT_EQ(Fixities(), "10 1 11 1 10 1");
    EXPECT_EQ(Run("free x spin range x 4 11", 0), "");
    EXPECT_EQ(Fixities(), "10 1 01 0 00 0");
}

// The plane has no z or axis spins: the word is refused where it stands, after the directions before
// it took effect.
TEST_F(PlaneFixFreeTest, SpaceDirectionsAreRefused) {
    EXPECT_EQ(Run("fix y z", 1), "Unrecognized parameter 2 (z)");
    EXPECT_EQ(Fixities(), "01 0 01 0 01 0");
    EXPECT_EQ(Run("fix xspin", 1), "Unrecognized parameter 1 (xspin)");
}

} // namespace model2d
