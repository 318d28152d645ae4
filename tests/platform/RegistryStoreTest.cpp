#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <fstream>

TEST(RegistryStore, ReadsValuesOfAKeyFileWithoutCreatingKeys) {
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("tvr_registry_test_" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Software" / "Tavrin");
    std::ofstream(root / "Software" / "Tavrin" / "GRN3D310") << "OTHER=1\r\nTAVRIN=/opt/tavrin\n";

    RegistryStore store(root.string());
    std::string value;
    EXPECT_TRUE(store.KeyExists("Software\\Tavrin\\GRN3D310"));
    EXPECT_TRUE(store.ReadValue("Software\\Tavrin\\GRN3D310", "TAVRIN", value));
    EXPECT_EQ(value, "/opt/tavrin");
    EXPECT_TRUE(store.ReadValue("Software/Tavrin/GRN3D310", "OTHER", value));
    EXPECT_EQ(value, "1");
    EXPECT_FALSE(store.ReadValue("Software\\Tavrin\\GRN3D310", "TAV", value));
    EXPECT_FALSE(store.ReadValue("Software\\Tavrin\\GRN3D", "TAVRIN", value));
    EXPECT_FALSE(store.KeyExists("Software\\Tavrin\\GRN3D"));
    EXPECT_FALSE(std::filesystem::exists(root / "Software" / "Tavrin" / "GRN3D"));
    std::filesystem::remove_all(root);
}
