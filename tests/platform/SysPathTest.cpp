/*
 * Checks path, file and environment helpers against the real file system. Temporary files supply
 * unique names, and each test removes what it made. Failure shows as false or an empty string, not
 * as an exception.
 */
#include "platform/sys/SysPath.h"
#include "platform/sys/SysEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(SysPath, FullPathNormalisesDotsAndJoinsTheWorkingDirectory) {
    std::string cwd = SysCurrentDirectory();
    ASSERT_FALSE(cwd.empty());
    EXPECT_EQ(SysFullPath("x.dat"), SysFullPath(cwd + "/x.dat"));
    EXPECT_EQ(SysFullPath("sub/../x.dat"), SysFullPath("./x.dat"));
    EXPECT_EQ(SysFullPath("/nowhere/a/./b/../c.dat"), "/nowhere/a/c.dat");
}

TEST(SysPath, TempFilesAreUniqueAndRemovable) {
    std::string dir = SysTempDirectory();
    std::string a = SysMakeTempFile(dir, "TVR");
    std::string b = SysMakeTempFile(dir, "TVR");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(a.rfind(dir + "/TVR", 0), 0u);
    EXPECT_TRUE(SysPathExists(a));
    EXPECT_TRUE(SysRemoveFile(a));
    EXPECT_TRUE(SysRemoveFile(b));
    EXPECT_FALSE(SysPathExists(a));
    EXPECT_TRUE(SysMakeTempFile("/no/such/dir", "TVR").empty());
}

TEST(SysPath, SizeAndDiskFree) {
    std::string path = SysMakeTempFile(SysTempDirectory(), "TVR");
    { std::ofstream(path) << "12345"; }
    uint64_t size = 0;
    EXPECT_TRUE(SysFileSize(path, size));
    EXPECT_EQ(size, 5u);
    SysRemoveFile(path);
    EXPECT_FALSE(SysFileSize(path, size));
    uint64_t bytes = 0;
    EXPECT_TRUE(SysDiskFree(SysTempDirectory(), bytes));
    EXPECT_GT(bytes, 0u);
    EXPECT_FALSE(SysDiskFree("/no/such/dir", bytes));
}

TEST(SysEnvironment, SetGetAndUnset) {
    EXPECT_TRUE(SysSetEnv("TVR_SYS_TEST", "value 1"));
    EXPECT_EQ(SysGetEnv("TVR_SYS_TEST"), "value 1");
    EXPECT_EQ(SysGetEnv("TVR_SYS_TEST_UNSET"), "");
    // An equals sign separates name from value in the environment, so it cannot be part of a name.
    EXPECT_FALSE(SysSetEnv("A=B", "x"));
}

TEST(SysPath, FindFileIgnoringCaseTakesTheExactNameElseTheFirstSorted) {
    // The temporary file only reserves a unique name; it is removed so that a directory can take
    // its place.
    const std::string dir = SysMakeTempFile(SysTempDirectory(), "TVR");
    SysRemoveFile(dir);
    std::filesystem::create_directories(dir + "/a.ini");
    const std::string d = dir + "/";
    // The directory a.ini matches apart from case, but only files count.
    EXPECT_EQ(SysFindFileIgnoringCase(d, "a.INI"), "");
    for (const char *name : {"A.ini", "a.Ini"})
        std::ofstream(d + name) << "x";
    // Upper case sorts before lower case, so A.ini wins over a.Ini until the exact name exists.
    EXPECT_EQ(SysFindFileIgnoringCase(d, "a.INI"), d + "A.ini");
    std::ofstream(d + "a.INI") << "x";
    EXPECT_EQ(SysFindFileIgnoringCase(d, "a.INI"), d + "a.INI");
    EXPECT_EQ(SysFindFileIgnoringCase(d, "b.INI"), "");
    EXPECT_EQ(SysFindFileIgnoringCase(d + "none/", "a.INI"), "");
    std::filesystem::remove_all(dir);
}
