/*
 * Checks the complete registry of the 3D program against the expected tables, and then that
 * intrinsics meant for two dimensions refuse to run. The first test walks the registry with a
 * running index, so its list of groups has to follow the registration order. The second goes
 * through the call path instead, finding each intrinsic by name and comparing the error text.
 */
#include "tests/model/IntrinsicCall.h"
#include "tests/model/intrinsics/IntrinsicTables.h"

#include <vector>

using namespace intrinsictables;

namespace {

class ModelIntrinsicTableTest : public IntrinsicFixture {};

} // namespace

TEST_F(ModelIntrinsicTableTest, GroupsRegisterInTableOrder) {
    const Group groups[] = {
        {GeneralTable, int32_t(std::size(GeneralTable)), "GRN General DURV Intrinsic"},
        {BallTable, int32_t(std::size(BallTable)), "GRN Ball DURV Intrinsic"},
        {ContactTable, int32_t(std::size(ContactTable)), "GRN Contact DURV Intrinsic"},
        {BondTable, int32_t(std::size(BondTable)), "GRN Bond DURV Intrinsic"},
        {MeasureTable, int32_t(std::size(MeasureTable)), "GRN Measure DURV Intrinsic"},
        {ClumpTable, int32_t(std::size(ClumpTable)), "GRN Clump DURV Intrinsic"},
        {WallTable, int32_t(std::size(WallTable)), "GRN Wall DURV Intrinsic"},
        {WallsegTable, int32_t(std::size(WallsegTable)), "GRN Wallseg DURV Intrinsic"},
        {WallfaceTable, int32_t(std::size(WallfaceTable)), "GRN Wallface DURV Intrinsic"},
        {CellTable, int32_t(std::size(CellTable)), "GRN Cell DURV Intrinsic"},
    };
    int32_t first = 0;
    for (const Group &group : groups) {
        ExpectRegistered(Groups().registry, first, group.table, group.count, group.category);
        first += group.count;
    }
    // Catches intrinsics registered after the last group, which the walk above would not reach.
    EXPECT_EQ(Groups().registry.Count(), first);
    // These ids lie in the gaps of the tables; a lookup has to report -1 and not a neighbouring
    // entry.
    for (int32_t missing : {1017, 2002, 2065, 3045, 3049, 8002, 8011, 8025, 8028, 8033, 8045, 8048, 8049,
                            8054, 8063, 8080, 8089})
        EXPECT_EQ(IntrinsicIndexOf(missing), -1) << missing;
}

TEST_F(ModelIntrinsicTableTest, TwoDimensionalRowsFailTheDimensionCheck) {
    for (const char *name : {"ball_near2", "b_rfix", "b_rvel", "b_mom", "b_map", "b_rot", "c_wseg",
                             "c_sforce", "pb_sforce", "pb_mom", "cl_rvel", "cl_mom", "w_wlist", "w_fix",
                             "w_rvel", "w_mom", "ws_next", "ws_length", "ws_uy"}) {
        IntrinsicCall call(name);
        ASSERT_TRUE(call.found) << name;
        // The same null pointer and integer go to every name, whatever its row takes, because the
        // expected error concerns the dimension and not the arguments.
        call.Pointer(nullptr, 0).Int(1);
        EXPECT_EQ(ErrorOf([&] { call.Get(); }),
                  std::string("Intrinsic function ") + name + " not available in 3D");
    }
}
