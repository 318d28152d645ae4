/*
 * Executes compiled DURV functions by walking their statements. CallFunction saves registers on a
 * common frame stack, runs an Interpreter and unwinds again, whether the run ends normally or by
 * an exception. A Call statement leads back to CallFunction, so nested calls recurse on the C++
 * stack. Operands are read through Fetch and written through Store, which resolve symbols,
 * registers, statement results and intrinsics. Registers, callback slots, the intrinsic request
 * and the frame stack are one static state shared by all calls.
 */
#include "durv/runtime/DurvRunTime.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "durv/language/DurvArithmetic.h"
#include "durv/language/DurvCommandSource.h"
#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvIntrinsic.h"
#include "durv/runtime/DurvShared.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/DurvcallEntry.h"
#include "durv/runtime/Symbol.h"
#include "kernel/commands/ModelInUse.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/system/MpiProcess.h"

namespace {

struct RunTime {
    DurvValue registers[Durv::RegisterCount];
    DurvValue slots[Durv::CallbackSlotCount];
    IntrinsicRequest request;
    // The saved registers of every running call, innermost last.
    std::deque<DurvValue> frames;
    // The functions whose code is being run, innermost last.
    std::vector<const DurvStatement *> active;
    // Set from the count of each statement before it runs. While true, Fetch hands on a symbol
    // itself instead of its value.
    bool passWhole = false;
    // Set by the header of a master-control function and passed to command blocks. Called
    // functions inherit it, and Unwind puts back the value from before the call.
    bool masterControl = false;

    // The request points at the registers themselves, so an intrinsic sees their current values as
    // its arguments.
    RunTime() { request.arguments = registers; }
};

RunTime &State() {
    static RunTime state;
    return state;
}

// Made anew for each call, so that a nested call cannot overwrite the scratch values of its
// caller.
class Interpreter {
public:
    Interpreter() : rt(State()) {}
    void Run(DurvStatement *header);

private:
    const DurvValue &Fetch(const DurvValue &cell, DurvValue &scratch);
    void Store(DurvValue &cell, const DurvValue &value);
    DurvValue &Element(Symbol &symbol);
    DurvStatement *TableTarget(DurvStatement &jump);

    RunTime &rt;
    // Two scratch values, because both operands of a statement must stay valid at the same time.
    DurvValue scratchA;
    DurvValue scratchB;
    DurvValue result;
};

// Finds an array element from the one-based indices in registers 0, 1 and so on, with the first
// index varying fastest. In a 3 by 4 array, indices 2 and 3 give n = 1 + 2 * 3 = 7.
DurvValue &Interpreter::Element(Symbol &symbol) {
    DurvArray &array = *symbol.value.payload.array;
    int32_t n = 0;
    int32_t stride = 1;
    for (int32_t d = 0; d < array.Dimensions(); ++d) {
        const DurvValue &index = rt.registers[d];
        if (index.type != DurvValue::TypeInt)
            DurvError(50, 0);
        // Each index is checked against its own dimension. A check of n alone would let index 4 in
        // a first dimension of 3 slip into the next column.
        if (index.payload.i < 1 || index.payload.i > array.DimSize(d))
            throw DurvExcept(DurvTexts::ArrayIndexRange);
        n += (index.payload.i - 1) * stride;
        stride *= array.DimSize(d);
    }
    return array.Element(n);
}

// Answers a reference to the stored value where there is one, and uses the scratch only for whole
// symbols and intrinsics. The reference follows later changes of its source, so callers must be
// done with it before they store.
const DurvValue &Interpreter::Fetch(const DurvValue &cell, DurvValue &scratch) {
    switch (cell.type) {
    case DurvValue::TypeInt:
    case DurvValue::TypeFloat:
    case DurvValue::TypeString:
    case DurvValue::TypePointer:
        return cell;
    case DurvValue::TypeResult:
        return cell.payload.statement->c;
    case DurvValue::TypeSymbol: {
        Symbol &symbol = *cell.payload.symbol;
        if (rt.passWhole) {
            scratch.SetInt(0);
            scratch.type = DurvValue::TypeSymbol;
            scratch.payload.symbol = &symbol;
            return scratch;
        }
        return symbol.HoldsArray() ? Element(symbol) : symbol.value;
    }
    case DurvValue::TypeIntrinsic:
        rt.request.operation = IntrinsicRequest::Get;
        rt.request.index = cell.payload.i;
        CallIntrinsic(&rt.request);
        // The copy is needed because the request block is shared: if the second operand is an
        // intrinsic too, its call overwrites the value of the first.
        scratch.Assign(rt.request.value);
        return scratch;
    case DurvValue::TypeRegister:
        return rt.registers[cell.payload.i];
    default:
        return scratch;
    }
}

// Writes to the place that the cell stands for. The value may be a reference from Fetch to that
// same place, as when a symbol is moved to itself, hence the address comparisons.
void Interpreter::Store(DurvValue &cell, const DurvValue &value) {
    switch (cell.type) {
    case DurvValue::TypeInt:
    case DurvValue::TypeFloat:
    case DurvValue::TypeString:
    case DurvValue::TypePointer:
        if (&cell != &value)
            cell.Assign(value);
        break;
    case DurvValue::TypeResult: {
        DurvValue &target = cell.payload.statement->c;
        if (&target != &value)
            target.Assign(value);
        break;
    }
    case DurvValue::TypeSymbol: {
        Symbol &symbol = *cell.payload.symbol;
        if (symbol.HoldsArray()) {
            DurvValue &element = Element(symbol);
            if (&element != &value)
                element.Assign(value);
            break;
        }
        // Array elements were dealt with above, so only the value of a plain symbol is shared.
        if (symbol.shared)
            Durv::ShareValue(symbol, value);
        if (&symbol.value != &value)
            symbol.value.Assign(value);
        break;
    }
    case DurvValue::TypeIntrinsic:
        rt.request.value.Assign(value);
        rt.request.operation = IntrinsicRequest::Set;
        rt.request.index = cell.payload.i;
        CallIntrinsic(&rt.request);
        break;
    case DurvValue::TypeRegister:
        if (&rt.registers[cell.payload.i] != &value)
            rt.registers[cell.payload.i].Assign(value);
        break;
    default:
        break;
    }
}

// A selector that is no integer, or lies outside 0..max, goes to the default target.
DurvStatement *Interpreter::TableTarget(DurvStatement &jump) {
    const DurvValue &selector = Fetch(jump.a, scratchA);
    int64_t index;
    if (selector.type == DurvValue::TypeInt) {
        index = selector.payload.i;
    } else if (selector.type == DurvValue::TypeFloat) {
        // Truncation goes toward zero: with a highest index of 3, 2.9 selects target 2 and -0.5
        // selects target 0. The range is tested before the cast, because converting a double too
        // large for the integer is undefined; NaN fails the test and gives -1.
        const double x = std::trunc(selector.payload.f);
        index = x >= 0.0 && x <= double(jump.TableMax()) ? int64_t(x) : -1;
    } else {
        DurvError(13, 0);
    }
    if (index < 0 || index > jump.TableMax())
        return jump.DefaultTarget();
    return jump.JumpTable()->targets[std::size_t(index)];
}

void Interpreter::Run(DurvStatement *header) {
    for (DurvStatement *s = header; s;) {
        // Set again for each statement, since a nested call leaves behind the setting of its own
        // last statement.
        rt.passWhole = s->count != 0;
        switch (s->kind) {
        case DurvStatement::Header:
            // The statements of another function: a definition that never reached its end.
            if (s != header)
                return;
            if (s->FunctionKindOf() == DurvStatement::MasterControl) {
                // On a slave, or on a rank other than the MPI root, the function ends before its
                // first statement.
                if (IsSlave() || MpiIsNotRoot())
                    return;
                rt.masterControl = true;
            }
            s = s->Next();
            break;
        case DurvStatement::Power:
        case DurvStatement::Divide:
        case DurvStatement::Multiply:
        case DurvStatement::Subtract:
        case DurvStatement::Add: {
            // Both operands may refer to the variable that is about to be written, as in x = x +
            // 1. Computing into a separate result keeps them intact until the arithmetic is done.
            const DurvValue &a = Fetch(s->a, scratchA);
            const DurvValue &b = Fetch(s->b, scratchB);
            DurvArithmetic(s->kind, a, b, result);
            Store(s->c, result);
            s = s->Next();
            break;
        }
        case DurvStatement::Move:
            Store(s->c, Fetch(s->a, scratchA));
            s = s->Next();
            break;
        case DurvStatement::Call: {
            // The callee is taken from its symbol on the first call and kept in the statement, so
            // later runs skip the lookup. A symbol without code raises error 18 under its name.
            DurvStatement *callee = s->a.payload.statement;
            if (!callee) {
                Symbol &symbol = *s->c.payload.symbol;
                if (!symbol.code) {
                    SetDurvErrorName(symbol.name);
                    DurvError(18, 0);
                }
                callee = s->a.payload.statement = symbol.code;
            }
            Durv::CallFunction(callee);
            s = s->Next();
            break;
        }
        case DurvStatement::Jump:
            if (s->Code() == DurvStatement::Always) {
                s = s->Target();
            } else if (s->Code() == DurvStatement::Table) {
                s = TableTarget(*s);
            } else {
                // For other jumps the code is the comparison itself; when it does not hold,
                // control falls through to the next statement.
                const DurvValue &a = Fetch(s->a, scratchA);
                const DurvValue &b = Fetch(s->b, scratchB);
                s = DurvCompare(s->Code(), a, b) ? s->Target() : s->Next();
            }
            break;
        case DurvStatement::CommandBlock:
            RunCommandBlock(*s, rt.masterControl);
            s = s->Next();
            break;
        case DurvStatement::End:
            return;
        default:
            s = s->Next();
            break;
        }
    }
}

// Restores the registers a call saved and clears its running flag.
void Unwind(DurvStatement *header, std::size_t base, bool masterControl) {
    RunTime &rt = State();
    // Frame base + k holds register k. With a base of 5 and two saved values, frames 5 and 6 go
    // back to registers 0 and 1.
    for (std::size_t i = base; i < rt.frames.size(); ++i)
        rt.registers[i - base].Assign(rt.frames[i]);
    // Frames below base belong to the outer calls and must stay.
    while (rt.frames.size() > base)
        rt.frames.pop_back();
    rt.masterControl = masterControl;
    rt.active.pop_back();
    header->SetRunning(false);
}

} // namespace

void Durv::CallFunction(DurvStatement *header) {
    // Tested before anything is changed, so a refused call has nothing to unwind. A function whose
    // flag is set can be entered neither directly nor through another function.
    if (header->Running()) {
        SetDurvErrorName(header->FunctionSymbol()->name);
        DurvError(16, 0);
    }
    RunTime &rt = State();
    const ModelInUse::Scope inUse;
    rt.active.push_back(header);
    header->SetRunning(true);
    const std::size_t base = rt.frames.size();
    const bool masterControl = rt.masterControl;
    // A count of 2 saves registers 0 and 1; registers 2 to 29 stay shared between caller and
    // callee.
    for (int32_t i = 0; i < header->count && i < RegisterCount; ++i) {
        rt.frames.emplace_back();
        // Assign copies the text of a string, so zeroing the register does not free what the frame
        // keeps.
        rt.frames.back().Assign(rt.registers[i]);
        rt.registers[i].SetInt(0);
    }
    try {
        Interpreter().Run(header);
    } catch (...) {
        // The exception then passes through the outer calls, and each of them unwinds its own
        // frames in the same way.
        Unwind(header, base, masterControl);
        throw;
    }
    Unwind(header, base, masterControl);
}

void Durv::RunDurvcall(int n) {
    if (n < 0 || n >= DurvState::DurvcallPoints)
        return;
    DurvcallList &list = TheDurvState().durvcalls[n];
    for (ListNode *node = list.Head(); node->IsNode();) {
        // The next entry is taken first: the function may detach itself.
        ListNode *next = node->Next();
        CallFunction(static_cast<DurvcallEntry *>(node)->header);
        node = next;
    }
}

bool Durv::IsActive(const DurvStatement *header) {
    const std::vector<const DurvStatement *> &active = State().active;
    return std::find(active.begin(), active.end(), header) != active.end();
}

DurvValue &Durv::DurvcallSlot(int n) { return State().slots[n]; }

DurvValue *Durv::Registers() { return State().registers; }

IntrinsicRequest &Durv::Request() { return State().request; }

// The list of active functions is left alone, because each running call removes its own entry in
// Unwind. Such a call finds no frames from its base on afterwards and so restores no registers.
void Durv::InitialiseRunTime() {
    RunTime &rt = State();
    rt.frames.clear();
    for (DurvValue &r : rt.registers)
        r.SetInt(0);
    for (DurvValue &s : rt.slots)
        s.SetInt(0);
    rt.request.arguments = rt.registers;
    rt.request.value.SetInt(0);
    rt.request.argumentKinds = String();
    rt.masterControl = false;
}

void InstallRunTime() {
    // The symbol must already have code, since CallFunction reads the header without a null test.
    DurvSymbol::SetFunctionRunner([](Symbol *symbol) { Durv::CallFunction(symbol->code); });
}
