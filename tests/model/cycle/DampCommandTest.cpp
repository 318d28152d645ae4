/*
 * Checks that the damping commands still change the model when notices are switched off, and that
 * only a warning is then printed. Four lines run in sequence against one ball, one contact and the
 * shared ModelState, so the final values show what each line touched and what later lines left
 * alone.
 */
#include "model/cycle/DampCommandOf.h"

#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactServices.h"
#include "model/cycle/ModelState.h"
#include "tests/model/CommandLine.h"
#include "tests/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DampCommandTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        ball = LoneBall(Vector3D(0, 0, 0), 1.0, 1);
        contact = Contact::Link(*ball, *LoneBall(Vector3D(1.9, 0, 0), 1.0, 2));
        contact->Announce();
    }

    // Runs the handler on the words after the line's first one with notices off; answers the output.
    template <class Handler> static std::string Quietly(const char *line, Handler handler) {
        CommandLine text(line);
        text.console.SetNotices(false);
        // The handlers expect the words after the command's own name, so the first word is
        // dropped.
        text.command.Skip();
        handler(text.command, text.console);
        // Flushed before the output is copied, so that text still held by the console is not
        // missed.
        text.console.flush();
        return text.terminal.output;
    }

    Ball *ball = nullptr;
    Contact *contact = nullptr;
};

} // namespace

// With notices off every form changes what it changes and says nothing on the notice line; the
// warning line is not a notice.
TEST_F(DampCommandTest, NoNoticeWhileNoticesAreOff) {
    // These wrappers give both commands the two-argument form that Quietly calls.
    const auto damp = [](Command &command, Console &console) {
        DampCommandOf<Dim3>(command, console, nullptr);
    };
    const auto set = [](Command &command, Console &console) {
        SetDampDefaults(command, console, ModelState::Instance());
    };
    std::string output = Quietly("damp local 0.5", damp);
    output += Quietly("damp viscous normal -1 shear 0.2 notension on mode 1", damp);
    output += Quietly("damp default local 0.4 viscous notension", damp);
    output += Quietly("damp viscous dt_sfac 0.5 mode 0", set);
    EXPECT_EQ(output, "+++ OFF : default\n");
    const ModelState &state = ModelState::Instance();
    // The default line sets 0.4 here without touching the existing ball, which keeps the 0.5 from
    // the first line.
    EXPECT_EQ(state.localDamping, 0.4);
    EXPECT_EQ(state.viscousNormal, 0.0);
    EXPECT_EQ(state.viscousShear, 0.2);
    EXPECT_EQ(state.viscousNoTension, 0);
    EXPECT_EQ(state.viscousMode, 0);
    EXPECT_EQ(state.viscousTimestepFactor, 1.0);
    EXPECT_EQ(ball->Damping(), 0.5);
    EXPECT_EQ(contact->ShearDampingRatio(), 0.2);
    EXPECT_EQ(contact->NormalNoTension(), 1);
    // The last line's mode 0 goes to the defaults alone; the contact keeps mode 1 from the second
    // line.
    EXPECT_EQ(contact->DampingMode(), 1);
}
