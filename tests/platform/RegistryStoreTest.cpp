/*
 * Checks a registry kept as a directory tree, where a key holding values is a text file of
 * NAME=value lines. The first test reads a file written by hand; the second builds keys through
 * the store and compares the file's text. Both work under a temporary root with the process id in
 * its name, so parallel runs stay apart.
 */
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

TEST(RegistryStore, ReadsValuesOfAKeyFileWithoutCreatingKeys) {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tvr_registry_test_" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Software" / "Tavrin");
    // The two lines end differently on purpose: the carriage return must not become part of the
    // value of OTHER.
    std::ofstream(root / "Software" / "Tavrin" / "GRN3D310") << "OTHER=1\r\nTAVRIN=/opt/tavrin\n";

    RegistryStore store(root.string());
    std::string value;
    EXPECT_TRUE(store.KeyExists("Software\\Tavrin\\GRN3D310"));
    EXPECT_TRUE(store.ReadValue("Software\\Tavrin\\GRN3D310", "TAVRIN", value));
    EXPECT_EQ(value, "/opt/tavrin");
    EXPECT_TRUE(store.ReadValue("Software/Tavrin/GRN3D310", "OTHER", value));
    EXPECT_EQ(value, "1");
    // Names must match whole: neither TAV nor the key GRN3D may be answered from a longer name
    // that begins the same way.
    EXPECT_FALSE(store.ReadValue("Software\\Tavrin\\GRN3D310", "TAV", value));
    EXPECT_FALSE(store.ReadValue("Software\\Tavrin\\GRN3D", "TAVRIN", value));
    EXPECT_FALSE(store.KeyExists("Software\\Tavrin\\GRN3D"));
    EXPECT_FALSE(std::filesystem::exists(root / "Software" / "Tavrin" / "GRN3D"));
    std::filesystem::remove_all(root);
}

TEST(RegistryStore, CreatedKeysAreFilesAndTheirValuesAreRewrittenWhole) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("registry-write-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    RegistryStore store(root.string());
    bool created = false;
    // Parents come before children here, and each step must report a new key.
    for (const char *key : {"Software", "Software\\Tavrin", "Software\\Tavrin\\GRN3D310"}) {
        ASSERT_TRUE(store.CreateKey(key, &created)) << key;
        EXPECT_TRUE(created) << key;
    }
    ASSERT_TRUE(store.CreateKey("Software\\Tavrin\\GRN3D310", &created));
    EXPECT_FALSE(created);
    const std::filesystem::path file = root / "Software" / "Tavrin" / "GRN3D310";
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    ASSERT_TRUE(store.WriteValue("Software\\Tavrin\\GRN3D310", "X1", "-8"));
    ASSERT_TRUE(store.WriteValue("Software\\Tavrin\\GRN3D310", "Max", "1"));
    ASSERT_TRUE(store.WriteValue("Software\\Tavrin\\GRN3D310", "X1", "12"));
    std::string value;
    ASSERT_TRUE(store.ReadValue("Software\\Tavrin\\GRN3D310", "X1", value));
    EXPECT_EQ(value, "12");
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Writing X1 again replaces its line, so the file holds 12 once and no trace of -8.
    EXPECT_EQ(text, "Max=1\nX1=12\n");
    // A key gaining a sub-key keeps its values.
    ASSERT_TRUE(store.CreateKey("Software\\Tavrin\\GRN3D310\\Sub", &created));
    ASSERT_TRUE(store.ReadValue("Software\\Tavrin\\GRN3D310", "Max", value));
    EXPECT_EQ(value, "1");
    // The key is a directory by now; a directory occupying this name inside it makes the write
    // fail, and the store must report an error code.
    std::filesystem::create_directories(root / "Software" / "Tavrin" / "GRN3D310" / ".values.new~");
    EXPECT_FALSE(store.WriteValue("Software\\Tavrin\\GRN3D310", "X1", "1"));
    EXPECT_NE(store.LastError(), 0);
    std::filesystem::remove_all(root);
}
