#pragma once

#include <cstdint>

#include "kernel/core/List.h"

class DurvMemoryBlock;
class DurvStatement;
class DurvValue;
class Symbol;

// The single code list of all compiled functions.
class DurvCodeList : public List {
public:
    DurvCodeList() : List("DURV code") {}
    ListNode *CreateNode(std::int32_t typeId) override;
    // Null when the list is empty.
    DurvStatement *First() const;
};

// All symbols, sorted by name.
class SymbolTable : public List {
public:
    SymbolTable() : List("DURV symbols") {}
    ListNode *CreateNode(std::int32_t typeId) override;
    // Null when the table is empty.
    Symbol *First() const;
};

// The functions attached to one durvcall point, the last attached first.
class DurvcallList : public List {
public:
    DurvcallList() : List("DURV durvcall") {}
    ListNode *CreateNode(std::int32_t typeId) override;
};

class DurvMemoryBlockList : public List {
public:
    DurvMemoryBlockList() : List("DURV memory blocks") {}
    ListNode *CreateNode(std::int32_t typeId) override;
};

// The DURV data: code, symbols, durvcall lists, memory blocks and the option bytes.
struct DurvState {
    static constexpr int DurvcallPoints = 50;

    DurvState();

    DurvCodeList code;
    SymbolTable symbols;
    DurvcallList durvcalls[DurvcallPoints];
    DurvMemoryBlockList memoryBlocks;
    std::uint8_t options[4] = {0, 0, 0, 0};

    // The memory block a memory pointer was taken in, while it is in the list; null once it was
    // released, also when a later block took its place.
    DurvMemoryBlock *LiveBlock(const DurvValue &pointer) const;
    // Clears every running flag in the code list.
    void StopAll();
    // Empties the code, the symbols, the durvcall lists and the memory blocks.
    void Clear();
};

// Built on first use; the value layer's hooks into the code store and the symbols come with it.
DurvState &TheDurvState();
