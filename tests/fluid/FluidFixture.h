#pragma once

#include "fluid/FluidCommand.h"
#include "fluid/FluidModel3D.h"
#include "fluid/FluidModelOf.h"
#include "kernel/commands/ConfigFlags.h"
#include "model/module/ModelServices.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/CommandLine.h"
#include "tests/model/ModelFixture.h"

#include <cstdint>
#include <string>
#include <vector>

using Fluid3D = FluidModelOf<Dim3>;
using Cell3D = FluidCellOf<Dim3>;

// A model with fluid configured, whose FLUID command a test gives.
class FluidFixture : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        FluidMode = 1;
        SetFluidModelMaker(&NewFluidModel3D);
    }
    void TearDown() override {
        ModelFixture::TearDown();
        FluidMode = 0;
    }

    // The FLUID command on the line (without its command word); what it printed.
    static std::string Run(const std::string &line) {
        CommandLine input(("fluid " + line).c_str());
        input.command.Skip();
        CmdFluid(input.command, input.console);
        return input.terminal.output;
    }
    static Fluid3D &Model() { return *dynamic_cast<Fluid3D *>(ModelState::Instance().fluidModel); }
    static Cell3D &CellAt(int32_t i, int32_t j, int32_t k) {
        return Model().cells[Model().CellIndex(i, j, k)];
    }

    // A 4 x 2 x 2 grid over (0, 0, 0) to (4, 2, 2), allocated.
    static Fluid3D &SmallGrid() {
        Run("model 0 4 0 2 0 2 size 4 2 2 property density 1000 viscosity 1e-3");
        Model().AllocateGrid();
        return Model();
    }

    static std::vector<uint8_t> Saved(Fluid3D &fluid) {
        MemoryStream stream;
        fluid.Save(stream);
        return stream.bytes;
    }
};
