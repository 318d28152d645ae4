#pragma once

#include "kernel/core/String.h"

// A command block runs where its function runs, on every process of a group or on some of them, and
// its lines reach no other process. A line that exchanges with the group (a run, a new clump, a ball of
// a partitioned model) pairs up only with the same line on every other process: before its first
// exchange it meets the group with its text. A process that is not running that line there meets a
// line where it waits for the end of the command (its barrier), and the command ends on every process
// with an error line, the group in step.

// The block line now running on this process with its forwarding suspended, which has yet to meet the
// group; empty for none.
String PendingBlockLine();
void SetPendingBlockLine(const String &line);

// Before an exchange with the group: a pending block line meets every other process, which must be
// running the same line ("A command block line that needs the whole group runs on some processes only:
// %1", "Processes run different command block lines: %1 and %2"). Then it is pending no more.
void MeetOnPendingBlockLine();

// A process waiting at the end of a command met another's block line: raises the first text above with
// the line.
[[noreturn]] void RaiseBlockLineElsewhere(const char *line);
