/*
 * Compiles small DURV functions, makes plot items from "durv" command lines, and checks both ways
 * such an item can show itself: as typed geometry lists sent to a client, and as direct drawing in
 * a view's window. While the function runs, its graphics calls go to the current
 * DurvGraphicsTarget, and several tests check that this is null again afterwards, also after an
 * error. The remaining tests cover keyword errors, options, nested drawing, removal of an item
 * while it runs, and the saved form. A function has to be defined before an item can name it.
 */
#include "graph/durvplot/DurvFunctionPlotItem.h"

#include "durv/DurvProcessor.h"
#include "durv/language/DurvCompiler.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"
#include "graph/durvplot/DurvGraphicsFunctions.h"
#include "graph/window3d/Window3D.h"
#include "tests/durv/DurvTestSupport.h"
#include "tests/durv/TestIntrinsics.h"
#include "tests/graph/durvplot/DurvPlotTestKit.h"
#include "tests/graph/items/TestPlotItems.h"
#include "tests/kernel/MemoryStream.h"
#include "tests/model/CommandLine.h"

#include <cstring>

namespace {

// An intrinsic that draws another item from inside a plot-item function, or removes one.
class DrawOther : public DurvIntrinsic {
public:
    DrawOther() : DurvIntrinsic("draw_other", 9001, 0, 1, "", "Test Functions", 0) {}
    // With other set this starts a second draw inside the running function. With removed set it
    // destroys that item, which may be the very one whose function is making this call. Both are
    // null by default, and then the call does nothing.
    void Get(IntrinsicRequest &) override {
        if (other)
            other->Draw();
        removed.reset();
    }
    void Set(IntrinsicRequest &) override {}
    PlotItem *other = nullptr;
    std::unique_ptr<PlotItem> removed;
};

// A view whose plot window is three-dimensional and draws on the recording device, its style already
// selected: 7200 x 5400 at 600 dpi showing x from 0 to 1200 and y from 0 to 900 without
// three-dimensional output, so 6 device units a unit with y upward from 5400.
class WindowView : public TestView {
public:
    // The plot window can be configured only after CreateSubWindows(), and it needs the device's
    // size and resolution to match the viewport given to its target range. With those ranges a
    // point maps to x * 6 and 5400 - y * 6.
    WindowView() {
        AttachWindow();
        device.areaSize = DeviceSize{7200, 5400};
        device.resolution = DeviceSize{600, 600};
        CreateSubWindows();
        Window3D &plot = *PlotWindow3D();
        plot.SetGraphics(window.get());
        plot.threeD = 0;
        plot.targetRange.SetResolution(600, 600);
        plot.targetRange.SetViewport(0, 0, 7200, 5400);
        plot.targetRange.Set(0, 0, 1200, 900);
        // This line is drawn for its side effects only. The log is cleared after it, so neither
        // the line nor what it triggers appears in Drawn().
        window->LineTo(DevicePoint{});
        device.log.clear();
    }
    // Virtual calls made while the WindowView constructor runs already resolve to this override,
    // but not to one in a class derived from it.
    std::unique_ptr<PlotWindow> NewPlotWindow() override { return std::make_unique<Window3D>(this); }
    // What the device drew, without the style selections.
    std::vector<std::string> Drawn() const {
        std::vector<std::string> drawn;
        // Searching backwards from position 0 can match only at the start of the entry, so this is
        // a prefix test.
        for (const std::string &entry : device.log)
            if (entry.rfind("Select", 0) != 0)
                drawn.push_back(entry);
        return drawn;
    }
};

// The item with the number-label and cutting-plane options, which the DURV item itself does not offer.
class OptionedItem : public DurvFunctionPlotItem {
public:
    using DurvFunctionPlotItem::DurvFunctionPlotItem;
    bool HasId() override { return true; }
    bool HasCuttingPlane() override { return true; }
};

class DurvFunctionPlotItemTest : public ::testing::Test {
protected:
    DurvFunctionPlotItemTest() {
        TheDurvState().Clear();
        processor.Initialise(0, nullptr);
    }
    // Puts back the client that was attached before the test. This body runs before the members
    // are destroyed, so the fixture's client is detached while it still exists.
    ~DurvFunctionPlotItemTest() override {
        PlotClient::Attach(previousClient);
        TheDurvState().Clear();
    }

    // Compiles a function from text. The body is pushed first and the define line last, so
    // ReadLine picks up the define line and the body is left for the compiler to read. "end" is
    // appended directly, so the body must finish with a newline.
    void Define(const char *name, const std::string &body) {
        TestProgram &program = TestProgram::Get();
        CapturedConsole console;
        program.input.PopAll();
        program.input.PushText(String((body + "end").c_str()));
        program.input.PushText(String((std::string("define ") + name).c_str()));
        program.command.ReadLine(String(""), &program.input);
        program.command.SetPosition(1);
        DurvCompileFunction(program.command);
    }
    // The item a "durv" line makes, or null with the error text kept.
    std::unique_ptr<PlotItem> Create(const char *line) {
        CommandLine input(line);
        int position = 0;
        // Clearing the text first lets a caller tell two null results apart: an empty error means
        // the keyword was not this item's, as with "history", while a text means that creation
        // raised.
        error.clear();
        try {
            return prototype.CreateFromKeyword(input.command, &position, &view);
        } catch (const TVRExcept &) {
            error = LastErrorText();
        }
        return nullptr;
    }
    // The fixture keeps the item, and the next call replaces it, so a reference from an earlier
    // call is then dead. A test that needs two items at once holds one of them from Create.
    DurvFunctionPlotItem &Made(const char *line) {
        made = Create(line);
        EXPECT_NE(made, nullptr) << error;
        return static_cast<DurvFunctionPlotItem &>(*made);
    }

    // Declared before the functions and drawOther, because intrinsics enter the current registry
    // when they are built. The reverse order of destruction also removes them before the registry
    // scope ends.
    ScopedRegistry scope;
    std::vector<std::unique_ptr<DurvGraphicsFunctionsCategory>> functions = MakeDurvGraphicsFunctions();
    DrawOther drawOther;
    DurvProcessor processor;
    TestView view;
    // Makes the items; not registered as a prototype, for the registry outlives the fixture.
    DurvFunctionPlotItem prototype{nullptr};
    std::unique_ptr<PlotItem> made;
    std::string error;
    GeometryClient client;
    // Attach answers the client it replaces. This member follows client, so the object is fully
    // built before it is attached.
    PlotClient *previousClient = PlotClient::Attach(&client);
};

// p_a becomes (1,0,0) and p_b becomes (0,2,0). The sphere stands between the two lines on purpose,
// to show that a call of another kind does not split the run of lines.
const std::string TwoLines = "plot_item\n"
                             "array p_a(3) p_b(3)\n"
                             "p_a(1) = 1\n"
                             "p_b(2) = 2\n"
                             "p_r = draw_line(p_a, p_b)\n"
                             "p_r = draw_sphere(p_b, 0.5)\n"
                             "p_r = draw_line(p_b, p_a)\n";

} // namespace

TEST_F(DurvFunctionPlotItemTest, TheKeywordNamesAPlotItemFunction) {
    // This body lacks the plot_item line, so it compiles as an ordinary function that the keyword
    // must refuse.
    Define("p_plain", "p_x = 1\n");
    Define("p_pic", "plot_item\np_x = 2\n");
    Durv::LookupSymbol("p_var", 5, true);
    EXPECT_EQ(Create("history"), nullptr);
    EXPECT_EQ(error, "");
    EXPECT_EQ(Create("durv"), nullptr);
    EXPECT_EQ(error, "Missing parameter 1");
    EXPECT_EQ(Create("durv p_none"), nullptr);
    EXPECT_EQ(error, "DURV symbol 'p_none' not found");
    EXPECT_EQ(Create("durv p_var"), nullptr);
    EXPECT_EQ(error, "DURV symbol 'p_var' is not a function");
    EXPECT_EQ(Create("durv p_plain"), nullptr);
    EXPECT_EQ(error, "Symbol p_plain is not a plot_item function");
    DurvFunctionPlotItem &item = Made("durv p_pic");
    EXPECT_STREQ(item.Name().Text(), "DURV function p_pic");
    EXPECT_EQ(item.TypeId(), 3);
    EXPECT_EQ(item.Dimension(), 3);
    EXPECT_STREQ(prototype.Name().Text(), "DURV function ");
}

TEST_F(DurvFunctionPlotItemTest, TheRecordedCallsGoToTheClientAsTypedLists) {
    Define("p_pic", TwoLines);
    DurvFunctionPlotItem &item = Made("durv p_pic");
    item.SetColorCount(3);
    EXPECT_EQ(item.SendToClient(client, 2, 1), 0);
    ASSERT_EQ(client.lists.size(), 2u);
    const GeometryClient::Sent &lines = client.lists[0];
    EXPECT_EQ(lines.kind, "lines");
    // Both lines have the same style, so their 2 + 2 vertices form one run ending at 4. The values
    // are p_a, p_b, p_b, p_a.
    EXPECT_EQ(lines.ends, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(lines.values, (std::vector<double>{1, 0, 0, 0, 2, 0, 0, 2, 0, 1, 0, 0}));
    EXPECT_EQ(lines.name, "DURV function p_pic");
    EXPECT_EQ(lines.view, 2);
    EXPECT_EQ(lines.item, 1);
    EXPECT_EQ(lines.colorCount, 3);
    EXPECT_EQ(lines.flags, DurvFunctionPlotItem::BaseFlags);
    EXPECT_EQ(client.lists[1].kind, "spheres");
    EXPECT_EQ(client.lists[1].count, 1);
    EXPECT_EQ(client.lists[1].flags, DurvFunctionPlotItem::BaseFlags | DurvGeometryRecorder::FilledFlag);
    // Every send records afresh.
    client.lists.clear();
    EXPECT_EQ(item.SendToClient(client, 2, 1), 0);
    EXPECT_EQ(client.lists[0].ends, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(DurvGraphicsTarget::Current(), nullptr);
}

TEST_F(DurvFunctionPlotItemTest, OnADeviceTheFunctionDrawsThroughTheViewsWindow) {
    // The first subscript of p_l is the component and the second the point, giving (0,0), (100,0)
    // and (100,100). The first draw_poly passes a single point and draws nothing; the second draws
    // the triangle and closes it. Dash pattern 7 comes out as 0. For the line, (100,100) maps to
    // 600 4800 and (1100,800) to 6600 600.
    Define("p_draw", "plot_item\n"
                     "array p_a(2) p_b(2) p_l(2, 3)\n"
                     "p_a(1) = 100\np_a(2) = 100\np_b(1) = 1100\np_b(2) = 800\n"
                     "p_r = set_dash_pattern(7)\n"
                     "p_r = draw_line(p_a, p_b)\n"
                     "p_l(1, 2) = 100\np_l(1, 3) = 100\np_l(2, 3) = 100\n"
                     "p_r = draw_poly(p_l, 1, 1)\n"
                     "p_r = draw_poly(p_l, 3, 1)\n");
    PlotClient::Attach(previousClient);
    WindowView shown;
    made = Create("durv p_draw");
    ASSERT_NE(made, nullptr) << error;
    // The first item was made for the fixture's view, so a copy belonging to the other view is
    // what draws in that view's window.
    std::unique_ptr<PlotItem> item = made->CreateDefault(&shown);
    item->Draw();
    // The plot item's own line style, then the function's preparation, then what it drew.
    EXPECT_EQ(shown.Drawn(), (std::vector<std::string>{
                                 "SetLineWidth 0", "SetDashPattern 0", "SetDashPattern 0", "SetLineWidth 0",
                                 "SetColor 0", "SetDashPattern 0", "MoveTo 600 4800", "LineTo 6600 600",
                                 "MoveTo 0 5400", "LineTo 600 5400", "LineTo 600 4800", "LineTo 0 5400"}));
    ASSERT_FALSE(shown.device.fontRequests.empty());
    EXPECT_EQ(shown.device.fontRequests.back().width, 180u);
    EXPECT_EQ(shown.device.fontRequests.back().height, 192);
    EXPECT_EQ(DurvGraphicsTarget::Current(), nullptr);
}

TEST_F(DurvFunctionPlotItemTest, TheFlagWordCarriesTheSliceAndNumberLabels) {
    Define("p_pic", TwoLines);
    DurvFunctionPlotItem &plain = Made("durv p_pic");
    CommandLine options("slice id on");
    // The DURV item offers neither option, so the first word is already unrecognized.
    EXPECT_EQ(plain.ParseOptions(options.command), ReadUnrecognized);
    OptionedItem item(&view);
    // The copy brings the function along, which is why this item can send the same two lists
    // without being made from a command line.
    item.CopyFrom(plain);
    // The first command line has already been handed to a parser, so the second attempt gets a
    // fresh one.
    CommandLine again("slice id on");
    EXPECT_EQ(item.ParseOptions(again.command), ReadMissing);
    ASSERT_EQ(item.PlaneFlags(), 16);
    ASSERT_TRUE(item.ShowId());
    EXPECT_EQ(item.SendToClient(client, 1, 1), 0);
    ASSERT_EQ(client.lists.size(), 2u);
    EXPECT_EQ(client.lists[0].flags, 0x01u | 0x08u | 0x10u | 0x04u | 0x200u);
    EXPECT_EQ(client.lists[0].settings, 16u);
    // The sphere list differs from the line list only by 0x40, the filled mark.
    EXPECT_EQ(client.lists[1].flags, 0x01u | 0x08u | 0x10u | 0x04u | 0x200u | 0x40u);
}

TEST_F(DurvFunctionPlotItemTest, ATwoComponentPointRaisesWhileRecording) {
    Define("p_flat", "plot_item\narray p_c(2)\np_r = draw_circle(p_c, 1)\n");
    DurvFunctionPlotItem &item = Made("durv p_flat");
    EXPECT_EQ(RaisedText([&] { item.SendToClient(client, 1, 1); }), "Array not large enough for operation");
    // The error leaves SendToClient by exception, so the target has to be cleared on that path
    // too. Otherwise a later graphics call would still reach this item.
    EXPECT_EQ(DurvGraphicsTarget::Current(), nullptr);
    // Drawn on a device the same point is a plane point.
    EXPECT_EQ(RaisedText([&] { item.Draw(); }), "");
}

TEST_F(DurvFunctionPlotItemTest, AFunctionThatDrawsAnotherDurvItemIsRecursive) {
    Define("p_inner", "plot_item\np_x = 1\n");
    Define("p_outer", "plot_item\np_r = draw_other\n");
    std::unique_ptr<PlotItem> inner = Create("durv p_inner");
    // draw_other reads this pointer when p_outer runs, so it must be set before the outer item
    // draws.
    drawOther.other = inner.get();
    DurvFunctionPlotItem &outer = Made("durv p_outer");
    PlotClient::Attach(previousClient);
    EXPECT_EQ(RaisedText([&] { outer.Draw(); }), "Recursive DURV function plotting");
    EXPECT_EQ(DurvGraphicsTarget::Current(), nullptr);
    // The inner item draws normally on its own, so the refused attempt has left no recursion mark
    // behind.
    EXPECT_EQ(RaisedText([&] { inner->Draw(); }), "");
}

TEST_F(DurvFunctionPlotItemTest, AnItemItsFunctionRemovesStopsDrawing) {
    Define("p_self", "plot_item\narray p_a(3)\np_r = draw_other\np_r = draw_line(p_a, p_a)\n");
    std::unique_ptr<PlotItem> item = Create("durv p_self");
    DurvFunctionPlotItem *drawn = static_cast<DurvFunctionPlotItem *>(item.get());
    // Ownership moves to the intrinsic, which destroys the item at the first statement that calls
    // it. From then on drawn dangles and is not used again, while the function still has a
    // draw_line to run.
    drawOther.removed = std::move(item);
    EXPECT_EQ(RaisedText([&] { drawn->Draw(); }), "");
    EXPECT_EQ(DurvGraphicsTarget::Current(), nullptr);
}

TEST_F(DurvFunctionPlotItemTest, SavedWithTheSymbolIndexAfterThePlotItemRecord) {
    Define("p_a", "plot_item\np_x = 1\n");
    Define("p_b", "plot_item\np_x = 1\n");
    DurvFunctionPlotItem &item = Made("durv p_b");
    // The saved record refers to the function by its index in the symbol list, so the symbols have
    // to be numbered before Save.
    List::NumberAll();
    ASSERT_GT(item.FunctionSymbol()->Index(), 0);
    MemoryStream stream;
    item.Save(stream);
    const std::vector<std::uint8_t> tail(stream.bytes.end() - 4, stream.bytes.end());
    // The index is the last four bytes, lowest byte first. The comparison fills only that lowest
    // byte, so it holds for indexes below 256.
    EXPECT_EQ(tail, (std::vector<std::uint8_t>{std::uint8_t(item.FunctionSymbol()->Index()), 0, 0, 0}));
    DurvFunctionPlotItem restored(&view);
    restored.Restore(stream);
    // Restore must consume exactly what Save wrote, or data that follows in a stream would be read
    // from the wrong place.
    EXPECT_TRUE(stream.AtEnd());
    std::unique_ptr<PlotItem> copy = item.CreateDefault(&view);
    EXPECT_STREQ(copy->Name().Text(), "DURV function p_b");
}
