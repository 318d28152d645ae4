#pragma once

#include <cstdint>

class DurvStatement;
class DurvValue;
class File;
class String;
class Symbol;

// What the value layer needs of the parts built around it (code store, symbol table, memory blocks,
// the DURV processor, the data file and the model). Each owner fills its entries when it comes up;
// an empty entry answers "none".
struct DurvHooks {
    // Operand-slot kinds 1 to 18 of compiled code.
    void (*saveSlot)(const DurvValue &cell, File &stream) = nullptr;
    void (*restoreSlot)(DurvValue &cell, File &stream) = nullptr;
    void (*remapSlot)(DurvValue &cell) = nullptr;
    void (*destroySlot)(DurvValue &cell) = nullptr;

    // 1-based list positions in the code list, the symbol table and the memory-block list.
    int32_t (*statementIndex)(const DurvStatement *statement) = nullptr;
    DurvStatement *(*statementAt)(int32_t index) = nullptr;
    int32_t (*symbolIndex)(const Symbol *symbol) = nullptr;
    Symbol *(*symbolAt)(int32_t index) = nullptr;
    DurvValue *(*symbolValue)(Symbol *symbol) = nullptr;
    // A memory pointer as (block index, element position), and back.
    void (*memoryPointerIndex)(const DurvValue &pointer, int32_t &block, int32_t &position) = nullptr;
    bool (*memoryPointerAt)(int32_t block, int32_t position, DurvValue &pointer) = nullptr;

    // Object pointers (kinds 19, 20 and above 21): the saved index (the wrapped object's for a user
    // object while user-written code is on), and the processor's ResolveObject and ObjectTypeName,
    // which the DURV processor installs.
    int32_t (*objectIndex)(const DurvValue &pointer) = nullptr;
    bool (*resolveObject)(DurvValue &pointer) = nullptr;
    const char *(*objectTypeName)(int32_t kind) = nullptr;
    // The generation of a live model object of the kind, 0 for anything else: filled by the model.
    uint32_t (*objectGeneration)(int32_t kind, const void *object) = nullptr;
    // What the model processor adds for the model's kinds: filled by the model.
    bool (*modelResolveObject)(DurvValue &pointer) = nullptr;
    const char *(*modelObjectTypeName)(int32_t kind) = nullptr;

    void (*clearRunningFlags)() = nullptr;
    void (*closeDataFile)() = nullptr;
};

DurvHooks &TheDurvHooks();
