#pragma once

#include "platform/ui/Desktop.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ui {

// The error codes of a failed question.
inline constexpr std::uint32_t FNERR_BUFFERTOOSMALL = 0x3003;

// One question for a file, as the system's open and save dialogs take it.
struct FileChooserRequest {
    std::string title;
    // Pairs of texts, each ended by NUL: the text shown, then its patterns separated by ";"; a second
    // NUL after the last pair.
    std::string filterBuffer;
    // 1: the first pair.
    int filterIndex = 1;
    // Where the question starts; empty: the working directory.
    std::string directory;
    // The name suggested.
    std::string file;
    // A name typed without extension gets "ext" when this has the form "*.ext".
    std::string defaultExtension;
    bool open = true;
    // In the open form the chosen file must exist.
    bool mustExist = false;
    // The longest path the caller takes.
    std::size_t capacity = 1023;
};

// The filters of a request as the chooser shows them: (shown text, patterns).
std::vector<std::pair<std::string, std::string>> ParseFilterBuffer(const std::string &buffer);

struct FileChoice {
    bool chosen = false;
    // The full path; the name starts at the offset.
    std::string path;
    std::size_t nameOffset = 0;
    // Not chosen: 0 when the user cancelled, else the error code.
    std::uint32_t error = 0;
};

// What a test hook answers in place of the user: cancel, or the text typed into the name field (a
// name, or a path, relative to the question's directory or absolute).
struct FileChooserAnswer {
    bool cancel = false;
    std::string text;
};
using FileChooserHook = std::function<FileChooserAnswer(const FileChooserRequest &request)>;
// None: the chooser is shown.
void SetFileChooserHook(FileChooserHook hook);

// The layer's modal file chooser: the folder shown, its sub-folders (".." first), its files that
// match the current filter, the filter list and the name field. A folder is entered by a double
// click or by its name typed; a file is chosen by a double click, or by OK with its name typed. A
// name that names no file in the open form is refused with a message, and the chooser stays.
FileChoice RunFileChooser(Desktop &desktop, WindowId owner, const FileChooserRequest &request);

} // namespace ui
