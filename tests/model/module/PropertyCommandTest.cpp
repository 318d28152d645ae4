/*
 * Runs property lines against a small chain of balls and contacts and compares the stored values
 * and the printed report. Each line goes through the terminal into a Command, loses its command
 * word and is passed straight to PropertyCommand, without a ModelModule in between. An error comes
 * back as text, so a test can look at both the message and what was applied before it. The objects
 * are built afresh for each test but not for each line, so the later lines of a test start from
 * the values the earlier ones left.
 */
#include "model/module/PropertyCommand.h"

#include "durv/ranges/RangeElement.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/module/ModelModule.h"
#include "tests/kernel/RecordingTerminal.h"
#include "tests/lawbase/RecordModel.h"
#include "tests/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Three balls on the z axis at z = 0, 1 and 2; the contacts 1-2 (a model with "alpha" and "beta")
// and 2-3 (a model with "beta" alone, at another index).
class PropertyCommandTest : public ModelFixture {
protected:
    // The tests compare the whole of the terminal's output, so pagination and echo are switched
    // off to keep other text out of it.
    PropertyCommandTest() : console(&terminal), input(&console), command(&input) {
        console.SetPagination(false);
        input.SetEcho(false);
    }

    void SetUp() override {
        // Contacts refer to their balls, so they are cleared before the base fixture does its
        // work, here and in TearDown.
        ContactList::Instance().Reset();
        ModelFixture::SetUp();
        RegisterGenericRangeElements();
        for (uint32_t i = 0; i < 3; ++i) {
            // With radius 0.25 and a spacing of 1 there is a gap of 0.5 between neighbours. The
            // balls do not touch, and the two contacts come from Link alone.
            balls[i] = LoneBall(Vector3D(0, 0, i), 0.25, i + 1);
            balls[i]->kn = 10.0;
        }
        lower = Link(*balls[0], *balls[1], twoNames);
        upper = Link(*balls[1], *balls[2], oneName);
    }
    void TearDown() override {
        ContactList::Instance().Reset();
        ModelFixture::TearDown();
    }

    // The contact point is set to the midpoint, z = 0.5 for the lower contact and 1.5 for the
    // upper, and gradients are evaluated there. Each contact gets its own clone of the prototype,
    // so a value set in one model does not show in another.
    static Contact *Link(Ball &a, Ball &b, const RecordModel &prototype) {
        Contact *contact = Contact::Link(a, b);
        contact->Announce();
        contact->Point() = (a.Position() + b.Position()) * 0.5;
        contact->AttachUserModel(prototype.Clone(nullptr));
        return contact;
    }

    // Runs the line after its command word; the error text it raised, empty when none.
    std::string Property(const char *line) {
        terminal.lines.emplace_back(line);
        EXPECT_FALSE(command.ReadLine(String("P>")));
        // The command word is dropped unread, which is why "property", "initialize" and "change"
        // can stand in front of the same syntax.
        command.Skip();
        // Cleared after reading, so the prompt is not part of the compared text. On an error the
        // output stays, and shows what was printed before the fault.
        terminal.output.clear();
        try {
            PropertyCommand(command, console, SpaceModel());
        } catch (const TVRExcept &) {
            return LastErrorText();
        }
        return "";
    }

    double Value(const Contact &contact, int index) const {
        return contact.GetUserModel()->ReturnProp(index);
    }

    RecordModel twoNames{9501, true, {"alpha", "beta", nullptr}};
    RecordModel oneName{9502, true, {"beta", nullptr}};
    RecordingTerminal terminal;
    Console console;
    InputStack input;
    Command command;
    Ball *balls[3] = {};
    Contact *lower = nullptr;
    Contact *upper = nullptr;
};

} // namespace

TEST_F(PropertyCommandTest, GradientsMultipliersAndAddendsOverTheBalls) {
    // The rows accumulate. Density starts as 1000 + 100z and is then doubled; kn goes from 10 to
    // 15, and the range takes in only the ball at z = 1, which becomes 7. The last row adds -1 +
    // 2z: 15 - 1 = 14, 7 - 1 + 2 = 8 and 15 - 1 + 4 = 18.
    const struct {
        const char *line;
        double Ball::*field;
        double expected[3];
    } cases[] = {
        {"property density 1000 gradient 0 0 100", &Ball::density, {1000, 1100, 1200}},
        {"initialize density multiply 2", &Ball::density, {2000, 2200, 2400}},
        {"change kn add 5", &Ball::kn, {15, 15, 15}},
        {"property kn 7 range z 0.5 1.5", &Ball::kn, {15, 7, 15}},
        {"property kn add -1 gradient 0 0 2", &Ball::kn, {14, 8, 18}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Property(c.line), "") << c.line;
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(balls[i]->*c.field, c.expected[i]) << c.line << ", ball " << i + 1;
    }
    // Property() clears the output for each line, so this is the report of the last row only.
    EXPECT_EQ(terminal.output, "--- kn modified in 3 balls\n\n\n\n");
}

TEST_F(PropertyCommandTest, OneLineMixesBallContactAndModelGroups) {
    EXPECT_EQ(Property("property alpha 3 kn 2 n_bond 4 beta 1 gradient 0 0 10 density 9"), "");
    EXPECT_EQ(terminal.output, "--- alpha accepted by 1 user-defined contact models\n\n"
                               "--- kn modified in 3 balls\n\n"
                               "--- n_bond modified in 2 contacts\n\n"
                               "--- beta accepted by 2 user-defined contact models\n\n"
                               "--- density modified in 3 balls\n\n\n\n");
    EXPECT_EQ(Value(*lower, 0), 3.0);
    // "beta" is the second property of one model and the first of the other; the value is taken at
    // each contact point.
    EXPECT_EQ(Value(*lower, 1), 6.0);
    EXPECT_EQ(Value(*upper, 0), 16.0);
    // The upper model has no second property. Had "beta" been written at the index it has in the
    // lower model, this would not be 0.
    EXPECT_EQ(Value(*upper, 1), 0.0);
    EXPECT_EQ(balls[2]->kn, 2.0);
    // The gradient belongs to "beta" alone; carried over to density, it would give this ball at z
    // = 2 a value of 29.
    EXPECT_EQ(balls[2]->density, 9.0);
}

TEST_F(PropertyCommandTest, BadLinesKeepWhatWasAppliedBeforeTheFault) {
    // Parameters are numbered by word with the command word as 0, so a bare "property" lacks
    // parameter 1.
    EXPECT_EQ(Property("property"), "Missing parameter 1");
    EXPECT_EQ(terminal.output, "\n");
    EXPECT_EQ(Property("property density"), "Missing parameter 2");
    // A mode word after the value is no modifier: the next pass finds no handler for it.
    EXPECT_EQ(Property("property density 5 multiply 2"), "Unrecognized parameter 3 (multiply)");
    EXPECT_EQ(balls[0]->density, 5.0);
    EXPECT_EQ(Property("property kn 4 gradient 1 2"), "Missing parameter 6");
    // The modifier is read to its end before a ball is touched, so an incomplete gradient leaves
    // kn at its starting 10.
    EXPECT_EQ(balls[0]->kn, 10.0);
    EXPECT_EQ(Property("property beta x"), "Bad conversion parameter 2 (x)");
}
