#pragma once

class Command;
class Console;
class Range;

// PRINT "balls": one table of ball data, in creation order, for the balls the range accepts.
void PrintBalls(Command &command, Console &console, const Range *range);
// PRINT "bc": the ids of each ball's contact partners.
void PrintBallNeighbours(Console &console, const Range *range);
