#pragma once

class Console;
class File;

// Opens an output file (name and mode flags set). When the file exists it warns, then appends,
// overwrites or, when asking, lets the user choose (cancel raises a silent ESCInterrupt), and
// reports what was done.
void OpenOutputWithPrompt(File &file, Console *console, bool ask);

// The two halves of OpenOutputWithPrompt, for a writer that opens the file itself. Settling warns
// and chooses the mode of an existing file, and answers whether the file existed; reporting writes
// the notice once the file was written.
bool SettleExistingOutput(File &file, Console *console, bool ask);
void ReportExistingOutput(const File &file, Console *console);
