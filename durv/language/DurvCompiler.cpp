/*
 * Compiles the text of a DURV function into statements in the run time's shared code list. Header
 * reads the name and places a header statement; Body passes each line through the lexer to a
 * keyword, assignment or call handler, which emits statements at the cursor. Expressions are
 * folded in place on the token list, each operation leaving a token that refers to the statement
 * producing its value. Open blocks wait on stacks until a closing keyword supplies their jump
 * targets. End requires those stacks to be empty, then Finish binds calls across the whole list;
 * an error removes what was emitted.
 */
#include "durv/language/DurvCompiler.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "durv/language/DurvLexer.h"
#include "durv/language/DurvStatement.h"
#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvIntrinsic.h"
#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/DurvcallEntry.h"
#include "durv/runtime/Symbol.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"

namespace {

const DurvGeneralMessage DefinePrompt("   Def>");
const DurvGeneralMessage RedefiningNotice("Redefining : deleting existing function ");

constexpr int MaxRegisters = 30;

bool IsOperator(const DurvToken *t) { return t && t->value.type == DurvValue::TypeOperator; }
bool IsOp(const DurvToken *t, int32_t code) { return IsOperator(t) && t->value.payload.i == code; }
bool IsKeyword(const DurvToken *t) { return t && t->value.type == DurvValue::TypeKeyword; }
bool IsKeyword(const DurvToken *t, int32_t id) { return IsKeyword(t) && t->value.payload.i == id; }
bool IsIntrinsic(const DurvToken *t) { return t && t->value.type == DurvValue::TypeIntrinsic; }
Symbol *SymbolOf(const DurvToken *t) {
    return t && t->value.type == DurvValue::TypeSymbol ? t->value.payload.symbol : nullptr;
}
bool IsArraySymbol(const DurvToken *t) { return SymbolOf(t) && SymbolOf(t)->HoldsArray(); }
bool IsRelation(const DurvToken *t) {
    if (!IsOperator(t))
        return false;
    const int32_t op = t->value.payload.i;
    return op == OpEquals || op == OpLess || op == OpGreater || op == OpHash || op == OpGreaterEqual ||
           op == OpLessEqual;
}

// The jump code that skips the block when the relation does not hold.
int32_t NegatedJump(int32_t relation) {
    switch (relation) {
    case OpEquals:
        return DurvStatement::IfDifferent;
    case OpHash:
        return DurvStatement::IfEqual;
    case OpGreater:
        return DurvStatement::IfLessOrEqual;
    case OpLess:
        return DurvStatement::IfGreaterOrEqual;
    case OpGreaterEqual:
        return DurvStatement::IfLess;
    }
    // Only OpLessEqual is left here, as Condition passes nothing that IsRelation has not accepted.
    // As an example of the negation, 'if a < 5' skips its block on IfGreaterOrEqual.
    return DurvStatement::IfGreater;
}

// What the call interface tells of an intrinsic.
struct IntrinsicFacts {
    int32_t argumentCount = 0;
    bool readOnly = false;
    // One character per argument; 'a' admits a whole array in that place.
    String argumentKinds;
};

IntrinsicFacts InfoOf(int32_t index) {
    IntrinsicRequest request;
    request.operation = IntrinsicRequest::Info;
    request.index = index;
    CallIntrinsic(&request);
    return {request.argumentCount, request.readOnly != 0, request.argumentKinds};
}

// A value cell takes the token's value and keeps its own slot kind.
void SetOperand(DurvValue &cell, const DurvValue &value) {
    const int32_t kind = cell.kind;
    cell.Assign(value);
    cell.kind = kind;
}

void SetSymbolOperand(DurvValue &cell, Symbol *symbol) {
    cell.SetInt(0);
    cell.type = DurvValue::TypeSymbol;
    cell.payload.symbol = symbol;
}

// Unlinks and frees the tokens behind before, up to and including last. Pointers into that run
// dangle afterwards, so callers copy the values into statements first.
void RemoveAfter(DurvToken *before, DurvToken *last) {
    DurvToken *first = before->next;
    before->next = last->next;
    last->next = nullptr;
    FreeTokens(first);
}

bool StartsWith(const char *line, const char *word) {
    const int n = int(std::strlen(word));
    return int(std::strlen(line)) >= n && String(line, unsigned(n)).Compare(word) == 0;
}

class Compiler {
public:
    explicit Compiler(Command &command) : command(command), code(TheDurvState().code) {}
    void Run();

private:
    // pending is the jump still without a target: the condition's until an else, then the jump
    // that ends the true branch.
    struct IfRecord {
        DurvStatement *pending;
    };
    // The selector's jump stays incomplete until EndCase; each pair holds a case number and the
    // jump emitted in front of that case's body.
    struct CaseRecord {
        DurvStatement *jump;
        std::vector<std::pair<int32_t, DurvStatement *>> cases;
    };
    // counter tells the two loop forms apart: it is null for 'loop while', which uses
    // conditionStart and exitJump, and set for the counting form, which uses head and end.
    struct LoopRecord {
        DurvStatement *conditionStart = nullptr;
        DurvStatement *exitJump = nullptr;
        DurvStatement *head = nullptr;
        Symbol *counter = nullptr;
        DurvValue end;
    };

    void Header();
    void Body();
    void Line(const char *text);
    void CheckTokens(DurvTokenList &line);
    void KeywordStatement(DurvTokenList &line);
    void Finish();
    void Abandon();

    DurvStatement *Emit(int32_t kind);
    DurvStatement *Goto(DurvStatement *target = nullptr);
    DurvStatement *Move(const DurvValue &from);

    DurvToken *Expression(DurvToken *before, DurvToken *stop, char argumentKind);
    DurvToken *Single(DurvToken *t, char argumentKind);
    void Calls(DurvToken *before, DurvToken *stop);
    void Call(DurvToken *name, int32_t count, DurvToken *stop);
    void Groups(DurvToken *before, DurvToken *stop);
    void Binary(DurvToken *before, DurvToken *stop, int32_t op);
    void MakeResult(DurvToken *t, DurvStatement *s);

    void Assignment(DurvTokenList &line, DurvToken *equals);
    void CallLine(DurvTokenList &line);
    DurvStatement *Condition(DurvToken *keyword, bool thenAllowed);
    void Loop(DurvToken *keyword);
    void EndLoop(DurvToken *keyword);
    void CaseOf(DurvToken *keyword);
    void Case(DurvToken *keyword);
    void EndCase(DurvToken *keyword);
    void Exit(DurvToken *keyword);
    void Else(DurvToken *keyword);
    void EndIf(DurvToken *keyword);
    void Arrays(DurvToken *keyword);
    void Share(DurvToken *keyword);
    void End(DurvToken *keyword);
    void FunctionKind(DurvToken *keyword, int32_t functionKind);
    void CollectCommandLine(const char *text);

    Command &command;
    DurvCodeList &code;
    Symbol *function = nullptr;
    DurvStatement *header = nullptr;
    // The last statement emitted. New ones go right behind it, so the function's statements form
    // one unbroken run from header to cursor, and Abandon relies on that.
    DurvStatement *cursor = nullptr;
    DurvStatement *block = nullptr;
    std::vector<IfRecord> ifs;
    std::vector<CaseRecord> cases;
    std::vector<std::unique_ptr<LoopRecord>> loops;
    // Jumps of a plain 'exit', aimed at the End statement once it is emitted; sectionExits wait
    // for the end of the section in the same way.
    std::vector<DurvStatement *> exits;
    std::vector<DurvStatement *> sectionExits;
    bool inSection = false;
    int commandNesting = 0;
    // The whole expression and 1000 levels inside it.
    static constexpr int MaxExpressionDepth = 1001;
    int expressionDepth = 0;
    bool done = false;
};

// Removes a function's statements (header up to its end), un-caches its callers and detaches it.
void DeleteFunction(Symbol *symbol) {
    DurvState &state = TheDurvState();
    DurvStatement *old = symbol->code;
    for (DurvStatement *s = old; s;) {
        DurvStatement *next = s->Next();
        const bool end = s->kind == DurvStatement::End;
        delete static_cast<DurvStatement *>(state.code.Remove(s));
        if (end)
            break;
        s = next;
    }
    // Callers keep their call statements but lose the cached header, which has just been freed.
    // Finish fills the cache again from the callee's symbol once that has code; a call without a
    // symbol could not be bound again and is removed.
    for (DurvStatement *s = state.code.First(); s;) {
        DurvStatement *next = s->Next();
        if (s->kind == DurvStatement::Call) {
            if (s->a.payload.statement == old)
                s->a.payload.statement = nullptr;
            if (!s->c.payload.symbol)
                delete static_cast<DurvStatement *>(state.code.Remove(s));
        }
        s = next;
    }
    // The call lists hold pointers to headers, so entries for the freed one have to go as well.
    for (DurvcallList &list : state.durvcalls) {
        for (ListNode *n = list.Head(); n->IsNode();) {
            ListNode *next = n->Next();
            if (static_cast<DurvcallEntry *>(n)->header == old)
                delete list.Remove(n);
            n = next;
        }
    }
    symbol->code = nullptr;
}

// Header stays outside the try because an error there comes before any statement of the function
// is emitted. From then on every exception, ESCInterrupt included, removes the partial function
// and is passed on.
void Compiler::Run() {
    Header();
    try {
        Body();
    } catch (...) {
        Abandon();
        throw;
    }
}

void Compiler::Header() {
    String name;
    int quoted = 0;
    const int position = command.Position();
    if (command.Command::GetString(&name, &quoted, false) != ReadOk)
        throw MissingExcept(position);
    // The name goes through the lexer so that a keyword, number or intrinsic is refused with error
    // 4: only a symbol token can name a function.
    DurvTokenList tokens;
    tokens.Lex(name.Text());
    function = SymbolOf(tokens.First());
    if (!function)
        DurvError(4, tokens.First() ? tokens.First()->position : 0);
    if (function->HoldsArray())
        DurvError(49, tokens.First()->position);
    // Its statements are still being run: they must outlive the run.
    if (function->code && Durv::IsActive(function->code))
        throw DurvExcept(FormatMessageArgs(DurvTexts::RedefineRunning.Text(), function->name.Text()).Text());
    // The former definition goes before the new body is read, so if that body fails to compile,
    // the symbol is left without code.
    if (function->code) {
        if (Console *console = Console::Instance())
            console->WriteNoticeLine(RedefiningNotice.Text());
        DeleteFunction(function);
    }
    header = new DurvStatement(DurvStatement::Header);
    header->a.type = DurvStatement::Function;
    header->a.payload.symbol = function;
    // Placed in front of all other code. The symbol points at the header before the body is
    // compiled, so a call line naming the function itself binds at once, and an array statement
    // naming it is refused with error 47.
    code.Prepend(header);
    function->code = header;
    cursor = header;
}

void Compiler::Body() {
    InputStack *input = command.InputStack();
    while (!done) {
        String line;
        bool endOfInput = false;
        input->ReadText(line, String(DefinePrompt), &endOfInput);
        // Input that ends before the 'end' line counts as an interrupt, and Run then discards the
        // function.
        if (endOfInput)
            throw ESCInterrupt(false);
        const char *text = line.Text();
        while (*text == ' ' || *text == '\t')
            ++text;
        // Blank and comment lines are dropped inside command blocks too, so the only empty line a
        // stored block contains is its terminator.
        if (*text == 0 || *text == ';' || *text == '\n' || *text == '\r')
            continue;
        if (commandNesting > 0)
            CollectCommandLine(text);
        else
            Line(text);
    }
}

// Lines are stored as text, not compiled. Nested blocks are counted: with another 'command' inside
// the block, the first end_command lowers the count from 2 to 1 and is stored like any line; the
// second brings it to 0 and stores the empty terminator.
void Compiler::CollectCommandLine(const char *text) {
    if (StartsWith(text, "end_command") || StartsWith(text, "endcommand")) {
        if (--commandNesting == 0) {
            block->AppendLine(String());
            return;
        }
    } else if (StartsWith(text, "command")) {
        ++commandNesting;
    }
    block->AppendLine(String(text));
}

void Compiler::Line(const char *text) {
    DurvTokenList line;
    if (!line.Lex(text))
        return;
    CheckTokens(line);
    // These three words are keywords to the lexer but can also name intrinsics. Behind the first
    // word they become the intrinsic when the lookup finds one; as first word they stay keywords
    // and end in error 6.
    for (DurvToken *t = line.First()->next; t; t = t->next) {
        if (IsKeyword(t, KwInt) || IsKeyword(t, KwFloat) || IsKeyword(t, KwString)) {
            IntrinsicRequest lookup;
            lookup.operation = IntrinsicRequest::Lookup;
            lookup.name = DurvKeywordText(t->value.payload.i);
            if (CallIntrinsic(&lookup)) {
                t->value.type = DurvValue::TypeIntrinsic;
                t->value.payload.i = lookup.index;
            }
        }
    }
    DurvToken *equals = nullptr;
    for (DurvToken *t = line.First(); t && !equals; t = t->next)
        if (IsOp(t, OpEquals))
            equals = t;
    // In an if or loop line '=' is a relation, elsewhere an assignment, so behind any other
    // keyword it is an error.
    if (IsKeyword(line.First())) {
        if (equals && !IsKeyword(line.First(), KwIf) && !IsKeyword(line.First(), KwLoop))
            DurvError(9, equals->position);
        KeywordStatement(line);
    } else if (equals) {
        Assignment(line, equals);
    } else {
        CallLine(line);
    }
}

// Checks the whole line before anything is emitted for it. Later steps count on the balanced
// parentheses: Loop searches for the matching one and uses what it finds without a null test.
void Compiler::CheckTokens(DurvTokenList &line) {
    int depth = 0;
    int equalsCount = 0;
    DurvToken *last = nullptr;
    for (DurvToken *t = line.First(); t; t = t->next) {
        last = t;
        if (IsOp(t, OpOpen)) {
            if (IsOp(t->next, OpClose))
                DurvError(11, t->next->position);
            ++depth;
        } else if (IsOp(t, OpClose)) {
            // Groups depends on this refusal: it steps over the token right behind a finished
            // group without testing it for an opening parenthesis.
            if (IsOp(t->next, OpOpen))
                DurvError(11, t->next->position);
            if (--depth < 0)
                DurvError(11, t->position);
        } else if (IsOp(t, OpEquals)) {
            if (depth > 0)
                DurvError(7, t->position);
            if (++equalsCount > 1)
                DurvError(8, t->position);
        }
    }
    if (depth != 0)
        DurvError(7, last->position);
}

void Compiler::KeywordStatement(DurvTokenList &line) {
    DurvToken *keyword = line.First();
    switch (keyword->value.payload.i) {
    case KwEnd:
        End(keyword);
        break;
    case KwCommand:
        block = Emit(DurvStatement::CommandBlock);
        commandNesting = 1;
        break;
    case KwWhileStepping:
        FunctionKind(keyword, DurvStatement::WhileStepping);
        break;
    case KwPlotItem:
        FunctionKind(keyword, DurvStatement::PlotItem);
        break;
    case KwRangeElement:
        FunctionKind(keyword, DurvStatement::RangeElement);
        break;
    case KwMasterControl:
        FunctionKind(keyword, DurvStatement::MasterControl);
        break;
    case KwVisPlotItem:
        FunctionKind(keyword, DurvStatement::VisPlotItem);
        break;
    case KwVisItem:
        FunctionKind(keyword, DurvStatement::VisItem);
        break;
    case KwLoop:
        Loop(keyword);
        break;
    case KwEndLoop:
        EndLoop(keyword);
        break;
    case KwIf:
        ifs.push_back({Condition(keyword, true)});
        break;
    // A 'then' on a line of its own is accepted and does nothing, since Condition does not demand
    // one. An end_command outside a block is ignored likewise.
    case KwThen:
    case KwEndCommand:
        break;
    case KwElse:
        Else(keyword);
        break;
    case KwExit:
        Exit(keyword);
        break;
    case KwEndIf:
        EndIf(keyword);
        break;
    case KwCaseOf:
        CaseOf(keyword);
        break;
    case KwCase:
        Case(keyword);
        break;
    case KwEndCase:
        EndCase(keyword);
        break;
    case KwSection:
        if (inSection)
            DurvError(25, keyword->position);
        inSection = true;
        break;
    case KwEndSection:
        if (!inSection)
            DurvError(26, keyword->position);
        inSection = false;
        if (!sectionExits.empty()) {
            DurvStatement *label = Emit(DurvStatement::Label);
            for (DurvStatement *jump : sectionExits)
                jump->SetTarget(label);
            sectionExits.clear();
        }
        break;
    case KwArray:
        Arrays(keyword);
        break;
    case KwShare:
        Share(keyword);
        break;
    default: // def, constitutive_model, f_prop, int, float, string, while
        DurvError(6, keyword->position);
    }
}

// Inserts behind the cursor, not at the end of the list, because the functions compiled earlier
// follow the new one there.
DurvStatement *Compiler::Emit(int32_t kind) {
    DurvStatement *s = new DurvStatement(kind);
    if (DurvStatement *next = cursor->Next())
        code.InsertBefore(next, s);
    else
        code.Append(s);
    cursor = s;
    return s;
}

DurvStatement *Compiler::Goto(DurvStatement *target) {
    DurvStatement *jump = Emit(DurvStatement::Jump);
    jump->c.payload.i = DurvStatement::Always;
    jump->SetTarget(target);
    return jump;
}

DurvStatement *Compiler::Move(const DurvValue &from) {
    DurvStatement *move = Emit(DurvStatement::Move);
    SetOperand(move->a, from);
    return move;
}

// Turns the token into a reference to the statement's result, so that a later operation can take
// it as an operand like a number or a symbol.
void Compiler::MakeResult(DurvToken *t, DurvStatement *s) {
    t->value.SetInt(0);
    t->value.type = DurvValue::TypeResult;
    t->value.payload.statement = s;
    t->wholeArray = 0;
}

// Compiles the tokens strictly between before and stop, folding them in the list, and returns the
// token that holds the value; before and stop themselves stay linked. Calls must come ahead of
// Groups, which would otherwise take argument lists for plain parentheses.
DurvToken *Compiler::Expression(DurvToken *before, DurvToken *stop, char argumentKind) {
    // Each level of parentheses or call arguments compiles one level deeper on the stack.
    if (expressionDepth >= MaxExpressionDepth)
        throw DurvExcept(DurvTexts::NestedTooDeeply);
    ++expressionDepth;
    struct Leave {
        int &depth;
        ~Leave() { --depth; }
    } leave{expressionDepth};
    DurvToken *first = before->next;
    if (first == stop)
        DurvError(11, before->position);
    if (first->next == stop)
        return Single(first, argumentKind);
    Calls(before, stop);
    Groups(before, stop);
    first = before->next;
    // A leading minus becomes a subtraction from an inserted token, which relies on a new token
    // holding integer 0: -2^2 is 0 - (2^2), or -4. Behind another operator a minus needs
    // parentheses: 'a * -b' ends in error 11, 'a * (-b)' compiles.
    if (IsOperator(first)) {
        if (!IsOp(first, OpMinus))
            DurvError(11, first->position);
        DurvToken *zero = new DurvToken;
        zero->position = first->position;
        zero->next = first;
        before->next = zero;
    }
    // Each operator has a pass of its own, from left to right, so division binds tighter than
    // multiplication, and subtraction tighter than addition. On integers 7 * 3 / 2 is 7 * 1 = 7,
    // and 2 ^ 3 ^ 2 is 8 ^ 2 = 64.
    for (int32_t op : {OpPower, OpDivide, OpMultiply, OpMinus, OpPlus})
        Binary(before, stop, op);
    return before->next;
}

DurvToken *Compiler::Single(DurvToken *t, char argumentKind) {
    if (IsOperator(t))
        DurvError(11, t->position);
    if (IsIntrinsic(t) && InfoOf(t->value.payload.i).argumentCount > 0)
        DurvError(33, t->position);
    if (IsArraySymbol(t)) {
        if (argumentKind != 'a')
            DurvError(11, t->position);
        t->wholeArray = 1;
    }
    return t;
}

void Compiler::Calls(DurvToken *before, DurvToken *stop) {
    // After Call the name token holds the result and the argument tokens are gone, so t->next
    // continues behind the closing parenthesis.
    for (DurvToken *t = before->next; t != stop; t = t->next) {
        int32_t count = 0;
        if (IsIntrinsic(t))
            count = InfoOf(t->value.payload.i).argumentCount;
        else if (IsArraySymbol(t))
            count = SymbolOf(t)->value.payload.array->Dimensions();
        else if (SymbolOf(t) && t->next != stop && IsOp(t->next, OpOpen))
            DurvError(55, t->position);
        if (count > 0)
            Call(t, count, stop);
    }
}

void Compiler::Call(DurvToken *name, int32_t count, DurvToken *stop) {
    if (count > MaxRegisters || name->next == stop || !IsOp(name->next, OpOpen))
        DurvError(33, name->position);
    const String kinds = IsIntrinsic(name) ? InfoOf(name->value.payload.i).argumentKinds : String();
    std::vector<DurvToken *> arguments;
    DurvToken *separator = name->next;
    // Finds each argument's end at depth 0: a comma for all but the last, a closing parenthesis
    // for the last. With too few or too many arguments the other sign turns up and error 33 is
    // raised.
    for (int32_t i = 0; i < count; ++i) {
        const bool lastArgument = i == count - 1;
        int depth = 0;
        DurvToken *t = separator->next;
        for (; t != stop; t = t->next) {
            if (IsOp(t, OpOpen))
                ++depth;
            else if (IsOp(t, OpClose) && depth-- == 0)
                break;
            else if (IsOp(t, OpComma) && depth == 0)
                break;
        }
        if (t == stop || separator->next == t || (lastArgument ? !IsOp(t, OpClose) : !IsOp(t, OpComma)))
            DurvError(33, name->position);
        const char kind = i < kinds.Length() ? kinds[i] : 0;
        arguments.push_back(Expression(separator, t, kind));
        separator = t;
    }
    // Registers are loaded only after every argument has been compiled. In f(x, g(y)) the inner
    // call uses register 0 as well; loading x earlier would let g's argument overwrite it.
    for (int32_t i = 0; i < count; ++i) {
        DurvStatement *move = Move(arguments[i]->value);
        move->c.type = DurvValue::TypeRegister;
        move->c.payload.i = i;
        move->count = arguments[i]->wholeArray;
    }
    // This move reads the intrinsic's value or the array element; Assignment can later turn the
    // same statement into a store.
    MakeResult(name, Move(name->value));
    RemoveAfter(name, separator);
}

void Compiler::Groups(DurvToken *before, DurvToken *stop) {
    for (DurvToken *previous = before; previous->next != stop; previous = previous->next) {
        DurvToken *open = previous->next;
        if (!IsOp(open, OpOpen))
            continue;
        DurvToken *close = open->next;
        for (int depth = 0; close != stop; close = close->next) {
            if (IsOp(close, OpOpen))
                ++depth;
            else if (IsOp(close, OpClose) && depth-- == 0)
                break;
        }
        if (close == stop)
            DurvError(7, open->position);
        Expression(open, close, 0);
        // Unlink the parentheses around what remains of the group.
        DurvToken *inner = open->next;
        DurvToken *innerLast = inner;
        while (innerLast->next != close)
            innerLast = innerLast->next;
        previous->next = inner;
        innerLast->next = close->next;
        open->next = nullptr;
        close->next = nullptr;
        delete open;
        delete close;
        previous = innerLast;
        // The loop's own step would otherwise move onto stop itself, past the end test.
        if (previous->next == stop)
            break;
    }
}

void Compiler::Binary(DurvToken *before, DurvToken *stop, int32_t op) {
    DurvToken *left = before;
    for (DurvToken *t = before->next; t != stop; left = t, t = t->next) {
        if (!IsOp(t, op))
            continue;
        DurvToken *right = t->next;
        if (left == before || IsOperator(left) || right == stop || IsOperator(right))
            DurvError(11, t->position);
        DurvStatement *s = Emit(op);
        SetOperand(s->a, left->value);
        SetOperand(s->b, right->value);
        MakeResult(left, s);
        RemoveAfter(left, right);
        // left now carries the result and is the left operand of the next operator in this pass: 8
        // - 3 - 2 gives 5 - 2 = 3. The operator token has been freed, so the scan has to resume
        // from left.
        t = left;
    }
}

void Compiler::Assignment(DurvTokenList &line, DurvToken *equals) {
    if (!equals->next)
        DurvError(10, equals->position);
    DurvToken *first = line.First();
    if (first == equals)
        DurvError(40, equals->position);
    // The right side is compiled ahead of the target's indices, so calls in it cannot disturb the
    // registers loaded for the store.
    DurvToken *right = Expression(equals, nullptr, 0);
    if (IsArraySymbol(first)) {
        Symbol *array = SymbolOf(first);
        // The element is compiled as if it were read, and the final move is then rewritten: its
        // source becomes the right side's value and its target the array.
        DurvToken *element = Expression(line.Front(), equals, 0);
        if (element->value.type == DurvValue::TypeResult) {
            DurvStatement *store = element->value.payload.statement;
            SetOperand(store->a, right->value);
            SetSymbolOperand(store->c, array);
        }
    } else if (Symbol *symbol = SymbolOf(first)) {
        if (first->next != equals)
            DurvError(IsOp(first->next, OpOpen) ? 55 : 21, first->next->position);
        SetSymbolOperand(Move(right->value)->c, symbol);
    } else if (IsIntrinsic(first)) {
        const IntrinsicFacts info = InfoOf(first->value.payload.i);
        if (info.readOnly)
            DurvError(39, first->position);
        if (info.argumentCount > 0) {
            // Saved before Call, which overwrites the token with a result.
            const int32_t index = first->value.payload.i;
            Call(first, info.argumentCount, equals);
            DurvStatement *store = first->value.payload.statement;
            SetOperand(store->a, right->value);
            store->c.type = DurvValue::TypeIntrinsic;
            store->c.payload.i = index;
        } else {
            SetOperand(Move(right->value)->c, first->value);
        }
    }
}

void Compiler::CallLine(DurvTokenList &line) {
    for (DurvToken *t = line.First(); t; t = t->next) {
        Symbol *symbol = SymbolOf(t);
        if (!symbol)
            DurvError(17, t->position);
        DurvStatement *call = Emit(DurvStatement::Call);
        call->c.type = DurvValue::TypeSymbol;
        call->c.payload.symbol = symbol;
        // Null while the symbol has no code; Finish binds the call once it does. A line 'f g'
        // emits two calls in that order.
        call->a.payload.statement = symbol->code;
    }
}

// Emits the left side, the right side and then the jump taken when the relation is false. That
// jump has no target yet: the caller keeps it until the end of the block is known. keyword is the
// token in front of the left side, 'if' or 'while'.
DurvStatement *Compiler::Condition(DurvToken *keyword, bool thenAllowed) {
    DurvToken *relation = nullptr;
    DurvToken *stop = nullptr;
    for (DurvToken *t = keyword->next; t && !stop; t = t->next) {
        if (IsRelation(t)) {
            if (relation)
                DurvError(20, t->position);
            relation = t;
        } else if (IsKeyword(t)) {
            if (!IsKeyword(t, KwThen))
                DurvError(6, t->position);
            if (!thenAllowed)
                DurvError(21, t->position);
            if (t->next)
                DurvError(21, t->next->position);
            stop = t;
        }
    }
    if (!relation)
        DurvError(19, keyword->position);
    if (relation == keyword->next || relation->next == stop)
        DurvError(11, relation->position);
    const int32_t op = relation->value.payload.i;
    DurvToken *left = Expression(keyword, relation, 0);
    DurvToken *right = Expression(relation, stop, 0);
    DurvStatement *jump = Emit(DurvStatement::Jump);
    SetOperand(jump->a, left->value);
    SetOperand(jump->b, right->value);
    jump->c.payload.i = NegatedJump(op);
    return jump;
}

void Compiler::Loop(DurvToken *keyword) {
    DurvToken *t = keyword->next;
    if (!t)
        DurvError(28, keyword->position);
    auto record = std::make_unique<LoopRecord>();
    if (IsKeyword(t, KwWhile)) {
        // The condition's statements do not exist yet, so their place is marked by the statement
        // in front; mark->Next() is afterwards the first of them, and EndLoop jumps back to it to
        // test again.
        DurvStatement *mark = cursor;
        record->exitJump = Condition(t, false);
        record->conditionStart = mark->Next();
        loops.push_back(std::move(record));
        return;
    }
    Symbol *counter = SymbolOf(t);
    if (!counter)
        DurvError(11, t->position);
    DurvToken *open = t->next;
    if (!open)
        DurvError(28, t->position);
    if (!IsOp(open, OpOpen))
        DurvError(11, open->position);
    DurvToken *close = open->next;
    std::vector<DurvToken *> commas;
    for (int depth = 0; close; close = close->next) {
        if (IsOp(close, OpOpen))
            ++depth;
        else if (IsOp(close, OpClose) && depth-- == 0)
            break;
        else if (IsOp(close, OpComma) && depth == 0)
            commas.push_back(close);
    }
    if (close->next)
        DurvError(21, close->next->position);
    if (commas.size() > 1)
        DurvError(11, commas[1]->position);
    if (commas.empty())
        DurvError(35, open->position);
    DurvToken *comma = commas[0];
    if (open->next == comma || comma->next == close)
        DurvError(36, comma->position);
    // Start and end are compiled ahead of the label, so an expression in either is computed once.
    // No test precedes the body: 'loop i (5, 1)' runs it once with i = 5.
    DurvToken *start = Expression(open, comma, 0);
    DurvToken *end = Expression(comma, close, 0);
    SetSymbolOperand(Move(start->value)->c, counter);
    record->head = Emit(DurvStatement::Label);
    record->counter = counter;
    record->end.Assign(end->value);
    loops.push_back(std::move(record));
}

void Compiler::EndLoop(DurvToken *keyword) {
    if (loops.empty())
        DurvError(44, keyword->position);
    LoopRecord &loop = *loops.back();
    if (loop.counter) {
        // Counts up and jumps back while the counter is at most the end: 'loop i (1, 3)' runs for
        // 1, 2 and 3 and leaves i at 4.
        DurvStatement *step = Emit(DurvStatement::Add);
        SetSymbolOperand(step->a, loop.counter);
        step->b.SetInt(1);
        SetSymbolOperand(step->c, loop.counter);
        DurvStatement *back = Emit(DurvStatement::Jump);
        SetSymbolOperand(back->a, loop.counter);
        back->a.kind = 10;
        SetOperand(back->b, loop.end);
        back->c.payload.i = DurvStatement::IfLessOrEqual;
        back->SetTarget(loop.head);
    } else {
        Goto(loop.conditionStart);
        loop.exitJump->SetTarget(Emit(DurvStatement::Label));
    }
    loops.pop_back();
}

void Compiler::CaseOf(DurvToken *keyword) {
    if (!keyword->next)
        DurvError(28, keyword->position);
    DurvToken *selector = Expression(keyword, nullptr, 0);
    DurvStatement *jump = Emit(DurvStatement::Jump);
    SetOperand(jump->a, selector->value);
    cases.push_back({jump, {}});
}

void Compiler::Case(DurvToken *keyword) {
    if (cases.empty())
        DurvError(29, keyword->position);
    DurvToken *number = keyword->next;
    if (!number || number->value.type != DurvValue::TypeInt || number->value.payload.i < 0 ||
        number->value.payload.i > 255)
        DurvError(30, number ? number->position : keyword->position);
    const int32_t n = number->value.payload.i;
    auto &list = cases.back().cases;
    if (std::any_of(list.begin(), list.end(), [n](const auto &c) { return c.first == n; }))
        DurvError(31, number->position);
    // This jump ends the body in front of it, which for the first case is the default body; the
    // new case's body starts at the statement behind it.
    list.push_back({n, Goto()});
}

void Compiler::EndCase(DurvToken *keyword) {
    if (cases.empty())
        DurvError(29, keyword->position);
    CaseRecord record = std::move(cases.back());
    cases.pop_back();
    DurvStatement *jump = record.jump;
    // Without any case the jump becomes a label in place, and control runs straight on into the
    // body.
    if (record.cases.empty()) {
        jump->kind = DurvStatement::Label;
        jump->a.kind = jump->b.kind = jump->c.kind = 0;
        return;
    }
    // The label must exist before the Next() calls below: behind an empty last body it is that
    // case's first statement. For cases 1 and 3, max is 3, targets[1] is the statement behind the
    // first case's jump and targets[3] the one behind the second's. Statements between the
    // selector and the first case are passed as the default.
    DurvStatement *end = Emit(DurvStatement::Label);
    int32_t max = 0;
    for (const auto &c : record.cases)
        max = std::max(max, c.first);
    jump->MakeTableJump(max, jump->Next());
    for (const auto &[n, caseGoto] : record.cases) {
        caseGoto->SetTarget(end);
        jump->JumpTable()->targets[std::size_t(n)] = caseGoto->Next();
    }
}

void Compiler::Exit(DurvToken *keyword) {
    DurvToken *t = keyword->next;
    if (!t) {
        exits.push_back(Goto());
        return;
    }
    if (!IsKeyword(t, KwSection))
        DurvError(IsKeyword(t) ? 6 : 21, t->position);
    if (!inSection)
        DurvError(26, t->position);
    sectionExits.push_back(Goto());
}

void Compiler::Else(DurvToken *keyword) {
    if (keyword->next)
        DurvError(21, keyword->next->position);
    if (ifs.empty())
        DurvError(22, keyword->position);
    // A pending jump that is unconditional comes from an earlier else of the same if.
    if (ifs.back().pending->Code() == DurvStatement::Always)
        DurvError(24, keyword->position);
    // The jump comes first so that the true branch does not run into the else branch; the
    // condition's jump lands on the label behind it.
    DurvStatement *jump = Goto();
    ifs.back().pending->SetTarget(Emit(DurvStatement::Label));
    ifs.back().pending = jump;
}

void Compiler::EndIf(DurvToken *keyword) {
    if (ifs.empty())
        DurvError(22, keyword->position);
    ifs.back().pending->SetTarget(Emit(DurvStatement::Label));
    ifs.pop_back();
}

void Compiler::FunctionKind(DurvToken *keyword, int32_t functionKind) {
    // A function changes its kind at most once; a second such keyword raises error 54.
    if (header->FunctionKindOf() != DurvStatement::Function)
        DurvError(54, keyword->position);
    header->SetFunctionKind(functionKind);
}

// Takes effect during compilation and emits no statement: later lines need the symbol to hold the
// array already, since that is how Calls recognizes an element. Each size is therefore taken now,
// from a number, a symbol's present integer value or an intrinsic without arguments.
void Compiler::Arrays(DurvToken *keyword) {
    DurvToken *t = keyword->next;
    if (!t)
        DurvError(5, keyword->position);
    while (t) {
        Symbol *symbol = SymbolOf(t);
        if (!symbol)
            DurvError(45, t->position);
        if (symbol->HoldsArray())
            DurvError(46, t->position);
        if (symbol->code)
            DurvError(47, t->position);
        if (symbol->shared)
            DurvError(56, t->position);
        DurvToken *open = t->next;
        if (!open)
            DurvError(28, t->position);
        if (!IsOp(open, OpOpen))
            DurvError(11, open->position);
        std::vector<int32_t> sizes;
        DurvToken *d = open->next;
        for (;; d = d->next->next) {
            if (!d)
                DurvError(11, open->position);
            int32_t size;
            if (d->value.type == DurvValue::TypeInt) {
                size = d->value.payload.i;
            } else if (SymbolOf(d) && SymbolOf(d)->value.type == DurvValue::TypeInt &&
                       SymbolOf(d)->value.kind == 0) {
                size = SymbolOf(d)->value.payload.i;
            } else if (IsIntrinsic(d) && InfoOf(d->value.payload.i).argumentCount == 0) {
                IntrinsicRequest get;
                get.operation = IntrinsicRequest::Get;
                get.index = d->value.payload.i;
                CallIntrinsic(&get);
                if (get.value.type != DurvValue::TypeInt)
                    DurvError(11, d->position);
                size = get.value.payload.i;
            } else {
                DurvError(11, d->position);
            }
            if (size < 1)
                DurvError(48, d->position);
            sizes.push_back(size);
            if (sizes.size() > std::size_t(DurvArray::MaxDimensions))
                DurvError(11, d->position);
            if (IsOp(d->next, OpClose))
                break;
            if (!IsOp(d->next, OpComma))
                DurvError(11, d->next ? d->next->position : d->position);
        }
        DurvArray *array = new DurvArray(int32_t(sizes.size()), sizes.data());
        symbol->value.SetInt(0);
        symbol->value.type = DurvValue::TypeArray;
        symbol->value.payload.array = array;
        t = d->next->next;
        if (IsOp(t, OpComma))
            t = t->next;
    }
}

// Like Arrays, this acts during compilation. A shared symbol cannot become an array, nor can an
// array be shared; either order raises error 56.
void Compiler::Share(DurvToken *keyword) {
    if (!keyword->next)
        DurvError(5, keyword->position);
    for (DurvToken *t = keyword->next; t; t = t->next) {
        if (IsOp(t, OpComma))
            continue;
        Symbol *symbol = SymbolOf(t);
        if (!symbol)
            DurvError(45, t->position);
        if (symbol->HoldsArray())
            DurvError(56, t->position);
        symbol->shared = 1;
    }
}

void Compiler::End(DurvToken *keyword) {
    if (!ifs.empty())
        DurvError(23, keyword->position);
    if (!cases.empty())
        DurvError(32, keyword->position);
    if (!loops.empty())
        DurvError(34, keyword->position);
    if (inSection)
        DurvError(27, keyword->position);
    DurvStatement *end = Emit(DurvStatement::End);
    end->a.payload.statement = header;
    for (DurvStatement *jump : exits)
        jump->SetTarget(end);
    // The header records how many registers the function's calls fill: when the highest one used
    // is 2, count is 3.
    int32_t registers = 0;
    for (DurvStatement *s = header; s != end; s = s->Next())
        if (s->kind == DurvStatement::Move && s->c.type == DurvValue::TypeRegister)
            registers = std::max(registers, s->c.payload.i + 1);
    header->count = registers;
    Finish();
    done = true;
}

void Compiler::Abandon() {
    if (!header)
        return;
    DurvStatement *s = header;
    // Fetched before the loop, which frees the cursor's statement too.
    DurvStatement *stop = cursor->Next();
    while (s != stop) {
        DurvStatement *next = s->Next();
        delete static_cast<DurvStatement *>(code.Remove(s));
        s = next;
    }
    function->code = nullptr;
    header = nullptr;
}

// Moves every jump and table entry that targets `from` to `to`.
void Retarget(DurvCodeList &code, DurvStatement *from, DurvStatement *to) {
    for (DurvStatement *s = code.First(); s; s = s->Next()) {
        if (s->kind != DurvStatement::Jump)
            continue;
        if (s->Code() == DurvStatement::Table) {
            for (DurvStatement *&target : s->JumpTable()->targets)
                if (target == from)
                    target = to;
            if (s->DefaultTarget() == from)
                s->b.payload.statement = to;
        } else if (s->Target() == from) {
            s->SetTarget(to);
        }
    }
}

// Runs over the code of every function, not just the new one, because older code may name a symbol
// that has only now become a function. It binds calls that had no target, and puts a call in front
// of a statement that reads such a symbol, so that the function runs before its value is used.
void Compiler::Finish() {
    // Callees of the calls directly in front of s; two suffice, as a statement has two operands.
    // They keep a later compilation from inserting again: for f + g the list becomes call f, call
    // g, add, and the next scan finds both names here.
    Symbol *recent[2] = {nullptr, nullptr};
    for (DurvStatement *s = code.First(); s; s = s->Next()) {
        if (s->kind == DurvStatement::Call) {
            Symbol *callee = s->c.payload.symbol;
            if (!s->a.payload.statement && callee && callee->code)
                s->a.payload.statement = callee->code;
            recent[0] = recent[1];
            recent[1] = callee;
            continue;
        }
        const bool arithmetic = s->kind >= DurvStatement::Power && s->kind <= DurvStatement::Add;
        if (arithmetic || s->kind == DurvStatement::Move || s->kind == DurvStatement::Jump) {
            Symbol *inserted = nullptr;
            for (DurvValue *operand : {&s->a, &s->b}) {
                if (operand == &s->b && s->kind == DurvStatement::Jump)
                    break;
                Symbol *callee = operand->type == DurvValue::TypeSymbol ? operand->payload.symbol : nullptr;
                if (!callee || !callee->code || callee == recent[0] || callee == recent[1] ||
                    callee == inserted)
                    continue;
                DurvStatement *call = new DurvStatement(DurvStatement::Call);
                call->c.type = DurvValue::TypeSymbol;
                call->c.payload.symbol = callee;
                call->a.payload.statement = callee->code;
                code.InsertBefore(s, call);
                // Jumps aimed at s must run the inserted call first. On a second insertion they
                // already point at the first call, which stands ahead of the second.
                Retarget(code, s, call);
                inserted = callee;
            }
        }
        // Any other statement ends the run of calls, so a function is called anew for the next
        // statement that reads it.
        recent[0] = recent[1] = nullptr;
    }
    // Each WhileStepping function belongs on call list 0. The scan covers all headers on every
    // compilation, so those already attached are passed over.
    DurvcallList &point0 = TheDurvState().durvcalls[0];
    for (DurvStatement *s = code.First(); s; s = s->Next()) {
        if (s->kind != DurvStatement::Header || s->FunctionKindOf() != DurvStatement::WhileStepping)
            continue;
        bool attached = false;
        for (ListNode *n = point0.Head(); n->IsNode() && !attached; n = n->Next())
            attached = static_cast<DurvcallEntry *>(n)->header == s;
        if (!attached)
            point0.Prepend(new DurvcallEntry(s));
    }
}

} // namespace

void DurvCompileFunction(Command &command) { Compiler(command).Run(); }
