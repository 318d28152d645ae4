#pragma once

#include "kernel/core/Message.h"

class Command;
class Console;
class Symbol;

// The "print" keywords of the DURV processor, in matching order.
namespace DurvListingKeywords {
extern const Keyword Durv;
extern const Keyword Code;
extern const Keyword Symbols;
extern const Keyword Tables;
extern const Keyword Durvcalls;
extern const Keyword Memory;
} // namespace DurvListingKeywords

// The listing of keyword `which` (1-based, in the order above), paginated.
void PrintDurvListing(int which, Console &console);

// "print" of a symbol: a function runs first; an array takes up to one index per dimension from
// the command.
void PrintSymbolValue(Symbol &symbol, Command &command, Console &console);
