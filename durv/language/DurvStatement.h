#pragma once

#include <cstdint>
#include <vector>

#include "durv/runtime/DurvValue.h"
#include "kernel/core/List.h"
#include "kernel/core/String.h"

class File;
class Symbol;

// One stored line of a command block.
struct DurvCommandLine {
    String text;
    DurvCommandLine *next = nullptr;
};

// The targets of a table jump: entry n for selector n, 0 to max.
struct DurvJumpTable {
    std::vector<DurvStatement *> targets;
    // Saved list indices, until Relink.
    std::vector<int32_t> savedIndices;
};

// One compiled DURV statement: a node of the single code list. Operand cells carry slot kinds that
// say how they are saved and re-linked.
class DurvStatement : public ListNode {
public:
    enum Kind : int32_t {
        Label = 0,
        Power = 1,
        Divide = 2,
        Multiply = 3,
        Subtract = 4,
        Add = 5,
        Move = 7,
        End = 8,
        Header = 9,
        Call = 10,
        Jump = 11,
        CommandBlock = 12,
    };
    enum JumpCode : int32_t {
        IfEqual = 8,
        IfGreater = 12,
        IfLess = 13,
        IfDifferent = 14,
        IfGreaterOrEqual = 15,
        IfLessOrEqual = 16,
        Always = 17,
        Table = 18,
    };
    enum FunctionKind : int32_t {
        Function = 1,
        WhileStepping = 2,
        PlotItem = 4,
        RangeElement = 5,
        MasterControl = 6,
        VisPlotItem = 7,
        VisItem = 8,
    };

    explicit DurvStatement(int32_t kind = Label);
    ~DurvStatement() override = default;

    void Restore(File &stream) override;
    void Save(File &stream) override;
    void Relink() override;

    // The next statement of the code list, null after the last.
    DurvStatement *Next() const;

    // Header.
    Symbol *FunctionSymbol() const { return a.payload.symbol; }
    int32_t FunctionKindOf() const { return a.type; }
    void SetFunctionKind(int32_t functionKind) { a.type = functionKind; }
    bool Running() const { return b.payload.i != 0; }
    void SetRunning(bool running) { b.payload.i = running; }

    // Jump: target and code; a table jump also has its table, max and default target.
    DurvStatement *Target() const { return static_cast<DurvStatement *>(c.link); }
    void SetTarget(DurvStatement *target) { c.link = target; }
    int32_t Code() const { return c.payload.i; }
    DurvJumpTable *JumpTable() const { return static_cast<DurvJumpTable *>(b.link); }
    int32_t TableMax() const { return c.type; }
    DurvStatement *DefaultTarget() const { return b.payload.statement; }
    // Turns a jump into a table jump with max + 1 entries, every one the default target.
    void MakeTableJump(int32_t max, DurvStatement *defaultTarget);

    // Command block.
    DurvCommandLine *FirstLine() const { return static_cast<DurvCommandLine *>(a.payload.pointer); }
    void AppendLine(const String &text);

    // The slot kinds that the compiler gives the cells of each statement kind.
    static void SlotKinds(int32_t statementKind, int32_t &a, int32_t &b, int32_t &c);

    int32_t kind;
    DurvValue a;
    DurvValue b;
    DurvValue c;
    int32_t count = 0;
};

// Save, restore, re-link and destruction of the operand-slot kinds 1 to 18; the value layer calls
// them through its hooks.
void InstallCodeStoreHooks();
