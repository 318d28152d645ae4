#pragma once

class DurvValue;
class String;

// The command line that announces a shared DURV variable; exactly this text, nothing after it.
constexpr const char *MpiShareWord = "DURVshare";

// On the root: checks the whole value, then sends the share line, and per rank the name (tag 20)
// and the value (tag 21) to every other rank in ascending order.
void MpiShareValue(const String &name, const DurvValue &value);
// On a following rank: receives the name and the value and assigns it to that DURV variable.
void MpiReceiveShared();
