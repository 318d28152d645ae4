/*
 * Fills the process-wide registries by assembling grn3d and compares them with literal lists, so
 * that a changed registration order fails here with both lists shown. The tests walk a registry by
 * index, collect names or type numbers in that order and compare the whole vector, which catches a
 * missing, extra or moved entry alike. The registries are shared by the tests that run in one
 * process, so entries must not pile up from test to test. For that reason the tests that add
 * modules of their own do it inside gtest's exit-test child. The identity test also depends on
 * order, because it expects the default texts before it calls Initialise.
 */
#include "apps/ProgramAssembly.h"
#include "apps/ProgramRemoteCalls.h"
#include "durv/histories/DurvHistory.h"
#include "durv/histories/History.h"
#include "durv/ranges/NamedRanges.h"
#include "durv/ranges/RangeElement.h"
#include "durv/runtime/DurvIntrinsic.h"
#include "durv/runtime/DurvShared.h"
#include "graph/devices/DeviceList.h"
#include "graph/devices/GraphicsDevice.h"
#include "graph/items/PlotItem.h"
#include "graph/items/PlotItemPrototypes.h"
#include "gui/devices/DeviceSetupPage.h"
#include "kernel/app/Application.h"
#include "kernel/app/Kernel.h"
#include "kernel/app/ProgramEntry.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/app/UserClass.h"
#include "kernel/commands/CommandProcessor.h"
#include "kernel/commands/ModuleRegistry.h"
#include "kernel/core/Registry.h"
#include "kernel/process/RemoteCall.h"
#include "model/groups/BallGroup.h"
#include "modelplot/MechModelView.h"
#include "modelplot/balls/BallPlotItem.h"
#include "modelplot/contacts/ContactPlotItem.h"

#include "kernel/core/TVRExcept.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Copies the names in registry order into strings, so that a mismatch is compared by text, not by
// pointer, and gtest can print both lists.
std::vector<std::string> ProcessorNames() {
    std::vector<std::string> names;
    const ProcessorRegistry &processors = ProcessorRegistry::Instance();
    for (std::uint32_t i = 0; i < processors.Count(); ++i)
        names.emplace_back(processors.At(i)->Name());
    return names;
}

// A module's place in the module registry, -1 when absent.
int ModulePosition(const Module *module) {
    // The comparison is by address, so the argument must be the registered object itself; an equal
    // module elsewhere gives -1.
    const ModuleRegistry &modules = ModuleRegistry::Instance();
    for (std::uint32_t i = 0; i < modules.Count(); ++i)
        if (modules.At(i) == module)
            return static_cast<int>(i);
    return -1;
}

// A module whose answer at shutdown is chosen by the test, which lets the exit code tell which
// module supplied it.
class ExitCode : public Module {
public:
    explicit ExitCode(int code) : code_(code) {}
    int Shutdown() override { return code_; }

private:
    int code_;
};

// A module that throws during start-up, so that ProgramEntry can be watched handling an exception
// it did not raise itself.
class FailsAtStart : public Module {
public:
    void Initialise(int, char **) override { throw TVRExcept("boom"); }
};

} // namespace

TEST(ProgramAssemblyTest, RegistriesFollowTheProgramTable) {
    AssembleGrn3d();
    AssembleGrn3d(); // assembling again registers nothing twice
    // Both content and order count here: the vector comparison fails if two processors merely
    // change places.
    EXPECT_EQ(ProcessorNames(), (std::vector<std::string>{"GRN", "DURV", "Tables", "Histories", "ViewList",
                                                          "DeviceManager", "GUI", "range", "Screen"}));
    const ModuleRegistry &modules = ModuleRegistry::Instance();
    // The eleven modules are the nine processors, the RegistryChain at place 9, and one more at
    // place 7 that is neither. A fatal check, since the places below mean little with another
    // count.
    ASSERT_EQ(modules.Count(), 11u);
    const ProcessorRegistry &processors = ProcessorRegistry::Instance();
    // Entry i is the module place of processor i. The two registries run in step up to place 6;
    // then "range", processor 7, sits at place 8 and "Screen", processor 8, at place 10.
    const int processorPlaces[] = {0, 1, 2, 3, 4, 5, 6, 8, 10};
    for (std::uint32_t i = 0; i < processors.Count(); ++i)
        EXPECT_EQ(ModulePosition(processors.At(i)), processorPlaces[i]) << processors.At(i)->Name();
    EXPECT_EQ(ModulePosition(&RegistryChain::Instance()), 9);
    EXPECT_EQ(UserClassRegistry::Instance().Count(), 0u) << "the delivered programs have no user class";
}

TEST(ProgramAssemblyTest, ModelIntrinsicGroupsFollowTheDataFunctions) {
    AssembleGrn3d();
    // IntrinsicIndexOf turns an intrinsic's number into its place in the table. The checks below
    // compare places, since the numbers themselves do not follow the order of the table: 7000
    // stands behind 8000.
    const int32_t general = IntrinsicIndexOf(1000);
    // Without this check a negative answer for 100 would satisfy the greater-than comparison that
    // follows.
    ASSERT_GE(IntrinsicIndexOf(100), 0);
    EXPECT_GT(general, IntrinsicIndexOf(100)) << "after the table function";
    EXPECT_EQ(IntrinsicIndexOf(200), IntrinsicIndexOf(104) + 1) << "the graphics functions after the table's";
    // The distance in places equals the distance in numbers, 216 - 200 = 16.
    EXPECT_EQ(IntrinsicIndexOf(216), IntrinsicIndexOf(200) + 16);
    EXPECT_GT(general, IntrinsicIndexOf(216));
    // Numbers and places part here: 1106 is 106 numbers after 1000 but only 63 places, so the
    // general group's numbers have gaps. Its 64 places, 0 to 63, put the ball group's first entry
    // at general + 64.
    EXPECT_EQ(IntrinsicIndexOf(1106), general + 63);
    EXPECT_EQ(IntrinsicIndexOf(2000), general + 64) << "the ball group right after the general group";
    // 2085 stands 83 places after 2000, not 85, so an index cannot be worked out from the number
    // in this group either.
    EXPECT_EQ(IntrinsicIndexOf(2085), general + 64 + 83);
    // Then, each group whole, the wall, wall-segment, wall-face, fluid-cell and cell groups.
    const int32_t walls = IntrinsicIndexOf(8000);
    // Only the order is fixed between the ball group and the walls, not the distance; from here on
    // places are counted from 8000.
    EXPECT_GT(walls, IntrinsicIndexOf(2085));
    EXPECT_EQ(IntrinsicIndexOf(8093), walls + 44);
    // Each group's start gives the length of the one before it: 45 places from 8000, then 56 - 45
    // = 11 from 7000, 61 - 56 = 5 from 7100 and 75 - 61 = 14 from 9000. An intrinsic added to one
    // group shifts the expected places of the groups behind it.
    EXPECT_EQ(IntrinsicIndexOf(7000), walls + 45);
    EXPECT_EQ(IntrinsicIndexOf(7100), walls + 56);
    EXPECT_EQ(IntrinsicIndexOf(9000), walls + 61);
    EXPECT_EQ(IntrinsicIndexOf(9100), walls + 75);
    EXPECT_EQ(IntrinsicIndexOf(9102), walls + 77);
}

TEST(ProgramAssemblyTest, TheDurvHistoryIsTheFirstHistoryPrototype) {
    AssembleGrn3d();
    const HistoryPrototypes &prototypes = HistoryPrototypes::Instance();
    // Fatal, because the next line reads entry 0.
    ASSERT_GE(prototypes.Count(), 1u);
    EXPECT_EQ(prototypes.At(0)->TypeId(), DurvHistory::Type);
    std::vector<std::int32_t> types;
    for (std::uint32_t i = 0; i < prototypes.Count(); ++i)
        types.push_back(prototypes.At(i)->TypeId());
    // The full list repeats the check of the first entry but also fixes the order of the others
    // and their count; a new history type has to be added here.
    EXPECT_EQ(types, (std::vector<std::int32_t>{DurvHistory::Type, 100, 102, 103, 104, 105}))
        << "then ball, energy, diagnostic, measurement sphere and wall";
}

TEST(ProgramAssemblyTest, PlotItemPrototypesInTheOrderTheirKeywordsAreOffered) {
    AssembleGrn3d();
    std::vector<std::int32_t> types;
    const PlotItemPrototypes &prototypes = PlotItemPrototypes::Instance();
    for (std::uint32_t i = 0; i < prototypes.Count(); ++i)
        types.push_back(prototypes.At(i)->TypeId());
    // The table, history and DURV-function plots, the axes and the history locations, then the
    // model's items.
    EXPECT_EQ(types,
              (std::vector<std::int32_t>{2,   1,   3,   4,   5,   100, 101, 102, 103, 104, 105, 114, 115, 118,
                                         119, 120, 106, 107, 108, 109, 110, 117, 902, 123, 124, 121, 122}));
}

TEST(ProgramAssemblyTest, RangeElementsInTheOrderARangeTriesThem) {
    AssembleGrn3d();
    // The element prototypes are reached through free functions with a signed index instead of a
    // registry object, hence the different loop.
    std::vector<std::int32_t> types;
    for (std::int32_t i = 0; i < RangeElementPrototypeCount(); ++i)
        types.push_back(RangeElementPrototype(i)->TypeId());
    // X, Y, named range, annulus, Z, sphere, cylinder, plane, DURV function; then the model's radius,
    // group, id, jset and color.
    EXPECT_EQ(types, (std::vector<std::int32_t>{2, 3, 1, 11, 4, 5, 7, 9, 12, 100, 101, 102, 103, 104}));
}

TEST(ProgramAssemblyTest, HardcopyDevicesInTheOrderSetPlotTriesThem) {
    AssembleGrn3d();
    // Names and default flags are gathered in one pass, so the same index means the same device in
    // both vectors.
    std::vector<std::string> names;
    std::vector<int> defaults;
    const DeviceList &devices = DeviceList::Instance();
    for (std::uint32_t i = 0; i < devices.Count(); ++i) {
        names.emplace_back(devices.At(i)->Name().Text());
        defaults.push_back(devices.At(i)->DefaultFlag());
    }
    // The bitmap device's name follows its type, JPEG at start-up.
    EXPECT_EQ(names, (std::vector<std::string>{"Windows Printer", "Windows Clipboard", "Windows Metafile",
                                               "JPEG bitmap", "PostScript"}));
    // Exactly one device carries the default flag, and it is the first in the list, "Windows
    // Printer".
    EXPECT_EQ(defaults, (std::vector<int>{1, 0, 0, 0, 0}));
}

TEST(ProgramAssemblyTest, DeviceSetupPagesInTheirOrderEachForItsDevice) {
    AssembleGrn3d();
    std::vector<std::string> devices;
    for (DeviceSetupPage *page : DeviceSetupPageList()) {
        devices.emplace_back(page->Device().Name().Text());
        // The lookup must lead from the device back to this very page. Two pages for one device
        // would fail here, since a lookup returns a single page.
        EXPECT_EQ(FindDeviceSetupPage(&page->Device()), page);
    }
    // The pages keep an order of their own: PostScript comes first here but last in the device
    // list, so an index must not be carried from one list to the other.
    EXPECT_EQ(devices, (std::vector<std::string>{"PostScript", "Windows Printer", "Windows Clipboard",
                                                 "Windows Metafile", "JPEG bitmap"}));
}

TEST(ProgramAssemblyTest, IdentityBeforeAndAfterInitialise) {
    // These five checks hold only while no Initialise has run in this process. The earlier tests
    // do no more than assemble, which must leave the identity at its defaults.
    EXPECT_STREQ(ProgramName(), "Default");
    EXPECT_STREQ(ProgramKey(), "Default");
    EXPECT_STREQ(ProgramTitle(), "Default");
    EXPECT_STREQ(ProgramPrompt(), "Default>");
    EXPECT_STREQ(ProgramStem(), "default");
    Kernel &application = AssembleGrn3d();
    // Initialise is told of one argument, and that argument is null, so it has to cope without a
    // program name.
    char *arguments[1] = {nullptr};
    application.Initialise(1, arguments);
    EXPECT_EQ(Dimension(), 3);
    EXPECT_EQ(BuildNumber(), 258);
    EXPECT_EQ(SaveFileMagic(), 0x04E8BAC9u);
    EXPECT_STREQ(ProgramKey(), "GRN3D310");
    EXPECT_STREQ(ProgramName(), "GRN3D");
    EXPECT_STREQ(ProgramTitle(), "Granulon in Three Dimensions");
    EXPECT_STREQ(ProgramPrompt(), "Grn3D>");
    EXPECT_STREQ(ProgramStem(), "grn3d");
    const float version = VersionNumber();
    std::uint32_t bits;
    // Comparing the bits demands exactly the float nearest to 3.1, which is 0x40466666, without
    // any rounding in the comparison; memcpy reads them without breaking the aliasing rules.
    std::memcpy(&bits, &version, sizeof bits);
    EXPECT_EQ(bits, 0x40466666u);
    EXPECT_STREQ(ReleaseKindText(), "");
    EXPECT_STREQ(application.UserExeName(), "GRN3DUSER.EXE");
}

// The modules are registered inside the dying child only: the registry must not keep them.
TEST(ProgramAssemblyTest, FirstNonZeroShutdownAnswerIsTheExitCode) {
    // Two zeros come first to show that they are passed over, and seven comes after five to show
    // that a later non-zero answer does not replace an earlier one.
    ExitCode zero(0), alsoZero(0), five(5), seven(7);
    auto shutDown = [&](int code) {
        // The casts give the braced list one element type, Module *, from which the range-for can
        // deduce it.
        for (Module *module : {static_cast<Module *>(&zero), static_cast<Module *>(&alsoZero),
                               static_cast<Module *>(&five), static_cast<Module *>(&seven)})
            RegisterModule(*module);
        ShutdownAndExit(code);
    };
    // Starting from 0, the modules' answers 0, 0, 5, 7 yield 5.
    EXPECT_EXIT(shutDown(0), ::testing::ExitedWithCode(5), "");
    // A non-zero code passed in already counts as the first one, so 3 stays although a module
    // answers 5.
    EXPECT_EXIT(shutDown(3), ::testing::ExitedWithCode(3), "");
}

TEST(ProgramAssemblyTest, AnErrorEscapingInitialiseIsFatal) {
    AssembleGrn3d();
    FailsAtStart failing;
    // A writable array, because the entry point takes char ** and a string literal is const; the
    // null after it ends the list as for main.
    char program[] = "grn3d";
    char *arguments[] = {program, nullptr};
    auto start = [&] {
        // Registration belongs inside the lambda: gtest runs it in the child, so the parent's
        // registry does not keep a pointer to this local object.
        RegisterModule(failing);
        ProgramEntry(1, arguments);
    };
    // gtest looks for the text in the child's standard error, so both the exit code and the
    // message are checked.
    EXPECT_EXIT(start(), ::testing::ExitedWithCode(1), "Fatal Error: boom");
}

// Every process of a group is the same program, so a call's number names the same call everywhere.
TEST(ProgramAssemblyTest, RemoteCallsAreNumberedInTheTableOrder) {
    AssembleGrn3d();
    // A call's place in this list, counted from 1, is its number, so inserting an entry anywhere
    // but at the end renumbers the calls behind it.
    const std::vector<std::string> table = {"group definition",
                                            "BallIndexCall",
                                            "ball plot data",
                                            "contact plot data",
                                            "bond plot data",
                                            "vector plot data",
                                            "contact-force plot data",
                                            "group plot data",
                                            "contact-bond plot data",
                                            "pipe plot data",
                                            "model extent",
                                            "kernel operations",
                                            "DURV variable",
                                            "named range",
                                            "disk plot data",
                                            "disk group plot data",
                                            "disk contact plot data",
                                            "disk bond plot data",
                                            "disk contact-bond plot data",
                                            "disk contact-force plot data",
                                            "disk bond-force plot data",
                                            "disk vector plot data",
                                            "disk pipe plot data",
                                            "disk BallIndexCall"};
    std::vector<std::string> names;
    for (const ProgramRemoteCall &entry : ProgramRemoteCalls())
        names.emplace_back(entry.name);
    EXPECT_EQ(names, table);
    const RemoteCallRegistry &registry = RemoteCallRegistry::Instance();
    // Fatal, so that the loop does not ask the registry for numbers it does not hold.
    ASSERT_EQ(registry.Count(), 24);
    for (std::int32_t id = 1; id <= 24; ++id) {
        // Numbers start at 1 and the table at 0: number 14, the named range, is table entry 13.
        EXPECT_EQ(registry.At(id), ProgramRemoteCalls()[std::size_t(id - 1)].call) << id;
        // The call must know its own number as well as stand in the right place.
        EXPECT_EQ(registry.At(id)->Id(), id);
    }
    // The names above are only labels in the table. These checks tie some of the numbers to the
    // actual call objects, so a right name beside a wrong call is noticed.
    EXPECT_EQ(registry.At(1), &GroupCreateCall());
    EXPECT_EQ(registry.At(3), &BallPlotItem::DataCall());
    EXPECT_EQ(registry.At(4), &ContactPlotItem::DataCall());
    EXPECT_EQ(registry.At(11), &MechModelView::ExtentCall());
    EXPECT_EQ(registry.At(12), &Kernel::OperationsCall());
    EXPECT_EQ(registry.At(13), &Durv::SharedVariableCall());
    EXPECT_EQ(registry.At(14), &NamedRanges::StoreCall());
}
