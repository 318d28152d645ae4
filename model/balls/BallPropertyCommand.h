#pragma once

#include "model/dimension/Dim3.h"
#include "model/module/ValueModifier.h"

#include <span>

class Command;
class Console;
class Range;
struct BallPropertyEntry;
template <class D> struct BallPropertySteps;

template <> struct BallPropertySteps<Dim3> { static std::span<const BallPropertyEntry> OwnEntries(); };

// The ball part of PROPERTY: one keyword and its value for every ball the range accepts. Answers
// 0 when it handled a group, else the keyword reader's code.
int BallPropertyCommand(Command &command, Console &console, const Range *range);
