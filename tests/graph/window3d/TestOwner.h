#pragma once

#include "graph/window3d/Window3DOwner.h"
#include "kernel/core/TVRExcept.h"
#include "tests/graph/window3d/Window3DFixture.h"

#include <numbers>
#include <string>
#include <vector>

// A view that counts its interrupt checks and flag changes, raises at a chosen check, keeps its
// status lines and has a model extent.
struct TestOwner : Window3DOwner {
    bool colour = true;
    int polls = 0;
    int raiseAt = -1;
    std::vector<std::string> status;
    // Second-column lines start with "| ".
    std::vector<std::string> caption;
    int changed = 0;
    int depthStale = 0;
    int dimension = 3;
    int extentFetches = 0;
    Box3f extent{{-1, -1, -1, 1, 1, 1}};

    void MarkChanged() override { ++changed; }
    void MarkDepthStale() override { ++depthStale; }
    int MaxDimension() override { return dimension; }
    Box3f ModelExtent() override {
        ++extentFetches;
        return extent;
    }
    bool IsColor() override { return colour; }
    std::uint32_t DeviceForeground() override { return 0; }
    String KeyText() override { return String("1"); }
    void CheckInterrupt() override {
        if (++polls == raiseAt)
            throw TVRExcept("Viewport key");
    }
    Color Foreground() override { return Color(); }
    void PushStatus(const String &line) override { status.push_back(line.Text()); }
    void PopStatus() override { status.push_back("pop"); }
    void WriteCaptionLine(const String &text) override { caption.push_back(text.Text()); }
    void WriteCaptionSecondColumn(const String &text) override {
        caption.push_back(std::string("| ") + text.Text());
    }
};

// A window fixture whose window belongs to a test view.
struct OwnedWindowFixture : Window3DFixture {
    TestOwner owner;

    OwnedWindowFixture() { window.SetOwner(&owner); }
};
