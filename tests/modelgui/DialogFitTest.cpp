/*
 * Opens the dialogs and setup pages of the program over prepared values and has the fixture check
 * what they show. A test fills the shared model state, the view or a device, builds the dialog,
 * and hands Check a name with a lambda that runs it. The view, the view list, the console and the
 * store directory come from the fixture, so the tests add just the values that a dialog displays.
 * The camera dialog is scripted with Then instead, because a single opening has to show three
 * pages.
 */
#include "durv/histories/History.h"
#include "durv/ranges/GenericRangeElements.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"
#include "graph/hardcopy/BitmapDevice.h"
#include "graph/hardcopy/MetafileDevice.h"
#include "graph/hardcopy/PostScriptDevice.h"
#include "graph/hardcopy/PrinterDevice.h"
#include "gui/common/AboutDialog.h"
#include "gui/common/ColorPaletteDialog.h"
#include "gui/common/DurvFunctionPicker.h"
#include "gui/common/ListSelectDialog.h"
#include "gui/common/SymbolPickerDialog.h"
#include "gui/common/VectorDialog.h"
#include "gui/console/FileExistsDialog.h"
#include "gui/devices/BitmapSetupPage.h"
#include "gui/devices/PrintSetupPage.h"
#include "gui/devices/PrinterSizePage.h"
#include "gui/devices/SizeSetupPage.h"
#include "gui/history/HistoryListDialog.h"
#include "gui/ranges/RangeElementGui.h"
#include "gui/views/CaptionDialog.h"
#include "gui/views/CuttingPlaneDialog.h"
#include "gui/views/ViewNameDialog.h"
#include "gui/views/camera/CameraDialog.h"
#include "gui/views/camera/TargetDialog.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/console/InputStack.h"
#include "model/intrinsics/ModelRangeElements.h"
#include "modelgui/CycleDisplayDialog.h"
#include "modelgui/GenerateSettingsPage.h"
#include "modelgui/ModelSettingsDialog.h"
#include "modelgui/items/ModelEntryPages.h"
#include "modelplot/ModelPlotItems.h"
#include "platform/media/Imaging.h"
#include "tests/graph/charts/HistoryTestKit.h"
#include "tests/modelgui/DialogFitFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// grn3d's dialogs, each opened over values a model gives it.
struct DialogFitTest : DialogFitFixture {
    // Built on the base's console, which exists by then because base parts are constructed before
    // members.
    InputStack input{&console};

    DialogFitTest() {
        SetProgramIdentity(3, 0x04E8BAC9u, "Three");
        // A history with a long label gives the dialogs that show histories a wide text to fit.
        // Its sampler returns a constant, so no balls are needed.
        AddHistory(*state.histories, 1, "mean unbalanced force of the balls",
                   [](std::int32_t) { return 0.0; });
    }
    // TheDurvState() is shared by the tests, so a symbol entered by one, such as alpha, would
    // otherwise still be there in the next.
    ~DialogFitTest() override { TheDurvState().Clear(); }
};

} // namespace

TEST_F(DialogFitTest, TheSettingsAndModelDialogsShowTheirLabelsAndValues) {
    GenerateSettingsPage system(state);
    Check("System Settings", [&] { system.Run(&console, nullptr); });
    CycleDisplayDialog output(state);
    Check("System Output Settings", [&] { output.Run(&console, input, nullptr); });
    // Set before the dialog is built, so the values are in place whether it reads the state on
    // construction or on Run.
    state.gravity = {0, 0, -9.81};
    state.time = 1.23457e-3;
    ModelSettingsDialog model(state);
    Check("Model Settings", [&] { model.Run(nullptr); });
}

TEST_F(DialogFitTest, TheViewDialogsShowTheirLabelsAndValues) {
    Window3D &window = *view->PlotWindow3D();
    // The camera dialog is opened with the three-dimensional flag on and a fixed distance of six
    // digits; the flag goes back to 0 before the other view dialogs open.
    window.threeD = 1;
    window.distance = 16.3077f;
    window.autoDistance = 0;
    CameraDialog &camera = TheCameraDialog();
    // Each mode's page in turn.
    Then([&] {
        for (const std::int32_t mode : {10, 11, 12}) {
            // The command goes to the handler directly, with the mode's own control as sender, as
            // a press would deliver it.
            camera.OnCommand(mode, camera.Control(mode), 0, 0);
            dialogfit::ExpectReadable(camera, "Camera Settings, mode " + std::to_string(mode));
        }
        // The step has to end the dialog itself, or the Run below would not return.
        camera.End(0);
    });
    camera.Run(nullptr, *view);
    window.threeD = 0;
    Check("Target", [&] { TheTargetDialog().Run(nullptr, *view); });
    Plane plane;
    Check("Cutting Plane",
          [&] { TheCuttingPlaneDialog().Run(nullptr, String("Cutting Plane for View 1"), plane); });
    Check("Options", [&] { TheCaptionDialog().Run(nullptr, *view); });
    Check("View Name", [&] { TheViewNameDialog().Run(nullptr, &views); });
    ViewSettingsDialog copy;
    Check("Copy View", [&] { copy.RunCopy(nullptr, *view); });
}

TEST_F(DialogFitTest, EveryRangeElementsEditorShowsItsLabelsAndValues) {
    // Elements are registered before their editors, and all of them before the check that goes
    // through the editors.
    RegisterGenericRangeElements();
    RegisterModelRangeElements();
    RegisterRangeElementGuis();
    CheckEveryRangeEditor();
}

TEST_F(DialogFitTest, EveryPlotItemPageShowsItsLabelsAndValues) {
    RegisterModelPlotItemPrototypes();
    RegisterModelPlotItemPages();
    CheckEveryPlotItemPage();
}

TEST_F(DialogFitTest, TheDeviceSetupPagesShowTheirLabelsAndValues) {
    // One File serves three devices and is not opened here. It is declared first, so it outlives
    // them.
    File output;
    PostScriptDevice postscript(output);
    PrintSetupPage postscriptPage(postscript);
    Check("PostScript", [&] { postscriptPage.Run(nullptr); });
    BitmapDevice bitmap(output, media::Imaging::Library());
    BitmapSetupPage bitmapPage(bitmap);
    Check("Bitmap", [&] { bitmapPage.Run(nullptr); });
    MetafileDevice metafile(output);
    SizeSetupPage metafilePage(metafile);
    Check("Metafile", [&] { metafilePage.Run(nullptr); });
    // An ofstream does not create missing directories, so the store has to exist before the
    // settings file is written.
    std::filesystem::create_directories(store);
    // The stream is a temporary, closed at the end of this statement, so the line is on disk
    // before PrinterDevice is constructed.
    std::ofstream(store / "windows") << "device=PDF,file," << (store / "out.pdf").string() << "\n";
    PrinterDevice printer;
    PrinterSizePage printerPage(printer);
    Check("Printer", [&] { printerPage.Run(nullptr); });
}

TEST_F(DialogFitTest, TheSmallDialogsShowTheirLabelsAndValues) {
    Color color{255, 0, 0, 0};
    Check("Colors", [&] { TheColorPaletteDialog().Run(nullptr, color); });
    // The 5 is the length of the name, and true enters the symbol if it is not there yet.
    Symbol *symbol = Durv::LookupSymbol("alpha", 5, true);
    SymbolPickerDialog symbols;
    Check("Select a DURV symbol", [&] { symbols.Run(nullptr, symbol); });
    DurvFunctionPicker functions;
    Check("Select a DURV function", [&] { functions.Run(nullptr, symbol, 4); });
    // The list stays empty and the table null, so this picker is checked with nothing to choose
    // from.
    Table2List tables;
    Table *table = nullptr;
    ListSelectDialog tablePicker;
    Check("Select a Table", [&] { tablePicker.Run(nullptr, tables, table); });
    History *history = nullptr;
    Check("Get History from List", [&] { RunHistoryList(nullptr, *state.histories, history); });
    IntVector vector{1, 2, 3};
    // The values 1, 2 and 3 lie within the limits of 1 to 8 given for the components.
    Check("Enter a Vector", [&] { RunVectorDialog(nullptr, vector, {1, 1, 1}, {8, 8, 8}); });
    Check("File exists",
          [&] { TheFileExistsDialog().Ask(String("history of the settling bed.his"), false); });
    Check("About", [&] { TheAboutDialog().RunModal(nullptr); });
}
