/*
 * Asks for a file path, either in a modal dialog built from the layer's own controls or, when a
 * hook is installed, from the hook's answer with nothing shown. Both ways build a Chooser, which
 * holds the current folder and filter and turns typed text into a checked path. For the dialog,
 * RunFileChooser keeps a Shown on its stack and passes its address through WM_INITDIALOG into the
 * dialog's user slot, from where the handlers fetch it. Commands change the folder or filter and
 * refill the lists, until Accept stores a path and ends the dialog.
 */
#include "platform/ui/FileChooser.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Dialog.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Static.h"

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>
#include <optional>
#include <system_error>

namespace ui {
namespace {

namespace fs = std::filesystem;

// Control ids share one number space with IDOK and IDCANCEL, since Command switches on all of them
// together.
constexpr std::uintptr_t FolderText = 100;
constexpr std::uintptr_t FolderList = 101;
constexpr std::uintptr_t FileList = 102;
constexpr std::uintptr_t NameEdit = 103;
constexpr std::uintptr_t FilterList = 104;
constexpr std::int32_t Width = 520;
constexpr std::int32_t Height = 380;

FileChooserHook &Hook() {
    static FileChooserHook hook;
    return hook;
}

std::string Slashed(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The trailing slash lets callers append a name directly. An empty directory becomes "/".
std::string WithSlash(std::string directory) {
    if (directory.empty() || directory.back() != '/')
        directory += '/';
    return directory;
}

// Tries the patterns between semicolons one by one, ignoring case. For "*.cpp;*.h" the pieces are
// [0, 5) and [6, 9); start then becomes 10, past the size of 9, and the loop ends. Spaces around a
// semicolon are not trimmed and count as part of the pattern.
bool Matches(const std::string &name, const std::string &patterns) {
    std::size_t start = 0;
    while (start <= patterns.size()) {
        const std::size_t end = std::min(patterns.find(';', start), patterns.size());
        const std::string pattern = patterns.substr(start, end - start);
        // "*.*" is taken as every name, as on Windows; fnmatch would demand a dot and miss
        // "Makefile". An empty pattern matches nothing.
        if (pattern == "*.*" ||
            (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0))
            return true;
        start = end + 1;
    }
    return false;
}

// "log" of "*.log"; empty for other forms.
std::string ExtensionOf(const std::string &defaultExtension) {
    if (defaultExtension.size() < 3 || defaultExtension.compare(0, 2, "*.") != 0)
        return {};
    // A wildcard or a list is no usable extension, so "*.*" and "*.a;*.b" both give an empty
    // result.
    const std::string extension = defaultExtension.substr(2);
    return extension.find_first_of("*?;") == std::string::npos ? extension : std::string();
}

// One run of the chooser: where it is and what it resolves.
struct Chooser {
    // Only a reference, so the request must outlive the chooser.
    const FileChooserRequest &request;
    std::vector<std::pair<std::string, std::string>> filters;
    std::size_t filter = 0;
    std::string directory;

    explicit Chooser(const FileChooserRequest &r) : request(r), filters(ParseFilterBuffer(r.filterBuffer)) {
        // The request counts filters from 1, the vector from 0: 2 selects filters[1]. An index out
        // of range leaves the first filter selected.
        if (r.filterIndex >= 1 && std::size_t(r.filterIndex) <= filters.size())
            filter = std::size_t(r.filterIndex - 1);
        std::error_code error;
        // The error_code form does not throw; if the working directory can't be read the path is
        // empty and WithSlash makes it "/".
        directory = WithSlash(r.directory.empty() ? fs::current_path(error).string() : Slashed(r.directory));
    }

    // The full path of a typed text, with the default extension for a name without one.
    std::string Resolve(const std::string &typed) const {
        const std::string text = Slashed(typed);
        fs::path path = !text.empty() && text.front() == '/' ? fs::path(text) : fs::path(directory) / text;
        // Purely textual, without following links: "../b.txt" typed in "/home/a/" gives
        // "/home/b.txt".
        path = path.lexically_normal();
        std::error_code error;
        const std::string extension = ExtensionOf(request.defaultExtension);
        // An existing folder gets no extension, so that typing its name still enters it. With
        // "*.log", "report" becomes "report.log" and "report.txt" stays.
        if (!extension.empty() && !path.has_extension() && !fs::is_directory(path, error))
            path += "." + extension;
        return path.string();
    }

    bool IsFolder(const std::string &path) const {
        std::error_code error;
        return fs::is_directory(path, error);
    }

    // Existence matters only when opening with mustExist; in the other cases any path passes. A
    // folder fails the check because it is no regular file.
    bool Acceptable(const std::string &path) const {
        std::error_code error;
        return !(request.open && request.mustExist) || fs::is_regular_file(path, error);
    }

    // The size is counted in bytes, and a path of exactly the capacity still fits. For
    // "/tmp/a.log" the last slash is at 4, so the name offset is 5.
    FileChoice Choice(const std::string &path) const {
        FileChoice choice;
        if (path.size() > request.capacity) {
            choice.error = FNERR_BUFFERTOOSMALL;
            return choice;
        }
        choice.chosen = true;
        choice.path = path;
        choice.nameOffset = path.rfind('/') + 1;
        return choice;
    }

    // Sorted names of the folder's sub-folders and of its files that match the filter.
    std::pair<std::vector<std::string>, std::vector<std::string>> Listing() const {
        std::vector<std::string> folders{".."};
        std::vector<std::string> files;
        std::error_code error;
        // Errors end the loop instead of throwing, so an unreadable folder still lists "..", the
        // way out of it.
        for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            // Hidden entries are left out of both lists.
            if (name.empty() || name.front() == '.')
                continue;
            // A separate error code, so that one entry whose type can't be read does not end the
            // whole listing.
            std::error_code kind;
            // Folders are listed whatever the filter is. Without any filter no file is listed, and
            // the index test keeps the lookup in range.
            if (it->is_directory(kind))
                folders.push_back(name);
            else if (filter < filters.size() && Matches(name, filters[filter].second))
                files.push_back(name);
        }
        // Sorting starts after the first element to keep ".." on top.
        std::sort(folders.begin() + 1, folders.end());
        std::sort(files.begin(), files.end());
        return {folders, files};
    }
};

// The shown chooser: the run's state is the dialog's user slot.
struct Shown {
    Chooser chooser;
    // Set by Accept just before it ends the dialog with IDOK, and read only after that result.
    std::string chosen;
};

// Valid only once WM_INITDIALOG has stored the pointer in the user slot.
Shown &ShownOf(Desktop &desktop, WindowId dialog) {
    return *reinterpret_cast<Shown *>(desktop.UserData(dialog));
}

void Fill(Desktop &desktop, WindowId dialog, std::uintptr_t id, const std::vector<std::string> &texts) {
    const WindowId list = GetDlgItem(desktop, dialog, id);
    desktop.SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const std::string &text : texts)
        desktop.SendMessage(list, LB_ADDSTRING, 0, LParam(text.c_str()));
}

// Reads the folder from disk anew on each call, so it must follow every change of the chooser's
// directory or filter.
void ShowFolder(Desktop &desktop, WindowId dialog) {
    Shown &shown = ShownOf(desktop, dialog);
    SetWindowText(desktop, GetDlgItem(desktop, dialog, FolderText), shown.chooser.directory);
    const auto [folders, files] = shown.chooser.Listing();
    Fill(desktop, dialog, FolderList, folders);
    Fill(desktop, dialog, FileList, files);
}

std::string ItemText(Desktop &desktop, WindowId list) {
    const LResult index = desktop.SendMessage(list, LB_GETCURSEL, 0, 0);
    const LResult length = desktop.SendMessage(list, LB_GETTEXTLEN, WParam(index), 0);
    // A negative index means that nothing is selected; the length asked for with it is then
    // discarded.
    if (index < 0 || length < 0)
        return {};
    // The message also writes a closing NUL, which the length leaves out: "notes" needs 6 bytes
    // and is cut back to 5.
    std::string text(std::size_t(length) + 1, '\0');
    desktop.SendMessage(list, LB_GETTEXT, WParam(index), LParam(text.data()));
    text.resize(std::size_t(length));
    return text;
}

// Normalizing resolves the ".." entry: "/home/a/.." becomes "/home/", while "/.." stays at "/".
void Enter(Desktop &desktop, WindowId dialog, const std::string &folder) {
    Shown &shown = ShownOf(desktop, dialog);
    shown.chooser.directory = WithSlash(fs::path(folder).lexically_normal().string());
    ShowFolder(desktop, dialog);
}

// OK with the name field's text: a folder is entered, a file ends the question.
void Accept(Desktop &desktop, WindowId dialog) {
    Shown &shown = ShownOf(desktop, dialog);
    const std::string typed = GetWindowText(desktop, GetDlgItem(desktop, dialog, NameEdit));
    if (typed.empty())
        return;
    const std::string path = shown.chooser.Resolve(typed);
    // Folders must be tested before Acceptable, which would refuse them when the file must exist
    // and let them through as a result otherwise.
    if (shown.chooser.IsFolder(path)) {
        Enter(desktop, dialog, path);
        // Cleared so that the next OK does not resolve the same text again inside the new folder.
        SetWindowText(desktop, GetDlgItem(desktop, dialog, NameEdit), "");
        return;
    }
    if (!shown.chooser.Acceptable(path)) {
        ShowMessageBox(desktop, dialog, path + "\nFile not found.", shown.chooser.request.title,
                       MB_OK | MB_ICONWARNING);
        return;
    }
    // Stored before the dialog ends, because RunFileChooser reads it once the modal call returns.
    shown.chosen = path;
    EndDialog(dialog, IDOK);
}

void Command(Desktop &desktop, WindowId dialog, std::uintptr_t id, std::uint32_t code) {
    Shown &shown = ShownOf(desktop, dialog);
    const WindowId control = GetDlgItem(desktop, dialog, id);
    switch (id) {
    case IDOK:
        Accept(desktop, dialog);
        break;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        break;
    case FolderList:
        // A single click only selects. The directory ends in a slash, so the item's text can be
        // appended as it is.
        if (code == LBN_DBLCLK)
            Enter(desktop, dialog, shown.chooser.directory + ItemText(desktop, control));
        break;
    case FileList:
        // The name field is filled first because Accept reads that field and not the list.
        SetWindowText(desktop, GetDlgItem(desktop, dialog, NameEdit), ItemText(desktop, control));
        if (code == LBN_DBLCLK)
            Accept(desktop, dialog);
        break;
    case FilterList:
        if (code == LBN_SELCHANGE) {
            // Without a selection the list answers a negative number, which would turn into a huge
            // index; it is raised to 0.
            shown.chooser.filter =
                std::size_t(std::max<LResult>(0, desktop.SendMessage(control, LB_GETCURSEL, 0, 0)));
            ShowFolder(desktop, dialog);
        }
        break;
    default:
        break;
    }
}

// Takes the edges of the control and passes on position and size: {10, 8, 510, 26} becomes 500 by
// 18 at (10, 8).
WindowId Child(Desktop &desktop, WindowId dialog, const char *className, const std::string &text,
               std::uint32_t style, gdi::Rect r, std::uintptr_t id) {
    return desktop.CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, dialog, id);
}

// Labels that are not looked up later get id 0; the folder text has its own id because ShowFolder
// rewrites it.
void Populate(Desktop &desktop, WindowId dialog) {
    Shown &shown = ShownOf(desktop, dialog);
    // LBS_NOTIFY makes a list report selections and double clicks, on which Command depends.
    const std::uint32_t list = WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_TABSTOP;
    Child(desktop, dialog, StaticClass, "", SS_LEFT, {10, 8, Width - 10, 26}, FolderText);
    Child(desktop, dialog, StaticClass, "Folders", SS_LEFT, {10, 30, 200, 48}, 0);
    Child(desktop, dialog, ListBoxClass, "", list, {10, 50, 200, 230}, FolderList);
    Child(desktop, dialog, StaticClass, "Files", SS_LEFT, {210, 30, Width - 10, 48}, 0);
    Child(desktop, dialog, ListBoxClass, "", list, {210, 50, Width - 10, 230}, FileList);
    Child(desktop, dialog, StaticClass, "File &name:", SS_LEFT, {10, 242, 100, 260}, 0);
    Child(desktop, dialog, EditClass, shown.chooser.request.file, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP,
          {100, 240, Width - 10, 262}, NameEdit);
    Child(desktop, dialog, StaticClass, "Files of &type:", SS_LEFT, {10, 272, 100, 290}, 0);
    Child(desktop, dialog, ListBoxClass, "", list, {100, 270, Width - 10, 318}, FilterList);
    Child(desktop, dialog, ButtonClass, shown.chooser.request.open ? "&Open" : "&Save",
          BS_DEFPUSHBUTTON | WS_TABSTOP, {Width - 190, 326, Width - 105, 350}, IDOK);
    Child(desktop, dialog, ButtonClass, "Cancel", BS_PUSHBUTTON | WS_TABSTOP,
          {Width - 95, 326, Width - 10, 350}, IDCANCEL);
    // Kept in the order of the chooser's filters, so that a list index is also a filter index.
    std::vector<std::string> shownFilters;
    for (const auto &filter : shown.chooser.filters)
        shownFilters.push_back(filter.first);
    Fill(desktop, dialog, FilterList, shownFilters);
    desktop.SendMessage(GetDlgItem(desktop, dialog, FilterList), LB_SETCURSEL, shown.chooser.filter, 0);
    ShowFolder(desktop, dialog);
}

LResult ChooserProc(WindowId dialog, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop &desktop = *Desktop::Current();
    switch (message) {
    case WM_INITDIALOG: {
        // Must come before Populate, which reaches the run's state through this slot.
        desktop.SetUserData(dialog, std::uintptr_t(lParam));
        const gdi::Rect screen = desktop.DesktopRect();
        // Centres the dialog: on a 1920 by 1080 desktop at the origin it goes to (700, 350).
        desktop.MoveWindow(dialog, (screen.left + screen.right - Width) / 2,
                           (screen.top + screen.bottom - Height) / 2, Width, Height);
        Populate(desktop, dialog);
        desktop.SetFocus(GetDlgItem(desktop, dialog, NameEdit));
        // By the Win32 convention 0 says that the focus was set here, so the dialog code should
        // not choose another control.
        return 0;
    }
    case WM_COMMAND:
        Command(desktop, dialog, LowWord(wParam), HighWord(wParam));
        return 1;
    default:
        return 0;
    }
}

// Applies the dialog's own resolving and checks to the hook's text. There is nobody to ask again,
// so a folder or a missing file yields an unchosen result with error 0, just as a cancel does.
FileChoice Answered(const Chooser &chooser, const FileChooserAnswer &answer) {
    if (answer.cancel)
        return {};
    const std::string path = chooser.Resolve(answer.text);
    if (chooser.IsFolder(path) || !chooser.Acceptable(path))
        return {};
    return chooser.Choice(path);
}

} // namespace

// Walks the pairs until an empty shown text or the end. In "Logs\0*.log\0\0" the first NUL is at 4
// and the second at 10, so the next pair would start at 11, where a NUL stops the loop. The end of
// the buffer stands in for a missing NUL, and a text without patterns gets empty ones, which match
// no file.
std::vector<std::pair<std::string, std::string>> ParseFilterBuffer(const std::string &buffer) {
    std::vector<std::pair<std::string, std::string>> filters;
    std::size_t at = 0;
    while (at < buffer.size() && buffer[at] != '\0') {
        const std::size_t shownEnd = std::min(buffer.find('\0', at), buffer.size());
        const std::size_t patternsEnd = std::min(buffer.find('\0', shownEnd + 1), buffer.size());
        filters.emplace_back(buffer.substr(at, shownEnd - at),
                             shownEnd < buffer.size()
                                 ? buffer.substr(shownEnd + 1, patternsEnd - shownEnd - 1)
                                 : std::string());
        at = patternsEnd + 1;
    }
    return filters;
}

void SetFileChooserHook(FileChooserHook hook) { Hook() = std::move(hook); }

FileChoice RunFileChooser(Desktop &desktop, WindowId owner, const FileChooserRequest &request) {
    if (Hook())
        return Answered(Chooser(request), Hook()(request));
    DialogTemplate dialogTemplate;
    dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    dialogTemplate.title = request.title;
    // May live on the stack because the modal call returns only after the dialog has ended.
    Shown shown{Chooser(request), {}};
    const LResult result =
        DialogBoxIndirectParam(desktop, dialogTemplate, owner, ChooserProc, reinterpret_cast<LParam>(&shown));
    if (result != IDOK)
        return {};
    // The capacity is checked only now, so too long a path closes the dialog and reports the error
    // to the caller.
    return shown.chooser.Choice(shown.chosen);
}

} // namespace ui
