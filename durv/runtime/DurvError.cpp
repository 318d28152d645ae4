/*
 * Holds the DURV error texts and turns an error code into an exception. Numbered errors go through
 * DurvError, which marks the column, runs the clean-up hooks and throws the text found in
 * CodeTexts. Value, array and intrinsic code instead throws the DurvTexts constants directly,
 * without marker or clean-up. The name for errors 16 and 18 is kept in HeldName, so
 * SetDurvErrorName has to be called before either is raised.
 */
#include "durv/runtime/DurvError.h"

#include <iterator>
#include <ostream>

#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvIntrinsic.h"
#include "kernel/console/Console.h"
#include "kernel/core/String.h"

namespace {

// The number in each constant's name is its index in CodeTexts, and that index is the code passed
// to DurvError. A new text needs both the constant and a table entry at the matching place.
const DurvErrorMessage E1("Unbalanced quote marks");
const DurvErrorMessage E2("Number has bad format");
const DurvErrorMessage E3("Function name has been defined before");
const DurvErrorMessage E4("Function name is inappropriate or conflicts with reserved word");
const DurvErrorMessage E5("Missing name");
const DurvErrorMessage E6("Inappropriate keyword");
const DurvErrorMessage E7("Unbalanced parentheses");
const DurvErrorMessage E8("More than one equals sign");
const DurvErrorMessage E9("Inappropriate equals sign");
const DurvErrorMessage E10("Missing right-hand-side to assignment");
const DurvErrorMessage E11("Bad syntax");
const DurvErrorMessage E12("This is a DURV variable, not a function");
const DurvErrorMessage E13("Bad type conversion");
const DurvErrorMessage E14("Cannot raise neg. number to real power");
const DurvErrorMessage E15("Trying to divide by zero");
// Of the numbered texts, this one and E18 have a placeholder. Another text with %1 would also need
// its code in the test at the end of DurvError, or it would be thrown with the placeholder
// unfilled.
const DurvErrorMessage E16("Function %1 is being called recursively");
const DurvErrorMessage E17("DURV-function name expected but not found");
const DurvErrorMessage E18("Cannot execute %1 ... not a function");
const DurvErrorMessage E19("Missing test symbol: =  <  >  #  <= or >=");
const DurvErrorMessage E20("Multiple test symbols: =  <  >  #  <= or >=");
const DurvErrorMessage E21("Extraneous material");
const DurvErrorMessage E22("No corresponding IF statement");
const DurvErrorMessage E23("Missing END_IF statement(s)");
const DurvErrorMessage E24("Too many ELSE statements");
const DurvErrorMessage E25("Nested SECTIONs not allowed");
const DurvErrorMessage E26("No SECTION has been defined");
const DurvErrorMessage E27("No END_SECTION statement");
const DurvErrorMessage E28("Missing material");
const DurvErrorMessage E29("No preceding CASE_OF");
const DurvErrorMessage E30("Integer between 0 & 255 must follow CASE");
const DurvErrorMessage E31("Duplicate CASE number");
const DurvErrorMessage E32("Missing END_CASE statement");
const DurvErrorMessage E33("Cannot interpret function or array argument");
const DurvErrorMessage E34("Missing END_LOOP statement");
const DurvErrorMessage E35("Missing comma in loop range");
const DurvErrorMessage E36("Missing loop range(s)");
// E43 has the same wording under its own code, so a change of text belongs in both.
const DurvErrorMessage E37("Pointers can only be compared with = or #");
// The number 38 is skipped, and the null in the table at that place keeps this text at index 39.
// Raising 38 gives "Unknown DURV error".
const DurvErrorMessage E39("Cannot give value to left-hand-side");
const DurvErrorMessage E40("Missing left-hand-side to assignment");
const DurvErrorMessage E41("Call number is invalid");
const DurvErrorMessage E42("Non-existent table");
const DurvErrorMessage E43("Pointers can only be compared with = or #");
const DurvErrorMessage E44("No preceding LOOP statement");
const DurvErrorMessage E45("Not a user-defined symbol");
const DurvErrorMessage E46("Array name is already used by an array");
const DurvErrorMessage E47("Array name is already used by a function");
const DurvErrorMessage E48("Dimension should be positive integer");
const DurvErrorMessage E49("Function name is already an array");
const DurvErrorMessage E50("Array index is not an integer");
const DurvErrorMessage E51("Inappropriate argument to plot function - expecting array");
const DurvErrorMessage E52("Insufficient elements in array for vector used in plot function");
const DurvErrorMessage E53("Plot function: array content is not a number");
const DurvErrorMessage E54("Function type conflict");
const DurvErrorMessage E55("User-defined scalar cannot have arguments");
const DurvErrorMessage E56("Array variable cannot have SHARE attribute");

const DurvErrorMessage CompilationError("DURV compilation error");
const DurvErrorMessage ExecutionError("DURV execution error");
const DurvErrorMessage InvalidTableAssignment("Invalid assignment to table");
// Chosen by DurvArgExcept when it is given an argument number; the text after it serves when the
// number is 0.
const DurvErrorMessage InvalidArgumentN("Invalid argument to DURV function (argument %1)");
const DurvErrorMessage InvalidArgument("Invalid argument to DURV function");

// Indexed by code; 38 has no registered text.
const DurvErrorMessage *const CodeTexts[] = {
    nullptr, &E1,  &E2,  &E3,  &E4,  &E5,  &E6,  &E7,  &E8,     &E9,  &E10, &E11, &E12, &E13, &E14,
    &E15,    &E16, &E17, &E18, &E19, &E20, &E21, &E22, &E23,    &E24, &E25, &E26, &E27, &E28, &E29,
    &E30,    &E31, &E32, &E33, &E34, &E35, &E36, &E37, nullptr, &E39, &E40, &E41, &E42, &E43, &E44,
    &E45,    &E46, &E47, &E48, &E49, &E50, &E51, &E52, &E53,    &E54, &E55, &E56,
};

// A static inside a function is built on first use, so the name can be set whatever the order in
// which the program's static objects are built. There is one name for the whole program, and it
// stays until the next SetDurvErrorName.
String &HeldName() {
    static String name;
    return name;
}

} // namespace

namespace DurvTexts {
// These constants are visible to other files because the header declares them extern; a const at
// namespace scope would otherwise be local to this file.
const DurvErrorMessage BadIntConversion("Bad integer conversion");
const DurvErrorMessage IntOutOfRange("Integer out of range");
const DurvErrorMessage BadFloatConversion("Bad floating point conversion");
const DurvErrorMessage BadPointerConversion("Bad pointer conversion");
const DurvErrorMessage BadStringConversion("Bad string conversion");
const DurvErrorMessage CannotSend("Cannot SEND that type of parameter");
const DurvErrorMessage IllegalReceive("Illegal data in receive stream");
const DurvErrorMessage RemapFailed("Error remapping user defined pointer parameter");
const DurvErrorMessage NotAnArray("DURV parameter/argument is not an array");
const DurvErrorMessage BadArrayDimension("Bad array dimension");
const DurvErrorMessage ArrayTooSmall("Array not large enough for operation");
// %1 is the intrinsic's name and %2 the current dimension, directly followed by the letter D, so a
// dimension of 2 reads "2D".
const DurvErrorMessage IntrinsicDimension("Intrinsic function %1 not available in %2D");
// Here %1 is the argument's number and %2 the function's name, the reverse of what the numbering
// of the text above might suggest.
const DurvErrorMessage BadArgument("Bad argument %1 to function %2");
const DurvErrorMessage SymbolNotFound("DURV symbol '%1' not found");
const DurvErrorMessage ArrayIndexRange("Array index out of range");
const DurvErrorMessage NewInCommandBlock("New not allowed in DURV command block");
const DurvErrorMessage RedefineRunning("Function %1 is running and cannot be redefined");
const DurvErrorMessage NestedTooDeeply("Expression nested more than 1000 levels deep");
const DurvErrorMessage PointerArithmetic("Pointer arithmetic on memory pointers only");
const DurvErrorMessage PointerRange("Memory pointer moved out of valid range");
const DurvGeneralMessage PointerSuffix("(%1 pointer)");
const ErrorMessage ExtraIndexTooLarge("Extra array index too large");
} // namespace DurvTexts

DurvExcept::DurvExcept(const char *text) : TVRExcept(text) {}

DurvExcept::DurvExcept(const Message &message) : TVRExcept(message.Text()) {}

// Argument 3 gives "(argument 3)", while 0 gives the text without a number. The class derives from
// TVRExcept and not from DurvExcept, so a handler for DurvExcept does not catch it.
DurvArgExcept::DurvArgExcept(int argument)
    : TVRExcept(argument != 0 ? FormatMessageArgs(InvalidArgumentN.Text(), IntToString(argument).Text())
                              : String(InvalidArgument)) {}

void SetDurvErrorName(const String &name) { HeldName() = name; }

void DurvError(int code, int column) {
    // A column of 0 or less means no position is known to mark. Otherwise 7 + column blanks
    // precede the caret, so column 1 puts it in the ninth character place. The line is flushed
    // before the exception leaves.
    if (column > 0) {
        std::ostream &out = *Console::Instance();
        out << String(' ', 7 + column) << "^" << std::endl;
    }
    // The clean-up comes before the code is looked up, so an unknown code also clears the running
    // flags and closes the data file.
    if (TheDurvHooks().clearRunningFlags)
        TheDurvHooks().clearRunningFlags();
    // A null request asks for no intrinsic; it closes the data file through the hook, if one is
    // installed.
    CallIntrinsic(nullptr);
    // Codes outside the table, negative ones included, become null just like the empty entries 0
    // and 38, so one test covers them all.
    const DurvErrorMessage *text = code >= 0 && code < int(std::size(CodeTexts)) ? CodeTexts[code] : nullptr;
    if (!text)
        throw DurvExcept("Unknown DURV error");
    // These two texts take the held name, so they are formatted first; the others are thrown as
    // they stand.
    if (code == 16 || code == 18)
        throw DurvExcept(FormatMessageArgs(text->Text(), HeldName().Text()).Text());
    throw DurvExcept(*text);
}
