#pragma once

#include "model/module/ValueModifier.h"
#include "model2d/Dim2.h"

#include <span>

class Command;
class Console;
class Range;
struct BallPropertyEntry;
template <class D> struct BallPropertySteps;

template <> struct BallPropertySteps<Dim2> { static std::span<const BallPropertyEntry> OwnEntries(); };

namespace model2d {

// The ball part of PROPERTY in the plane: one keyword and its value for every disk the range accepts.
// Answers 0 when it handled a group, else the keyword reader's code.
int BallPropertyCommand(Command &command, Console &console, const Range *range);

} // namespace model2d
