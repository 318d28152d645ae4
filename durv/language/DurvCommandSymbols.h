#pragma once

// Lets the program's command readers take a DURV symbol's value where a number, a flag or a text is
// expected.
void InstallCommandSymbols();
