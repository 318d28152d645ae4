/*
 * Checks wildcard searches in a scratch directory, through Start and then Next until it answers
 * false.
 */
#include "platform/sys/SysFileFinder.h"
#include "platform/sys/SysPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <fstream>

TEST(SysFileFinder, FindsMatchesInOrderWithoutTheirDirectory) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tvr_finder_test_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // b.dat is made before a.dat, so the expected order cannot come from the order of creation.
    for (const char *name : {"b.dat", "a.dat", "c.sav"})
        std::ofstream(dir / name) << "x";

    SysFileFinder finder((dir / "*.dat").string());
    ASSERT_TRUE(finder.Start());
    std::string name;
    ASSERT_TRUE(finder.Next(name));
    EXPECT_EQ(name, "a.dat");
    ASSERT_TRUE(finder.Next(name));
    EXPECT_EQ(name, "b.dat");
    EXPECT_FALSE(finder.Next(name));

    SysFileFinder none((dir / "*.log").string());
    // With no match Start itself fails, and Next stays harmless after that.
    EXPECT_FALSE(none.Start());
    EXPECT_FALSE(none.Next(name));
    std::filesystem::remove_all(dir);
}
