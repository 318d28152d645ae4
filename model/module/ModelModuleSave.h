#pragma once

class Console;
class File;

// The three-dimensional model's section of the save file, its re-link, and the report after a
// restore (the renumbered walls of an early file).
void SaveSpaceModel(File &stream);
void RestoreSpaceModel(File &stream);
void RelinkSpaceModel();
void AfterSpaceModelRestore(Console &console);
