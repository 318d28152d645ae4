/*
 * Keeps the DURV code, symbols, durvcall lists and memory blocks in one object and creates the
 * nodes of these lists. Building that object also installs the hooks through which the value layer
 * reaches them, so the first call of TheDurvState must come before those hooks are needed.
 */
#include "durv/runtime/DurvState.h"

#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvMemoryBlock.h"
#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/DurvcallEntry.h"
#include "durv/runtime/Symbol.h"

ListNode *DurvCodeList::CreateNode(std::int32_t) { return new DurvStatement(); }

DurvStatement *DurvCodeList::First() const {
    return Head()->IsNode() ? static_cast<DurvStatement *>(Head()) : nullptr;
}

ListNode *SymbolTable::CreateNode(std::int32_t) { return new Symbol(); }

Symbol *SymbolTable::First() const { return Head()->IsNode() ? static_cast<Symbol *>(Head()) : nullptr; }

ListNode *DurvcallList::CreateNode(std::int32_t) { return new DurvcallEntry(); }

ListNode *DurvMemoryBlockList::CreateNode(std::int32_t) { return new DurvMemoryBlock(); }

DurvState::DurvState() {
    InstallCodeStoreHooks();
    InstallSymbolHooks();
    InstallMemoryBlockHooks();
    InstallRunTime();
    // The state is looked up when the hook runs. Calling TheDurvState at this point would re-enter
    // the static that is still being built.
    TheDurvHooks().clearRunningFlags = [] { TheDurvState().StopAll(); };
}

DurvMemoryBlock *DurvState::LiveBlock(const DurvValue &pointer) const {
    // The link is compared as an address and not followed through the pointer, since its block may
    // be freed.
    for (ListNode *n = memoryBlocks.Head(); n->IsNode(); n = n->Next())
        if (n == pointer.link)
            return static_cast<DurvMemoryBlock *>(n)->Generation() == pointer.generation
                       ? static_cast<DurvMemoryBlock *>(n)
                       : nullptr;
    return nullptr;
}

void DurvState::StopAll() {
    for (DurvStatement *s = code.First(); s; s = s->Next())
        if (s->kind == DurvStatement::Header)
            s->SetRunning(false);
}

// The option bytes keep their values.
void DurvState::Clear() {
    code.Clear();
    symbols.Clear();
    for (DurvcallList &list : durvcalls)
        list.Clear();
    memoryBlocks.Clear();
}

DurvState &TheDurvState() {
    static DurvState state;
    return state;
}
