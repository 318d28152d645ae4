/*
 * Asks for a file through the platform's chooser and keeps the answer in the request. Run turns
 * the request's filter list into the chooser's buffer form, shows the chooser and splits the path
 * it returns into directory and name. The functions at the end each own one static request, so the
 * directory, file and filter of one question are still there for the next of its kind. Cancelling
 * or a failure leaves file and directory as they were.
 */
#include "gui/common/FileDialog.h"

#include "gui/windows/Window.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/app/AppWindows.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/system/Paths.h"
#include "platform/ui/FileChooser.h"

#include <string>

namespace {

constexpr int SuggestedLength = 255;
constexpr int ExtensionLength = 9;
constexpr std::size_t FileCapacity = 1023;

const char *const DataFilters = "Data File,*.dat;*.txt;*.dvr|Any File,*.*";

// The patterns part of a filter item: after its first "," up to a further one.
String PatternsOf(const String &item) {
    // "Data File,*.dat;*.txt" gives "*.dat;*.txt"; an item without a comma has no patterns.
    const int comma = item.Find(',');
    if (comma < 0)
        return String();
    String patterns = item.Substr(comma + 1, item.Length());
    const int further = patterns.Find(',');
    return further < 0 ? patterns : patterns.Substr(0, further);
}

String DescriptionOf(const String &item) {
    const int comma = item.Find(',');
    return comma < 0 ? item : item.Substr(0, comma);
}

String FirstItem(const String &filterList) {
    // SplitFirst takes the item off the string it is called on, so a copy is split.
    String rest = filterList;
    return rest.SplitFirst("|");
}

} // namespace

std::string FileDialog::FilterBuffer(const String &filterList) {
    std::string buffer;
    String rest = filterList;
    // "Generic output,*.plt" becomes "Generic output (*.plt)", a null, "*.plt" and a null; one
    // more null ends the whole list. Because of the nulls inside, the buffer has to travel as a
    // std::string with its length, not as a C string. The loop stops at the first empty item.
    for (String item = rest.SplitFirst("|"); !item.IsEmpty(); item = rest.SplitFirst("|")) {
        const String patterns = PatternsOf(item);
        buffer += (DescriptionOf(item) + " (" + patterns + ")").Text();
        buffer += '\0';
        buffer += patterns.Text();
        buffer += '\0';
    }
    buffer += '\0';
    return buffer;
}

String FileDialog::DefaultExtension(const String &filterItem) {
    String patterns = PatternsOf(filterItem);
    // Of several patterns the first counts: "Data File,*.dat;*.txt" gives "*.dat", wildcard
    // included, within the limit of ExtensionLength.
    const int semicolon = patterns.Find(';');
    if (semicolon >= 0)
        patterns = patterns.Substr(0, semicolon);
    return patterns.Substr(0, ExtensionLength);
}

const char *FileDialog::ErrorText(std::uint32_t error) {
    switch (error) {
    case 1:
        return "CDERR_STRUCTSIZE:    ";
    case 2:
        return "CDERR_INITIALIZATION:";
    case 3:
        return "CDERR_NOTEMPLATE:    ";
    case 4:
        return "CDERR_NOHINSTANCE:   ";
    case 5:
        return "CDERR_LOADSTRFAILURE:";
    case 6:
        return "CDERR_FINDRESFAILURE:";
    case 7:
        return "CDERR_LOADRESFAILURE:";
    case 8:
        return "CDERR_LOCKRESFAILURE:";
    case 9:
        return "CDERR_MEMALLOCFAILURE";
    case 10:
        return "CDERR_MEMLOCKFAILURE:";
    case 11:
        return "CDERR_NOHOOK:        ";
    case 0x3001:
        return "FNERR_SUBCLASSFAILURE";
    case 0x3002:
        return "FNERR_INVALIDFILENAME";
    case 0x3003:
        return "FNERR_BUFFERTOOSMALL:";
    // Codes not listed share one text, so the result is never null.
    default:
        return "Unknown CommDlgExtendedError";
    }
}

bool FileDialog::Run(const String &title, FileDialogRequest &request, Window *owner) {
    ui::FileChooserRequest question;
    question.filterBuffer = FilterBuffer(request.filterList);
    if (request.currentFilter.IsEmpty())
        request.currentFilter = FirstItem(request.filterList);
    question.file = request.file.Substr(0, SuggestedLength).Text();
    question.defaultExtension = DefaultExtension(request.currentFilter).Text();
    question.title = title.Text();
    question.directory = request.directory.Text();
    question.open = request.open;
    question.mustExist = true;
    question.capacity = FileCapacity;
    ui::Desktop *desktop = Layer();
    // Without a desktop the answer is the same as for a cancel.
    if (!desktop)
        return false;
    const ui::WindowId native = owner && owner->Hwnd() ? owner->Hwnd() : ui::WindowId(MainFrameWindow());
    const ui::FileChoice choice = ui::RunFileChooser(*desktop, native, question);
    if (!choice.chosen) {
        // Error 0 means the user cancelled; any other code is raised with its name.
        if (choice.error)
            throw WinExcept(ErrorText(choice.error), std::int32_t(choice.error));
        return false;
    }
    // The offset splits "C:\data\run.dat" at 8 into "C:\data\" and "run.dat", so the directory
    // keeps its separator.
    const String directory(choice.path.substr(0, choice.nameOffset).c_str());
    const String name(choice.path.substr(choice.nameOffset).c_str());
    request.directory = directory;
    request.file = directory.Compare(CurrentDirectory()) == 0 ? name : JoinPath(directory, name);
    return true;
}

FileDialogRequest &CallFileRequest() {
    static FileDialogRequest request(String(), String(DataFilters), true);
    return request;
}

FileDialogRequest &SaveFileRequest() {
    static FileDialogRequest request(String(), String("Save File,*.sav;*.sv|Any File,*.*"), false);
    return request;
}

FileDialogRequest &LogFileRequest() {
    static FileDialogRequest request(String(), String("Log File,*.log;*.txt|Any File,*.*"), false);
    return request;
}

FileDialogRequest &EchoFileRequest() {
    static FileDialogRequest request(String(), String("Echo File,*.dat;*.txt;*.drv|Any File,*.*"), false);
    return request;
}

FileDialogRequest &ExportSettingsRequest() {
    static FileDialogRequest request(String(), String(DataFilters), false);
    return request;
}

FileDialogRequest &OutputFileRequest() {
    static FileDialogRequest request(String(), String("Generic output,*.plt"), false);
    return request;
}
