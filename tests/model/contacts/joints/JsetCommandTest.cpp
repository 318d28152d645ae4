#include "model/contacts/joints/JsetCommand.h"

#include "kernel/console/Terminal.h"
#include "kernel/core/TVRExcept.h"
#include "model/contacts/Contact.h"
#include "tests/model/CommandLine.h"
#include "tests/model/ModelFixture.h"

#include <gtest/gtest.h>

namespace {

class JsetCommandTest : public ModelFixture {};

} // namespace

// Discs of a tiny mean radius would need about 1e12 of them to cover half the plane: ESC stops them.
TEST_F(JsetCommandTest, EscStopsTheDiscs) {
    Ball *below = LoneBall(Vector3D(0, 0, -0.5), 0.5, 1);
    Contact::Link(*below, *LoneBall(Vector3D(0, 0, 0.5), 0.5, 2))->Announce();
    CommandLine line("jset id 2 radius 1e-6 area_ratio 0.5");
    line.terminal.keys.push_back(Terminal::EscKey);
    line.command.Skip();
    EXPECT_THROW(JsetCommand(line.command, line.console, nullptr), ESCInterrupt);
}
