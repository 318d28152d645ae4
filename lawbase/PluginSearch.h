#pragma once

#include <string>
#include <vector>

// Where the loader looks for a plug-in library. The loader always hands dlopen a path holding a
// '/', so the system's library search never runs on a name a user typed.
class PluginSearch {
public:
    // The names tried in each folder, in order: the name as given, its stem with ".so", and
    // "lib" + stem + ".so" (duplicates dropped).
    static std::vector<std::string> FileNames(const std::string &name);
    // The folders searched: the name's own folder when it has a '/'; otherwise the working
    // folder, "plugins" beside the program and home (when not empty), in that order.
    static std::vector<std::string> Folders(const std::string &name, const std::string &home);
    // The first existing candidate, folder by folder; empty when there is none.
    static std::string Find(const std::string &name, const std::string &home);
    // "a, b, c in f1, f2" for the error text of a library not found.
    static std::string Tried(const std::string &name, const std::string &home);
};
