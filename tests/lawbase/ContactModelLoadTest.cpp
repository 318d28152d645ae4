/*
 * Checks how contact laws are loaded from shared libraries and entered in the model registry. Load
 * answers null on success or a text otherwise, and its flag tells a harmless notice from a fatal
 * error. The tests cover the accepted spellings of a name, the places searched, files that cannot
 * serve as a law, and clones made from a loaded prototype. Scenarios that load a library run in a
 * child process, while those where nothing gets loaded run directly.
 */
#include "lawbase/ContactModel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

// The folder is supplied by the build through a macro.
const std::string pluginDir = TEST_PLUGIN_DIR;
constexpr uint32_t testType = 4242;

bool Contains(const char *text, const std::string &part) {
    return text && std::string(text).find(part) != std::string::npos;
}

// Loaded libraries stay for the life of the process, so every load scenario runs in a child
// process of its own that starts with an empty registry. The check answers "" or what failed.
void InFreshProcess(const std::function<std::string()> &check) {
    // A failed expectation inside the child would not reach the parent, so the check reports
    // through the exit code. Its text goes to stderr, where gtest shows it if the code is wrong.
    // The explicit exit is needed because EXPECT_EXIT fails when its statement merely returns.
    EXPECT_EXIT(
        {
            const std::string failure = check();
            std::fprintf(stderr, "%s", failure.c_str());
            std::exit(failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

class ContactModelLoadTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ContactModelLoadTest, LoadsOnceThenAnswersNotice) {
    const std::string name = GetParam();
    InFreshProcess([&]() -> std::string {
        // Starts as true, and the second load must leave it so: a repeated load is a notice and
        // not an error.
        bool nonFatal = true;
        if (const char *text = ContactModel::Load(name.c_str(), nonFatal))
            return std::string("first load failed: ") + text;
        if (ContactModel::NumModels() != 1 || !ContactModel::FindByType(testType))
            return "the prototype is not registered";
        if (std::string(ContactModel::GetModel(0)->Name()) != "testlaw")
            return "wrong model registered";
        const char *again = ContactModel::Load(name.c_str(), nonFatal);
        if (!Contains(again, "already loaded") || !nonFatal)
            return "second load does not answer a notice";
        if (ContactModel::NumModels() != 1)
            return "second load added a model";
        return "";
    });
}

// A bare name, a name with the Windows extension and a full path must all lead to the same
// library.
INSTANTIATE_TEST_SUITE_P(NameForms, ContactModelLoadTest,
                         ::testing::Values("testlaw", "testlaw.dll", pluginDir + "/testlaw.so"));

TEST(ContactModelLoad, MissingFileIsFatalAndNamesTheTriedFiles) {
    // The flag starts as true so that false can only come from the call.
    bool nonFatal = true;
    const char *text = ContactModel::Load("nosuchlaw.dll", nonFatal);
    EXPECT_FALSE(nonFatal);
    // A .dll name is also tried with the .so extension and with the lib prefix, and the message
    // lists these attempts along with the plugin folder.
    for (const char *tried : {"nosuchlaw.dll", "nosuchlaw.so", "libnosuchlaw.so", "/plugins"})
        EXPECT_TRUE(Contains(text, tried)) << text << " lacks " << tried;
}

TEST(ContactModelLoad, FileThatIsNoSharedObjectIsFatalWithTheLoaderText) {
    // The process number in the name keeps test runs at the same time from sharing the file.
    const fs::path bogus = fs::temp_directory_path() / ("bogus" + std::to_string(getpid()) + ".so");
    std::ofstream(bogus) << std::string(200, 'x'); // longer than an ELF header
    bool nonFatal = true;
    const char *text = ContactModel::Load(bogus.c_str(), nonFatal);
    EXPECT_FALSE(nonFatal);
    EXPECT_TRUE(Contains(text, bogus.string() + ": ")) << text;
    EXPECT_TRUE(Contains(text, "header")) << text; // dlerror: "invalid ELF header" or "file too short"
    // The count is zero in this process because successful loads happen in children.
    EXPECT_EQ(ContactModel::NumModels(), 0);
    fs::remove(bogus);
}

// The library itself opens, but no model registers while it loads, which counts as an error of its
// own.
TEST(ContactModelLoad, LibraryWithoutModelIsFatal) {
    InFreshProcess([]() -> std::string {
        bool nonFatal = true;
        const char *text = ContactModel::Load((pluginDir + "/emptylib.so").c_str(), nonFatal);
        if (!Contains(text, "emptylib.so holds no contact model") || nonFatal)
            return std::string("unexpected answer: ") + (text ? text : "null");
        return ContactModel::NumModels() == 0 ? "" : "a model was registered";
    });
}

// Both libraries carry type 4242. The second is turned away with a message naming the type and the
// file, and the type still finds the first model.
TEST(ContactModelLoad, DuplicateTypeIsFatalAndKeepsTheFirstModel) {
    InFreshProcess([]() -> std::string {
        bool nonFatal = true;
        if (ContactModel::Load("testlaw", nonFatal))
            return "testlaw did not load";
        const char *text = ContactModel::Load("dupelaw", nonFatal);
        if (!Contains(text, "type 4242") || !Contains(text, "dupelaw.so") || nonFatal)
            return std::string("unexpected answer: ") + (text ? text : "null");
        if (ContactModel::NumModels() != 1 ||
            std::string(ContactModel::FindByType(testType)->Name()) != "testlaw")
            return "the registry changed";
        return "";
    });
}

TEST(ContactModelLoad, HomeFolderIsSearched) {
    InFreshProcess([]() -> std::string {
        const fs::path home = fs::temp_directory_path() / ("lawhome" + std::to_string(getpid()));
        fs::create_directories(home);
        // The copy has a name of its own, so the request for homelaw.dll must be turned into
        // libhomelaw.so and found in the home folder.
        fs::copy_file(pluginDir + "/testlaw.so", home / "libhomelaw.so");
        ContactModel::SetHomeFolder(home.c_str());
        bool nonFatal = true;
        const char *text = ContactModel::Load("homelaw.dll", nonFatal);
        // The folder can go at once, since on Linux a loaded library stays mapped after its file
        // is deleted.
        fs::remove_all(home);
        if (text)
            return text;
        return ContactModel::NumModels() == 1 ? "" : "no model registered";
    });
}

TEST(ContactModelLoad, ClonesWorkThroughTheRegistry) {
    InFreshProcess([]() -> std::string {
        bool nonFatal = true;
        if (ContactModel::Load("testlaw", nonFatal))
            return "testlaw did not load";
        ContactModel *prototype = ContactModel::FindByType(testType);
        ContactModel *model = prototype->Clone(nullptr);
        // The property is set on the clone alone. Its force is 100 * 0.01 = 1, while the
        // prototype's first property must stay 0 and the clone must not be counted in the
        // registry.
        model->AcceptProp(model->NameToIndex("tl_kn"), 100.0);
        FdBlock block;
        block.overlap = 0.01;
        model->FDlaw(block, 3);
        const bool ok = block.normalForce == 1.0 && !block.noForce && ContactModel::NumModels() == 1 &&
                        prototype->ReturnProp(0) == 0.0 && ContactModel::IsCprop("tl_ks");
        // The caller owns the clone and deletes it.
        delete model;
        return ok ? "" : "the clone does not act on its own";
    });
}

} // namespace
