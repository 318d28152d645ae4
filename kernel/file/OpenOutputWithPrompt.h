#pragma once

class Console;
class File;

// Opens an output file (name and mode flags set). When the file exists it warns, then appends,
// overwrites or, when asking, lets the user choose (cancel raises a silent ESCInterrupt), and
// reports what was done.
void OpenOutputWithPrompt(File &file, Console *console, bool ask);
