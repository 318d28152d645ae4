#pragma once

#include "graph/charts/ChartPlotItem.h"
#include "graph/subwindows/CaptionWindow.h"
#include "tests/graph/items/TestPlotItems.h"

#include <string>
#include <vector>

// A caption that records the lines and line-style samples written into it.
class RecordingCaption : public CaptionWindow {
public:
    RecordingCaption() : CaptionWindow(nullptr) {}
    void WriteLine(const String &text, bool heading, bool erase) override {
        lines.push_back(std::string(heading ? "# " : "") + (erase ? "~ " : "") + text.Text());
    }
    void LineStyleEntry(const LineStyle &dash, std::int32_t width, std::uint32_t deviceColor) override {
        lines.push_back("sample " + std::to_string(dash.count) + " " + std::to_string(width) + " " +
                        std::to_string(deviceColor));
    }

    std::vector<std::string> lines;
};

// A view whose plot window is a 1000 x 800 recording device, with a recording caption.
class ChartView : public TestView {
public:
    ChartView() {
        device.areaSize = {1000, 800};
        AttachWindow();
    }
    CaptionWindow *Caption() override { return &caption; }
    // The device calls logged since the last call.
    std::vector<std::string> TakeLog() {
        std::vector<std::string> log;
        log.swap(device.log);
        return log;
    }

    RecordingCaption caption;
};

// Counts the log entries that start with the text.
inline int CountCalls(const std::vector<std::string> &log, const std::string &call) {
    int n = 0;
    for (const std::string &entry : log)
        if (entry.rfind(call, 0) == 0)
            ++n;
    return n;
}

// The device calls between the clip to the axes and its removal: the drawing of the data.
inline std::vector<std::string> DataLog(const std::vector<std::string> &log) {
    std::vector<std::string> data;
    bool inside = false;
    for (const std::string &entry : log) {
        if (entry.rfind("SetClipRect", 0) == 0)
            inside = entry != "SetClipRect none";
        else if (inside)
            data.push_back(entry);
    }
    return data;
}
