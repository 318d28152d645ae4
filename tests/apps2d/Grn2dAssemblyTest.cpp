#include "apps/ProgramAssembly.h"
#include "durv/ranges/RangeElement.h"
#include "gui/ranges/RangeElementGui.h"
#include "kernel/app/Kernel.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

// grn2d's assembly, apart from grn3d's: a process assembles one program, and the registries of both
// in one binary would hold the entries of both.

// The circle, segment and line and their editors in the places of the sphere, cylinder and plane.
TEST(Grn2dAssemblyTest, RangeElementsAndTheirEditorsHaveThePlanesShapes) {
    AssembleGrn2d();
    std::vector<std::int32_t> types;
    for (std::int32_t i = 0; i < RangeElementPrototypeCount(); ++i)
        types.push_back(RangeElementPrototype(i)->TypeId());
    EXPECT_EQ(types, (std::vector<std::int32_t>{2, 3, 1, 11, 4, 6, 8, 10, 12, 100, 101, 102, 103, 104}));
    std::vector<std::int32_t> editors;
    for (const RangeElementGui *editor : RangeElementGuiList())
        editors.push_back(editor->TypeId());
    EXPECT_EQ(editors, (std::vector<std::int32_t>{1, 2, 3, 4, 6, 8, 10, 11, 12, 100, 101, 102, 103, 104}));
}

TEST(Grn2dAssemblyTest, Identity) {
    Kernel &application = AssembleGrn2d();
    char *arguments[1] = {nullptr};
    application.Initialise(1, arguments);
    EXPECT_EQ(Dimension(), 2);
    EXPECT_EQ(SaveFileMagic(), 0x04526DCAu);
    EXPECT_STREQ(ProgramKey(), "GRN2D310");
    EXPECT_STREQ(ProgramTitle(), "Granulon in Two Dimensions");
    EXPECT_STREQ(ProgramPrompt(), "Grn2D>");
    EXPECT_STREQ(ProgramStem(), "grn2d");
    EXPECT_STREQ(application.UserExeName(), "GRN2DUSER.EXE");
    EXPECT_NO_THROW(application.CheckUserExeName(String("/opt/x/grn2duser.exe")));
    EXPECT_THROW(application.CheckUserExeName(String("/opt/x/grn3duser.exe")), TVRExcept);
}
