#pragma once

#include "kernel/core/String.h"

#include <cstdint>
#include <string>

class Window;

// One kind of question for a file: its filter list and form, and the file and directory of the last
// answer, where the next question starts.
struct FileDialogRequest {
    FileDialogRequest(const String &initialFile, const String &filterList, bool open)
        : file(initialFile), filterList(filterList), open(open) {}

    // In: the file suggested; out: the file chosen (its bare name when it lies in the working
    // directory, else its full path).
    String file;
    // With its trailing separator; empty: the chooser's choice.
    String directory;
    // One item of the filter list; the first item from the first question on.
    String currentFilter;
    // Items separated by "|", each a description, "," and patterns separated by ";".
    String filterList;
    bool open;
};

namespace FileDialog {
// Asks for a file; true when one was chosen (the request holds it), false when the user cancelled.
// A failure raises WinExcept with the common dialogs' error name. Owner none: the main frame.
bool Run(const String &title, FileDialogRequest &request, Window *owner);

// What the chooser is handed, as the system dialogs take it.
std::string FilterBuffer(const String &filterList);
String DefaultExtension(const String &filterItem);
// The error's name (the texts are the system's, trailing blanks and colons included).
const char *ErrorText(std::uint32_t error);
} // namespace FileDialog

// The program's questions, each made on first use and kept for the run.
FileDialogRequest &CallFileRequest();
// "Save File" and "Restore File": the caller sets the form.
FileDialogRequest &SaveFileRequest();
FileDialogRequest &LogFileRequest();
FileDialogRequest &EchoFileRequest();
FileDialogRequest &ExportSettingsRequest();
// Its filter list is the current output device's, set before each question.
FileDialogRequest &OutputFileRequest();
