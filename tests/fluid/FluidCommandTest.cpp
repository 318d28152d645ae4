/*
 * Checks the two conditions for the FLUID command to create a model: fluid configured and a model
 * maker set.
 */
#include "fluid/FluidCommand.h"

#include "kernel/commands/ConfigFlags.h"
#include "kernel/core/TVRExcept.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "tests/fluid/FluidFixture.h"

#include <gtest/gtest.h>

namespace {

using FluidCommandTest = FluidFixture;

TEST_F(FluidCommandTest, NeedsTheFluidConfiguration) {
    // Undoes what SetUp configured; the command must then throw before any model is made.
    FluidMode = 0;
    EXPECT_THROW(Run("model 0 4 0 2 0 2 size 4 2 2"), TVRExcept);
    EXPECT_STREQ(LastErrorText(), "CONFIG FLUID command not specified");
    EXPECT_EQ(ModelState::Instance().fluidModel, nullptr);
}

TEST_F(FluidCommandTest, WithoutAModelMakerTheCommandIsNotHandled) {
    // SetUp sets the maker again for the next test, so clearing it here does not spread.
    SetFluidModelMaker(nullptr);
    CommandLine input("fluid reset");
    input.command.Skip();
    EXPECT_FALSE(CmdFluid(input.command, input.console));
    EXPECT_EQ(ModelState::Instance().fluidModel, nullptr);
}

} // namespace
