#pragma once

#include <cstdint>

#include "durv/runtime/DurvValue.h"

// One token of a DURV source line.
struct DurvToken {
    DurvToken *next = nullptr;
    DurvValue value;
    // 0-based column of the token's first character.
    int32_t position = 0;
    // Set when an array is passed whole to an intrinsic.
    uint8_t wholeArray = 0;
};

enum DurvOperator : int32_t {
    OpPower = 1,
    OpDivide = 2,
    OpMultiply = 3,
    OpMinus = 4,
    OpPlus = 5,
    OpOpen = 6,
    OpClose = 7,
    OpEquals = 8,
    OpComma = 9,
    OpGreater = 12,
    OpLess = 13,
    OpHash = 14,
    OpGreaterEqual = 15,
    OpLessEqual = 16,
};

enum DurvKeyword : int32_t {
    KwDef = 1,
    KwEnd = 2,
    KwCommand = 3,
    KwWhileStepping = 4,
    KwLoop = 5,
    KwEndLoop = 6,
    KwIf = 7,
    KwThen = 8,
    KwElse = 9,
    KwExit = 10,
    KwEndIf = 11,
    KwEndCommand = 12,
    KwConstitutiveModel = 13,
    KwFProp = 14,
    KwInt = 15,
    KwFloat = 16,
    KwString = 17,
    KwCaseOf = 18,
    KwCase = 19,
    KwEndCase = 20,
    KwWhile = 21,
    KwSection = 22,
    KwEndSection = 23,
    KwArray = 24,
    KwPlotItem = 25,
    KwRangeElement = 26,
    KwMasterControl = 27,
    KwShare = 28,
    KwVisPlotItem = 29,
    KwVisItem = 30,
};

// Tokenises one source line into a list that the caller owns (FreeTokens). Answers 1 when the line
// holds no token before its end or its comment, else 0. Errors go through DurvError.
int DurvLexLine(const char *line, DurvToken **first);
void FreeTokens(DurvToken *first);

// The text of the keyword with that id ("def" for 1).
const char *DurvKeywordText(int32_t id);

// Owns a token list for the life of a scope.
class DurvTokenList {
public:
    DurvTokenList() = default;
    ~DurvTokenList() { FreeTokens(head.next); }
    DurvTokenList(const DurvTokenList &) = delete;
    DurvTokenList &operator=(const DurvTokenList &) = delete;

    // Lexes `line` into the list; true when it holds tokens.
    bool Lex(const char *line) { return DurvLexLine(line, &head.next) == 0; }
    DurvToken *First() const { return head.next; }
    // A token that stands before the first, so every range has a predecessor.
    DurvToken *Front() { return &head; }

private:
    DurvToken head;
};
