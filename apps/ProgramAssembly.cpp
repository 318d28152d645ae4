/*
 * Builds each program from static objects and connects them through registries, hooks and
 * current-instance slots. The template Assemble does the work for both programs, choosing by
 * application type the model, plot items, intrinsics and menus of the right dimension, and adding
 * the modules the two share. Order matters throughout: an object is built before those that refer
 * to it, and processors are registered in the order broadcasts follow. The window layer is
 * separate, and the main functions start it before assembling.
 */
#include "apps/ProgramAssembly.h"

#include "apps/App2D.h"
#include "apps/App3D.h"
#include "apps/BrickMpiTransport.h"
#include "apps/ProgramRemoteCalls.h"
#include "durv/ModelDurvProcessor.h"
#include "durv/histories/DurvHistory.h"
#include "durv/histories/HistoryHandler.h"
#include "durv/library/DurvLibraryFunctions.h"
#include "durv/library/Random.h"
#include "durv/ranges/RangeElement.h"
#include "durv/ranges/RangeProcessor.h"
#include "durv/runtime/UserObjectList.h"
#include "durv/tables/Table2List.h"
#include "durv/tables/TableFunctions.h"
#include "fluid/FluidCellIntrinsic.h"
#include "fluid/FluidCommand.h"
#include "fluid/FluidModel3D.h"
#include "fluid/plane/FluidCellIntrinsic2D.h"
#include "fluid/plane/FluidModel2D.h"
#include "graph/ScreenDevice.h"
#include "graph/ViewList1.h"
#include "graph/charts/AxesPlotItem.h"
#include "graph/charts/HistLocPlotItem.h"
#include "graph/charts/HistoryColumnKeywords.h"
#include "graph/charts/HistoryPlotItem.h"
#include "graph/charts/TablePlotItem.h"
#include "graph/devices/DeviceList.h"
#include "graph/devices/WindowDevice.h"
#include "graph/durvplot/DurvFunctionPlotItem.h"
#include "graph/durvplot/DurvGraphicsFunctions.h"
#include "graph/hardcopy/BitmapDevice.h"
#include "graph/hardcopy/ClipboardDevice.h"
#include "graph/hardcopy/MetafileDevice.h"
#include "graph/hardcopy/PostScriptDevice.h"
#include "graph/hardcopy/PrinterDevice.h"
#include "graph/surface/ProgramSurfaces.h"
#include "gui/devices/DeviceManager.h"
#include "gui/devices/DeviceSetupPage.h"
#include "gui/managers/AppGuiManager.h"
#include "gui/ranges/RangeElementGui.h"
#include "kernel/app/RandomRecord.h"
#include "kernel/app/UserClass.h"
#include "kernel/commands/DurvCommand.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/console/LogConsole.h"
#include "kernel/core/Registry.h"
#include "kernel/system/ModelHeapModule.h"
#include "model/balls/BallIntrinsic.h"
#include "model/bodies/ModelObjectPointers.h"
#include "model/clumps/ClumpIntrinsic.h"
#include "model/contacts/ContactIntrinsic.h"
#include "model/contacts/bonds/BondIntrinsic.h"
#include "model/contacts/contactmodels/ContactModelUse.h"
#include "model/cycle/CyclePhases.h"
#include "model/cycle/CycleServices.h"
#include "model/histories/ModelHistory.h"
#include "model/intrinsics/GeneralIntrinsic.h"
#include "model/intrinsics/ModelRangeElements.h"
#include "model/measures/MeasureIntrinsic.h"
#include "model/module/ModelModule.h"
#include "model/module/ModelServices.h"
#include "model/space/CellIntrinsic.h"
#include "model/thermal/ThermalModel.h"
#include "model/walls/WallIntrinsic.h"
#include "model/walls/WallList.h"
#include "model2d/cycle/CyclePasses.h"
#include "model2d/histories/PlaneHistories.h"
#include "model2d/intrinsics/PlaneIntrinsics.h"
#include "model2d/module/PlaneModel.h"
#include "model2d/partition/PlanePartition.h"
#include "model2d/ranges/ModelRangeElements2D.h"
#include "model2d/ranges/RangeElements2D.h"
#include "model2d/thermal/PlaneThermal.h"
#include "model2d/walls/WallList.h"
#include "modelgui/ModelMenuHandler.h"
#include "modelgui/items/ModelEntryPages.h"
#include "modelgui/items/PlaneEntryPages.h"
#include "modelplot/MechModelView.h"
#include "modelplot/MechViewList.h"
#include "modelplot/ModelPlotItems.h"
#include "modelplot2d/PlaneModelBox.h"
#include "modelplot2d/PlanePlotItems.h"
#include "parallel/OpenMpiMode.h"
#include "parallel/SocketProcessConnector.h"
#include "platform/console/ConsoleTerminal.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/ui/Display.h"
#include "platform/ui/LiveWindowSystem.h"

#include <cstdlib>
#include <type_traits>

namespace {

// The console with its log and its text terminal; at the end of standard input the program ends
// through the normal shut-down (a master's clients with it), with exit code 1 when the run failed.
Console &ProgramConsole() {
    // The console holds a pointer to the terminal, so the terminal is built first; statics are
    // destroyed in reverse order, which keeps it alive until the console is gone.
    static ConsoleTerminal terminal;
    static LogConsole console(&terminal);
    // The handler needs no capture because the terminal is static. It looks the kernel up only
    // when input ends, since the console is built before the application exists.
    terminal.SetEndOfInputHandler([] {
        Kernel::Instance()->EndClientsAtEndOfInput();
        Kernel::Instance()->Exit(terminal.Failed() ? 1 : 0);
    });
    return console;
}

// The program's view list: model views, redrawn while the model cycles.
ViewList1 &ProgramViewList() {
    static MechViewList views;
    return views;
}

// The mechanics command processor with the handlers of the program's dimension.
template <class Application> ModelModule &ProgramModelModule() {
    // The type is tested at compile time, so each instantiation contains just one of the two
    // models: the default one for App3D, or one built from the plane's handlers.
    if constexpr (std::is_same_v<Application, App3D>) {
        static ModelModule model;
        return model;
    } else {
        static ModelModule model(model2d::PlaneModel());
        return model;
    }
}

// The hardcopy devices in the order "set plot" tries their keywords: printer (the default device),
// clipboard, metafile, bitmap, PostScript. The file devices write the hardcopy output file.
void AssembleHardcopyDevices() {
    static PrinterDevice printer;
    static ClipboardDevice clipboard;
    static MetafileDevice metafile(HardcopyOutputFile());
    static BitmapDevice bitmap(HardcopyOutputFile(), media::Imaging::Library());
    static PostScriptDevice postScript(HardcopyOutputFile());
    DeviceList &devices = DeviceList::Instance();
    // A keyword is tried against the devices in this order, so moving a line can change which
    // device answers it.
    devices.Add(printer);
    devices.Add(clipboard);
    devices.Add(metafile);
    devices.Add(bitmap);
    devices.Add(postScript);
    // The setup pages take the devices in an order of their own, with PostScript first, so this
    // list must not be rearranged to match the calls above.
    RegisterDeviceSetupPages(postScript, printer, clipboard, metafile, bitmap);
}

// The plot-item prototypes, in the order a new item's keyword is offered to them: the graphics' own,
// then the program's model's, which frame the model's views by the box of its dimension.
template <class Application> void RegisterPlotItemPrototypes(Table2List &tables, HistoryHandler &histories) {
    // No later line uses these objects: constructing them is all this function does with them, and
    // static storage keeps them alive until the program ends.
    static TablePlotItem table(tables, nullptr, true);
    static HistoryPlotItem history(histories, nullptr, true);
    static DurvFunctionPlotItem durvFunction(nullptr, true);
    static AxesPlotItem axes(nullptr, true);
    static HistLocPlotItem locations(histories, nullptr, true);
    if constexpr (std::is_same_v<Application, App3D>) {
        RegisterModelPlotItemPrototypes();
    } else {
        RegisterPlanePlotItemPrototypes();
        // Only the plane replaces the box function; the three-dimensional program leaves
        // MechModelView with the one it has.
        MechModelView::SetModelBox(&PlaneModelBox);
    }
}

// The processors and modules both programs share, after the model's own processor.
template <class Application> void AssembleSharedModules(ViewList1 &views) {
    static ModelDurvProcessor durv;
    // Nothing here reads this value or the two like it below. They are static so that what the
    // makers return lives as long as the program.
    static const auto libraryFunctions = MakeDurvLibraryFunctions();
    static Table2List tables;
    static const auto tableFunctions = MakeTableFunctions();
    static const auto graphicsFunctions = MakeDurvGraphicsFunctions();
    RegisterDurvHistoryPrototype();
    if constexpr (std::is_same_v<Application, App3D>)
        RegisterModelHistoryPrototypes();
    else
        model2d::RegisterPlaneHistoryPrototypes();
    HistoryHandler &histories = TheHistoryHandler();
    // The lambda captures nothing and reaches the table list directly, which works because that
    // list is static.
    histories.SetProgramKeywords(
        [](HistoryHandler &handler, Command &command, InputStack &input, Console &console) {
            return RunHistoryColumnKeyword(handler, tables, command, input, console);
        });
    // The table and history prototypes are built over these two objects, so both must exist by
    // now.
    RegisterPlotItemPrototypes<Application>(tables, histories);
    static DeviceManager devices;
    // ProgramConsole answers the same static console on every call, so the GUI manager shares the
    // one the input stack was built over.
    static AppGuiManager gui(&ProgramConsole());
    static ModelHeapModule modelHeap;
    static RangeProcessor ranges;
    static WindowDevice windowDevice;
    static ScreenDevice screen;
    screen.RegisterScreenDevice(windowDevice);
    AssembleHardcopyDevices();
    static GraphicsWindow hardcopyPane;
    // The screen and the hardcopy pane are handed over by address, hence their static storage.
    SetScreenWindow(&screen);
    SetHardcopyPane(&hardcopyPane);
    // Registration is kept apart from construction: the order of the calls from here on decides
    // the order of broadcasts, whatever the order in which the objects were built. The model's own
    // processor is already in place, because Assemble registers it before calling this function.
    RegisterProcessor(durv);
    RegisterProcessor(tables);
    RegisterProcessor(histories);
    RegisterProcessor(views);
    RegisterProcessor(devices);
    RegisterProcessor(gui);
    RegisterModule(modelHeap);
    RegisterProcessor(ranges);
    RegisterModule(RegistryChain::Instance());
    RegisterProcessor(screen.Processor());
    // The hook goes through UserObjectList::Instance() when it runs, so it clears the list that is
    // current after the reset.
    Application::SetAfterResetHook([] { UserObjectList::Instance().ClearAll(); });
    // The two functions belong together: the first plots at a given step, the second answers
    // whether the views plot at that step. Both look the view list up on each call, so it must
    // exist before either runs.
    SetAutomaticPlotHook(
        [](Console &console, std::int32_t step) { ViewList1::Instance()->PlotAtStep(console, step); },
        [](std::int32_t step) { return ViewList1::Instance()->PlotsAtStep(step); });
}

// The three-dimensional model's intrinsic groups (registration order is the registry's order) and
// its DURV object pointers.
void AssembleModelIntrinsics() {
    // A static is initialised when control first reaches it, so the order of these lines is the
    // order in which the groups are made; moving one changes the registry's order.
    static IntrinsicGroup general = MakeGeneralIntrinsics();
    static IntrinsicGroup balls = MakeBallIntrinsics();
    static IntrinsicGroup contacts = MakeContactIntrinsics();
    static IntrinsicGroup bonds = MakeBondIntrinsics();
    static IntrinsicGroup measures = MakeMeasureIntrinsics();
    static IntrinsicGroup clumps = MakeClumpIntrinsics();
    static IntrinsicGroup walls = MakeWallIntrinsics();
    static IntrinsicGroup wallSegments = MakeWallsegIntrinsics();
    static IntrinsicGroup wallFaces = MakeWallfaceIntrinsics();
    static IntrinsicGroup fluidCells = MakeFluidCellIntrinsics();
    static IntrinsicGroup cells = MakeCellIntrinsics();
    InstallModelObjectHooks();
}

// The plane's intrinsic groups, in the registry's order as grn3d's, and its DURV object pointers.
void AssemblePlaneIntrinsics() {
    static IntrinsicGroup general = model2d::MakeGeneralIntrinsics();
    static IntrinsicGroup balls = model2d::MakeBallIntrinsics();
    static IntrinsicGroup contacts = model2d::MakeContactIntrinsics();
    static IntrinsicGroup bonds = model2d::MakeBondIntrinsics();
    static IntrinsicGroup measures = model2d::MakeMeasureIntrinsics();
    static IntrinsicGroup clumps = model2d::MakeClumpIntrinsics();
    static IntrinsicGroup walls = model2d::MakeWallIntrinsics();
    static IntrinsicGroup wallSegments = model2d::MakeWallsegIntrinsics();
    static IntrinsicGroup wallFaces = model2d::MakeWallfaceIntrinsics();
    // This maker comes from the fluid code and not from model2d, but the group keeps the same
    // place, between wall faces and cells, as in the three-dimensional list.
    static IntrinsicGroup fluidCells = MakeFluidCellIntrinsics2D();
    static IntrinsicGroup cells = model2d::MakeCellIntrinsics();
    model2d::InstallPlaneObjectHooks();
}

// Builds the program's objects once; later calls answer the same application.
template <class Application> Kernel &Assemble(std::initializer_list<UserClass *> userClasses) {
    // The lambda runs once, when the static is first initialised, so the user classes given to a
    // later call are ignored. App3D and App2D each have their own instantiation and therefore
    // their own application, but the console and the view list come from plain functions and would
    // be shared by both.
    static Kernel &application = [userClasses]() -> Kernel & {
        for (UserClass *userClass : userClasses)
            RegisterUserClass(*userClass);
        // From here each object takes the address of the one before: the input stack that of the
        // console, the command that of the input stack, the application that of the command. They
        // must be built in this order and stay alive together.
        static Console &console = ProgramConsole();
        static InputStack input(&console);
        static DurvCommand command(&input);
        static Application kernel(&command);
        static OpenMpiMode mpi;
        // Current() answers a reference to a shared slot, and the assignment stores a plain
        // pointer in it. The object must therefore be static, as must the transport and the
        // connector below.
        MpiMode::Current() = &mpi;
        static BrickMpiTransport brickTransport;
        BrickTransport::Current() = &brickTransport;
        static SocketProcessConnector connector;
        ProcessConnector::Current() = &connector;
        // Both programs register the same full list of calls, whatever their dimension, so the
        // numbers agree between them.
        RegisterRemoteCalls();
        // This is the first processor registered here, ahead of the shared ones added further
        // down, which puts the model first in each broadcast.
        RegisterProcessor(ProgramModelModule<Application>());
        RegisterBuiltinContactModels();
        SetFluidCommand(&CmdFluid);
        // The two branches fill the same slots, each with the parts of its dimension. A new slot
        // that depends on the dimension needs a line in both, unless its default suits one of
        // them.
        if constexpr (std::is_same_v<Application, App3D>) {
            RegisterGenericRangeElements();
            RegisterModelRangeElements();
            RegisterRangeElementGuis();
            RegisterModelPlotItemPages();
            RegisterWallTypes();
            SetFluidModelMaker(&NewFluidModel3D);
            SetCyclePhases(SpaceCyclePhases());
        } else {
            RegisterRangeElements2D();
            model2d::RegisterModelRangeElements();
            RegisterRangeElementGuis2D();
            RegisterPlaneModelPlotItemPages();
            model2d::RegisterWallTypes();
            SetFluidModelMaker(&NewFluidModel2D);
            SetCyclePhases(model2d::PlaneCyclePhases());
            // Packet sizes and the thermal dimension are set for the plane alone; the
            // three-dimensional program runs with the values already in place.
            Par::UsePacketSizes(model2d::PlanePacketSizes());
            SetThermalDimension(model2d::PlaneThermal());
        }
        AssembleSharedModules<Application>(ProgramViewList());
        // Assigns the handlers for saving, loading and resetting the random state together, in the
        // order of the record's members.
        TheRandomRecordHandlers() = {&SaveRandomRecord, &LoadRandomRecord, &ResetRandom};
        // The dimension is tested a second time because the intrinsic groups are made after the
        // shared modules, and so after the DURV library, table and graphics functions.
        if constexpr (std::is_same_v<Application, App3D>) {
            AssembleModelIntrinsics();
            SetMainMenuMaker(&NewModelMenuHandler);
        } else {
            AssemblePlaneIntrinsics();
            SetMainMenuMaker(&NewPlaneMenuHandler);
        }
        // The kernel is static, so the reference stays valid after the lambda returns.
        return kernel;
    }();
    return application;
}

} // namespace

Kernel &AssembleGrn3d(std::initializer_list<UserClass *> userClasses) { return Assemble<App3D>(userClasses); }

Kernel &AssembleGrn2d(std::initializer_list<UserClass *> userClasses) { return Assemble<App2D>(userClasses); }

void StartWindowLayer() {
    // An empty DISPLAY is treated like an unset one: the function returns and no window layer is
    // installed.
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display)
        return;
    // Static because the display started with these fonts goes on after this function returns.
    static gdi::FontConfigSystem fonts;
    if (!ui::StartDisplay(fonts))
        return;
    // The desktop is dereferenced only after StartDisplay has succeeded; on failure the return
    // above leaves the layer uninstalled.
    static ui::LiveWindowSystem live(*ui::ProgramDesktop());
    win::Install(&live);
}
