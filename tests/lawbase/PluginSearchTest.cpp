/*
 * Checks how a plug-in name turns into a file path. FileNames gives the names to try, Folders the
 * places to look, and Find goes through the folders in order, trying the names in each, and
 * answers an empty string when nothing fits. The tests that need real files work in a temporary
 * tree whose work folder is made the current one.
 */
#include "lawbase/PluginSearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

TEST(PluginSearch, FileNamesTriedForAName) {
    // The folder is dropped, then come the name as given, the stem with .so and the same with a
    // lib prefix. A name already ending in .so is listed once, and a path ending in a slash has no
    // file name and gives an empty list.
    const std::vector<std::pair<std::string, Names>> cases = {
        {"creeplink.dll", {"creeplink.dll", "creeplink.so", "libcreeplink.so"}},
        {"creeplink", {"creeplink", "creeplink.so", "libcreeplink.so"}},
        {"x.so", {"x.so", "libx.so"}},
        {"/opt/laws/y.dll", {"y.dll", "y.so", "liby.so"}},
        {"laws/", {}},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(PluginSearch::FileNames(name), expected) << name;
}

TEST(PluginSearch, NameWithSlashIsOnlyLookedForInItsFolder) {
    EXPECT_EQ(PluginSearch::Folders("/opt/laws/y.dll", "/home/me"), Names{"/opt/laws"});
    EXPECT_EQ(PluginSearch::Folders("laws/y.dll", "/home/me"), Names{"laws"});
    // A file directly under the root keeps "/" as its folder.
    EXPECT_EQ(PluginSearch::Folders("/y.dll", ""), Names{"/"});
}

TEST(PluginSearch, BareNameIsLookedForInWorkingProgramAndHomeFolders) {
    const Names folders = PluginSearch::Folders("y.dll", "/home/me");
    // On Linux this link points to the running executable, and the plugins folder is expected
    // beside it.
    const fs::path program = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(folders,
              (Names{fs::current_path().string(), (program.parent_path() / "plugins").string(), "/home/me"}));
    // An empty home adds no folder, which leaves the working and the program's plugins folder.
    EXPECT_EQ(PluginSearch::Folders("y.dll", "").size(), 2u);
}

class PluginSearchFolders : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("lawsearch" + std::to_string(getpid()));
        fs::create_directories(root / "work");
        fs::create_directories(root / "home");
        previous = fs::current_path();
        fs::current_path(root / "work");
    }
    void TearDown() override {
        // Leaves the temporary tree before deleting it, as the working folder lies inside and
        // later tests need one that exists.
        fs::current_path(previous);
        fs::remove_all(root);
    }
    void Touch(const fs::path &file) { std::ofstream(root / file) << "x"; }
    std::string Path(const fs::path &file) { return (root / file).string(); }

    fs::path root, previous;
};

TEST_F(PluginSearchFolders, WorkingFolderBeforeHomeAndGivenNameBeforeLibPrefix) {
    const std::string home = Path("home");
    EXPECT_EQ(PluginSearch::Find("law.dll", home), "");
    Touch("home/liblaw.so");
    EXPECT_EQ(PluginSearch::Find("law.dll", home), Path("home/liblaw.so"));
    Touch("home/law.so");
    EXPECT_EQ(PluginSearch::Find("law.dll", home), Path("home/law.so"));
    Touch("work/liblaw.so");
    EXPECT_EQ(PluginSearch::Find("law.dll", home), Path("work/liblaw.so"));
    Touch("work/law.dll");
    EXPECT_EQ(PluginSearch::Find("law.dll", home), Path("work/law.dll"));
    // The folder outranks the name: law.so in home is a better name match, but liblaw.so in work
    // is found first. law.dll is not tried for a name without that ending.
    EXPECT_EQ(PluginSearch::Find("law", home), Path("work/liblaw.so")) << "neither law nor law.so in work";
}

TEST_F(PluginSearchFolders, FoundPathsAlwaysHoldASlash) {
    Touch("work/law.so");
    EXPECT_EQ(PluginSearch::Find("law", ""), Path("work/law.so"));
    // The slash limits the search to the folder ".", which stays in the answer as it was written.
    EXPECT_EQ(PluginSearch::Find("./law", ""), "./law.so");
    fs::create_directories(root / "work/sub");
    // sub exists but is empty, and law.so in its parent is not taken instead.
    EXPECT_EQ(PluginSearch::Find("sub/law", ""), "");
}

TEST(PluginSearch, TriedListsNamesAndFolders) {
    EXPECT_EQ(PluginSearch::Tried("/opt/laws/y.dll", ""), "y.dll, y.so, liby.so in /opt/laws");
}

} // namespace
