#pragma once

#include "graph/items/PlotItemList.h"
#include "graph/modelitems/Item3D.h"
#include "graph/modelitems/SignedVectorPlotItem.h"
#include "graph/modelitems/VectorPlotItem.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/subwindows/PlotWindow.h"
#include "graph/surface/GraphicsPane.h"
#include "graph/views/ModelView.h"
#include "graph/window3d/Window3D.h"
#include "kernel/app/SaveHeader.h"
#include "tests/graph/RecordingDevice.h"
#include "tests/model/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// A device that also logs the corners of every filled polygon.
class PolygonDevice : public RecordingDevice {
public:
    void FillPolygon(const DevicePoint *points, std::int32_t count) override {
        std::string entry = "Polygon";
        for (std::int32_t i = 0; i < count; ++i)
            entry += " " + std::to_string(points[i].x) + "," + std::to_string(points[i].y);
        log.push_back(entry);
    }
};

// A caption that keeps what the items write into it.
class LegendRecorder : public CaptionWindow {
public:
    using CaptionWindow::CaptionWindow;
    void WriteLine(const String &text, bool heading, bool) override {
        lines.push_back((heading ? "# " : "") + std::string(text.Text()));
    }
    void PushLine(const String &text) override { lines.push_back("push " + std::string(text.Text())); }
    void PopLine() override { lines.push_back("pop"); }
    void ColorEntry(const String &text, const Color &color) override {
        lines.push_back("colour " + std::string(text.Text()) + " " + DescribeColor(color).Text());
    }
    void LineStyleEntry(const LineStyle &, std::int32_t, std::uint32_t) override { lines.push_back("style"); }

    std::vector<std::string> lines;
};

// What the view draws on; a base of the view, so that it outlives the view's sub-windows.
struct ItemViewSurfaces {
    PolygonDevice device;
    GraphicsWindow root{&device};
};

// A model view with a recording caption and a three-dimensional plot window on a 1000 x 500 device
// at 100 dots per inch.
class ItemView : public ItemViewSurfaces, public ModelView {
public:
    ItemView() {
        device.areaSize = DeviceSize{1000, 500};
        device.resolution = DeviceSize{100, 100};
        CreateSubWindows();
        auto *pane = new GraphicsPane(&root);
        Plot()->SetSurface(pane);
        Plot()->SetRect({0, 0, 1000, 500});
        pane->LineTo(DevicePoint{});
        device.log.clear();
    }
    std::unique_ptr<CaptionWindow> NewCaptionWindow() override {
        return std::make_unique<LegendRecorder>(this);
    }
    std::unique_ptr<::PlotWindow> NewPlotWindow() override { return std::make_unique<Window3D>(this); }
    bool DepthStale() const override { return depthStale; }

    LegendRecorder &Lines() { return static_cast<LegendRecorder &>(*Caption()); }
    Window3D &Window() { return *PlotWindow3D(); }
    // Plain two-dimensional output showing x from 0 to 10 and y from 0 to 5.
    void TwoD() {
        Window().threeD = 0;
        Window().targetRange.Set(0, 0, 10, 5);
    }
    // The device log entries that start with one of the words.
    std::vector<std::string> Drawn(std::initializer_list<const char *> words) const {
        std::vector<std::string> kept;
        for (const std::string &entry : device.log)
            if (std::any_of(words.begin(), words.end(),
                            [&](const char *w) { return entry.rfind(w, 0) == 0; }))
                kept.push_back(entry);
        return kept;
    }

    bool depthStale = true;
};

// A display-list item with every option; its list is one sphere at its place, in its first colour.
class TestItem3D : public Item3D {
public:
    TestItem3D(ModelView *view, Vec3f place = Vec3f(), bool options = true)
        : Item3D(view), place(place), options(options) {}

    std::int32_t TypeId() override { return 150; }
    String Name() override { return String("test item"); }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &, int *, ModelView *) override { return nullptr; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override {
        return std::make_unique<TestItem3D>(view, place, options);
    }
    bool HasScale() override { return options; }
    bool HasMaximum() override { return options; }
    bool HasRange() override { return options; }
    bool HasId() override { return options; }
    bool HasWireframe() override { return options; }
    bool HasTransparency() override { return options; }
    bool HasCuttingPlane() override { return options; }
    bool HasShade() override { return options; }
    bool HasNumShade() override { return options; }
    bool HasOutline() override { return options; }
    void BuildDisplayList() override {
        ++builds;
        OwnList().Clear();
        OwnList().AddSphere(place, 0.5f, Color(0), 1);
    }

    Vec3f place;
    bool options;
    int builds = 0;
};

// Reads the options of a line into an item, one Parse a step; answers the codes.
inline std::vector<int> ParseSteps(PlotItem &item, const char *line, int steps) {
    CommandLine input(line);
    std::vector<int> codes;
    for (int i = 0; i < steps; ++i)
        codes.push_back(item.Parse(input.command, nullptr));
    return codes;
}

inline int ParseAll(PlotItem &item, const char *line) {
    CommandLine input(line);
    return item.ParseOptions(input.command);
}

// The primitives of the kind in a display list, in list order.
template <class Primitive> std::vector<const Primitive *> Primitives(const DisplayList3D &list) {
    std::vector<const Primitive *> found;
    for (int i = 0; i < list.Count(); ++i)
        if (const auto *p = dynamic_cast<const Primitive *>(&list.At(i)))
            found.push_back(p);
    return found;
}

inline std::string Listing(PlotItem &item) {
    CommandLine input("");
    item.List(input.console);
    input.console.flush();
    return input.terminal.output;
}

// Sets the identity of the save file read last, as its header gives it; the one before comes back
// at the end of the scope.
struct RestoredFile {
    RestoredFile(float version, std::int32_t build) {
        SaveHeader header = old;
        header.version = version;
        header.build3 = build;
        SetRestoredHeader(header);
    }
    ~RestoredFile() {
        SetRestoredHeader(old);
        SetRestoredGates(oldVersion, oldBuild);
    }

    SaveHeader old = RestoredHeader();
    std::int32_t oldVersion = RestoredVersion();
    std::int32_t oldBuild = RestoredBuild();
};
