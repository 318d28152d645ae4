/*
 * Turns a plug-in name into a list of file names and a list of folders and tests their
 * combinations until a regular file turns up. Folders form the outer loop, so an earlier folder
 * wins with its last file name over a later folder with its first. The error text is built from
 * the same two lists as the search, so it names what was really tried.
 */
#include "lawbase/PluginSearch.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string JoinWithCommas(const std::vector<std::string> &items) {
    std::string text;
    for (const auto &item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

void AddUnique(std::vector<std::string> &list, const std::string &item) {
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

} // namespace

// Only the last path component counts: "foo" gives foo, foo.so and libfoo.so, while "dir/foo.so"
// gives foo.so and libfoo.so. A name that is empty or ends in '/' has no file part and gives no
// names, so Find then answers an empty text.
std::vector<std::string> PluginSearch::FileNames(const std::string &name) {
    std::vector<std::string> names;
    const fs::path file = fs::path(name).filename();
    if (file.empty())
        return names;
    const std::string stem = file.stem().string();
    AddUnique(names, file.string());
    AddUnique(names, stem + ".so");
    AddUnique(names, "lib" + stem + ".so");
    return names;
}

std::vector<std::string> PluginSearch::Folders(const std::string &name, const std::string &home) {
    std::vector<std::string> folders;
    if (name.find('/') != std::string::npos) {
        folders.push_back(fs::path(name).parent_path().string());
        if (folders.back().empty())
            folders.back() = "/";
        return folders;
    }
    // The error_code overloads are used so that a folder that cannot be determined is left out of
    // the list instead of ending the search with an exception.
    std::error_code error;
    const fs::path working = fs::current_path(error);
    if (!error)
        AddUnique(folders, working.string());
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        AddUnique(folders, (program.parent_path() / "plugins").string());
    if (!home.empty()) {
        // A relative home folder is made absolute against the working folder, so the path that
        // Find builds from it holds a '/'.
        const fs::path homeFolder = fs::absolute(home, error);
        if (!error)
            AddUnique(folders, homeFolder.string());
    }
    return folders;
}

std::string PluginSearch::Find(const std::string &name, const std::string &home) {
    const auto names = FileNames(name);
    for (const auto &folder : Folders(name, home)) {
        for (const auto &file : names) {
            const fs::path candidate = fs::path(folder) / file;
            std::error_code error;
            // A folder that happens to carry a candidate's name is passed over; a link to a
            // regular file is accepted.
            if (fs::is_regular_file(candidate, error))
                return candidate.string();
        }
    }
    return {};
}

std::string PluginSearch::Tried(const std::string &name, const std::string &home) {
    return JoinWithCommas(FileNames(name)) + " in " + JoinWithCommas(Folders(name, home));
}
