#pragma once

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"

class String;

class DurvExcept : public TVRExcept {
public:
    explicit DurvExcept(const char *text);
    explicit DurvExcept(const Message &message);
};

class DurvArgExcept : public TVRExcept {
public:
    explicit DurvArgExcept(int argument);
};

// Texts raised directly by the value, array and run-time code (category "DURV Errors").
namespace DurvTexts {
extern const DurvErrorMessage BadIntConversion;
extern const DurvErrorMessage IntOutOfRange;
extern const DurvErrorMessage BadFloatConversion;
extern const DurvErrorMessage BadPointerConversion;
extern const DurvErrorMessage BadStringConversion;
extern const DurvErrorMessage CannotSend;
extern const DurvErrorMessage IllegalReceive;
extern const DurvErrorMessage RemapFailed;
extern const DurvErrorMessage NotAnArray;
extern const DurvErrorMessage BadArrayDimension;
extern const DurvErrorMessage ArrayTooSmall;
extern const DurvErrorMessage IntrinsicDimension;
// "Bad argument %1 to function %2", shared by the library functions and the model's intrinsics.
extern const DurvErrorMessage BadArgument;
extern const DurvErrorMessage SymbolNotFound;
extern const DurvErrorMessage ArrayIndexRange;
extern const DurvErrorMessage NewInCommandBlock;
extern const DurvErrorMessage RedefineRunning;
extern const DurvErrorMessage NestedTooDeeply;
extern const DurvErrorMessage PointerArithmetic;
extern const DurvErrorMessage PointerRange;
extern const DurvGeneralMessage PointerSuffix;
extern const ErrorMessage ExtraIndexTooLarge;
} // namespace DurvTexts

// Reports error `code` at `column` of the line being compiled or run: marks the column, stops every
// running function, closes the DURV data file and raises DurvExcept with the code's text.
[[noreturn]] void DurvError(int code, int column);

// The name that errors 16 and 18 put into their texts.
void SetDurvErrorName(const String &name);
