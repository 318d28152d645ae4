/*
 * Checks that memory blocks are counted on the model heap, and that pointers into blocks and links
 * to function headers survive a save and restore. Each round trip keeps one order: number all
 * objects, save, clear the state, restore the lists, relink, and free the index tables last. The
 * links are written as numbers, which is why the numbering comes first and the tables must outlive
 * the relinking.
 */
#include "durv/runtime/DurvMemoryBlock.h"

#include <gtest/gtest.h>

#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/DurvcallEntry.h"
#include "durv/runtime/Symbol.h"
#include "kernel/system/ModelMemory.h"
#include "tests/durv/DurvTestSupport.h"

namespace {

class DurvMemoryBlockTest : public ::testing::Test {
protected:
    void SetUp() override { TheDurvState().Clear(); }
    void TearDown() override { TheDurvState().Clear(); }

    // The header of a function f, as the compiler makes it.
    static DurvStatement *FunctionHeader() {
        // Symbol and header point at each other, as a call needs to get from the name to the code
        // and back. The caller must append the header to the state's code, which then clears it
        // away.
        Symbol *f = Durv::LookupSymbol("f", 1, true);
        auto *header = new DurvStatement(DurvStatement::Header);
        header->a.type = DurvStatement::Function;
        header->a.payload.symbol = f;
        f->code = header;
        return header;
    }
};

} // namespace

TEST_F(DurvMemoryBlockTest, BlocksLiveOnTheModelHeap) {
    const std::uint64_t used = ModelMemory::UsedBytes();
    auto *block = new DurvMemoryBlock(3);
    EXPECT_GT(ModelMemory::UsedBytes(), used);
    delete block;
    EXPECT_EQ(ModelMemory::UsedBytes(), used);
}

TEST_F(DurvMemoryBlockTest, MemoryPointersComeBackIntoTheirBlock) {
    DurvState &state = TheDurvState();
    // A block of one value goes first, so a link resolved to the wrong block would be noticed.
    state.memoryBlocks.Append(new DurvMemoryBlock(1));
    auto *block = new DurvMemoryBlock(4);
    state.memoryBlocks.Append(block);
    block->Values()[1].SetFloat(2.5);
    DurvValue pointer;
    pointer.SetPointer(static_cast<void *>(&block->Values()[2]), DurvValue::KindMemory);
    // The address alone means nothing after a restore; the link names the block it belongs to, and
    // the generation is taken from that same block.
    pointer.link = block;
    pointer.generation = block->Generation();

    MemoryStream stream;
    List::NumberAll();
    state.memoryBlocks.Save(stream);
    pointer.Save(stream);
    state.Clear();
    state.memoryBlocks.Restore(stream);
    DurvValue back;
    back.Restore(stream);
    state.memoryBlocks.RelinkAll();
    // Remap has to wait until the blocks are back, because it works out the new address from the
    // restored block: value 2 of the second one.
    back.Remap();
    List::FreeIndexTables();

    ASSERT_EQ(state.memoryBlocks.Count(), 2);
    auto *restored = static_cast<DurvMemoryBlock *>(state.memoryBlocks.Head()->Next());
    EXPECT_EQ(restored->Count(), 4);
    EXPECT_EQ(restored->Values()[1].payload.f, 2.5);
    EXPECT_EQ(back.kind, DurvValue::KindMemory);
    EXPECT_EQ(back.type, DurvValue::TypePointer);
    EXPECT_EQ(back.payload.pointer, &restored->Values()[2]);
    EXPECT_EQ(back.link, restored);
}

TEST_F(DurvMemoryBlockTest, DurvcallEntriesFindTheirHeader) {
    DurvState &state = TheDurvState();
    DurvStatement *header = FunctionHeader();
    // A label ahead of the header makes the header the second statement, so a link that merely
    // fell back to the first would fail the test.
    state.code.Append(new DurvStatement(DurvStatement::Label));
    state.code.Append(header);
    state.durvcalls[7].Prepend(new DurvcallEntry(header));
    MemoryStream stream;
    List::NumberAll();
    state.code.Save(stream);
    state.symbols.Save(stream);
    state.durvcalls[7].Save(stream);
    state.Clear();
    state.code.Restore(stream);
    state.symbols.Restore(stream);
    state.durvcalls[7].Restore(stream);
    state.code.RelinkAll();
    state.symbols.RelinkAll();
    state.durvcalls[7].RelinkAll();
    List::FreeIndexTables();
    ASSERT_EQ(state.durvcalls[7].Count(), 1);
    // The entry must lead to the restored statement, second in the code list, and not to the one
    // cleared away.
    EXPECT_EQ(static_cast<DurvcallEntry *>(state.durvcalls[7].Head())->header, state.code.First()->Next());
}

// The cycle calls an entry's function without a check: an entry naming no function header is a
// damaged file.
TEST_F(DurvMemoryBlockTest, DurvcallEntriesNamingNoHeaderAreReadErrors) {
    DurvState &state = TheDurvState();
    // Two bad entries are tried: one that names a label, which is a statement but no header, and
    // one that names nothing.
    for (const bool toLabel : {true, false}) {
        auto *label = new DurvStatement(DurvStatement::Label);
        state.code.Append(label);
        // A proper header is in the code as well, so the failure can only come from what the entry
        // names.
        state.code.Append(FunctionHeader());
        state.durvcalls[7].Prepend(new DurvcallEntry(toLabel ? label : nullptr));
        MemoryStream stream;
        List::NumberAll();
        state.code.Save(stream);
        state.durvcalls[7].Save(stream);
        state.Clear();
        state.code.Restore(stream);
        // The error comes from Restore itself, before any relinking. This relies on the code
        // having been restored first.
        EXPECT_THROW(state.durvcalls[7].Restore(stream), File::ReadExcept) << toLabel;
        // The exception cuts the usual sequence short, so tables and state are cleaned up here
        // before the next turn numbers its objects.
        List::FreeIndexTables();
        state.Clear();
    }
}
