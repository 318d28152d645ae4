#pragma once

#include "platform/ui/Desktop.h"

#include <gtest/gtest.h>

#include <vector>

// A window procedure that logs what it receives, paints by begin and end paint (logging the paint
// rectangle) and leaves the rest to the default processing.
namespace uitest {

struct Logged {
    ui::WindowId window;
    std::uint32_t message;
    ui::WParam wParam;
    ui::LParam lParam;
    gdi::Rect paint;
};

inline std::vector<Logged> &Log() {
    static std::vector<Logged> log;
    return log;
}

inline ui::LResult RecordingProc(ui::WindowId window, std::uint32_t message, ui::WParam wParam,
                                 ui::LParam lParam) {
    ui::Desktop &desktop = *ui::Desktop::Current();
    if (message == ui::WM_PAINT) {
        ui::PaintInfo info;
        desktop.BeginPaint(window, info);
        Log().push_back({window, message, wParam, lParam, info.paint});
        desktop.EndPaint(window, info);
        return 0;
    }
    Log().push_back({window, message, wParam, lParam, {}});
    return ui::DefWindowProc(window, message, wParam, lParam);
}

// Input and paint messages only, in order.
inline std::vector<Logged> Seen(const std::vector<std::uint32_t> &kinds) {
    std::vector<Logged> seen;
    for (const Logged &entry : Log())
        for (std::uint32_t kind : kinds)
            if (entry.message == kind)
                seen.push_back(entry);
    return seen;
}

// Dispatches everything queued now, translating keys.
inline void Drain(ui::Desktop &desktop) {
    ui::Message message;
    while (desktop.PeekMessage(message, 0, 0, 0, ui::PM_REMOVE)) {
        desktop.TranslateMessage(message);
        desktop.DispatchMessage(message);
    }
}

inline bool SameRect(const gdi::Rect &a, const gdi::Rect &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Top-level t (200 x 100) with child c at (10,10)-(60,60): a posted message comes first, then one
// paint per window with the bounding rectangle of its update region, parent first; a validated
// window gets none.
inline void CheckPaintCoalescing(ui::Desktop &desktop, ui::WindowId t, ui::WindowId c) {
    using namespace ui;
    constexpr std::uint32_t M = WM_USER + 10;
    for (bool validateFirst : {false, true}) {
        Log().clear();
        const gdi::Rect first{0, 0, 20, 20};
        const gdi::Rect second{100, 50, 120, 70};
        desktop.InvalidateRect(t, &first, true);
        desktop.InvalidateRect(t, &second, false);
        desktop.InvalidateRect(c, nullptr, true);
        desktop.PostMessage(t, M, 0, 0);
        if (validateFirst)
            desktop.ValidateRect(t, nullptr);
        std::vector<std::pair<WindowId, std::uint32_t>> order;
        Message message;
        while (desktop.PeekMessage(message, 0, 0, 0, PM_REMOVE)) {
            order.emplace_back(message.window, message.message);
            desktop.DispatchMessage(message);
        }
        std::vector<std::pair<WindowId, std::uint32_t>> expected{{t, M}, {t, WM_PAINT}, {c, WM_PAINT}};
        if (validateFirst)
            expected.erase(expected.begin() + 1);
        EXPECT_EQ(order, expected) << validateFirst;
        const auto paints = Seen({WM_PAINT});
        ASSERT_EQ(paints.size(), expected.size() - 1);
        if (!validateFirst) {
            EXPECT_TRUE(SameRect(paints[0].paint, {0, 0, 120, 70}));
        }
        EXPECT_TRUE(SameRect(paints.back().paint, {0, 0, 50, 50}));
        EXPECT_FALSE(desktop.PeekMessage(message, 0, 0, 0, PM_NOREMOVE));
    }
}

} // namespace uitest
