// The frames of child windows: caption boxes, and moving and sizing with the mouse.
#include "platform/ui/Desktop.h"
#include "platform/ui/SystemColors.h"

#include <algorithm>
#include <utility>

namespace ui {
namespace {
// Lays out, draws and hit-tests the caption boxes of child windows, and turns a mouse press on a
// frame into a close, a show command, a move or a sizing. CaptionBoxes gives the geometry to both
// PaintBoxes and HitFrame, so what is drawn and what can be pressed agree. PressFrame stores the
// start of a drag in drag_, DragFrame works out each new rectangle from it, and EndFrameDrag
// clears it. Top-levels get neither boxes nor hits here.
constexpr int CloseBox = -1;
// The least width or height a sizing drag leaves: both borders and one caption height.
constexpr std::int32_t MinimumSide = 2 * WindowTree::FrameWidth + WindowTree::CaptionHeight;

bool Holds(const gdi::Rect &r, gdi::Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
} // namespace

// Boxes run from right to left: close, maximise, minimise. A missing style leaves no gap, because
// the right edge moves only when a box is added.
std::vector<std::pair<int, gdi::Rect>> Desktop::CaptionBoxes(const WindowRecord &record) const {
    std::vector<std::pair<int, gdi::Rect>> boxes;
    if ((record.style & WS_CAPTION) != WS_CAPTION || record.IsTopLevel())
        return boxes;
    const gdi::Rect in = WindowTree::Insets(record);
    const std::int32_t top = in.left + (WindowTree::CaptionHeight - WindowTree::BoxSize) / 2;
    std::int32_t right = record.rect.right - record.rect.left - in.right - 2;
    auto add = [&](int command) {
        boxes.push_back({command, {right - WindowTree::BoxSize, top, right, top + WindowTree::BoxSize}});
        right -= WindowTree::BoxSize + 2;
    };
    if (record.style & WS_SYSMENU)
        add(CloseBox);
    // A maximised window gets the restore command on the same box, so a second press undoes the
    // first.
    if (record.style & WS_MAXIMIZEBOX)
        add(record.show == ShowMaximised ? SW_RESTORE : SW_SHOWMAXIMIZED);
    if (record.style & WS_MINIMIZEBOX)
        add(SW_MINIMIZE);
    return boxes;
}

void Desktop::PaintBoxes(gdi::DeviceContext &dc, const WindowRecord &record, gdi::Point corner) {
    for (const auto &[command, box] : CaptionBoxes(record)) {
        const gdi::Rect at = Offset(box, corner);
        dc.FillRect(at, {false, SysColor(COLOR_BTNFACE)});
        dc.SetTextColor(SysColor(COLOR_BTNTEXT));
        const char *glyph = command == CloseBox ? "x" : command == SW_MINIMIZE ? "_" : "o";
        dc.TextOut({at.left + 3, at.top}, glyph);
    }
}

// Tests the client area first, then the boxes, then the edges, so a box wins where it overlaps a
// sizing edge.
Desktop::FrameHit Desktop::HitFrame(const WindowRecord &record, gdi::Point screen) const {
    FrameHit hit;
    gdi::Rect outer;
    if (record.IsTopLevel() || !GetWindowRect(record.id, outer) || !Holds(outer, screen))
        return hit;
    const gdi::Point local{screen.x - outer.left, screen.y - outer.top};
    const gdi::Rect in = WindowTree::Insets(record);
    const gdi::Rect client{in.left, in.top, outer.right - outer.left - in.right,
                           outer.bottom - outer.top - in.bottom};
    if (Holds(client, local))
        return hit;
    hit.frame = true;
    for (const auto &[command, box] : CaptionBoxes(record))
        if (Holds(box, local)) {
            hit.box = command;
            return hit;
        }
    if ((record.style & WS_THICKFRAME) && record.show == ShowNormal) {
        const std::int32_t edge = WindowTree::FrameWidth;
        // Edges combine: a point near both the left and top sides gives 1 | 2 = 3 and sizes both.
        // Zero leaves the press to the caption.
        hit.edges = (local.x < edge ? 1 : 0) | (local.y < edge ? 2 : 0) |
                    (local.x >= outer.right - outer.left - edge ? 4 : 0) |
                    (local.y >= outer.bottom - outer.top - edge ? 8 : 0);
    }
    return hit;
}

bool Desktop::PressFrame(WindowId window, gdi::Point screen) {
    const WindowRecord *record = tree_.Find(window);
    if (!record)
        return false;
    const FrameHit hit = HitFrame(*record, screen);
    if (!hit.frame)
        return false;
    // The handler may destroy the window, so the record is looked up again before a drag starts.
    // The hit is a copy and stays good.
    SendMessage(window, WM_CHILDACTIVATE, 0, 0);
    if (hit.box == CloseBox) {
        queue_.PostInput({window, WM_CLOSE, 0, 0, TickCount(), pointer_, 0});
        return true;
    }
    if (hit.box >= 0) {
        ShowWindow(window, hit.box);
        return true;
    }
    record = tree_.Find(window);
    // The press still counts as used when no drag can start.
    if (!record || record->show != ShowNormal || (!hit.edges && (record->style & WS_CAPTION) != WS_CAPTION))
        return true;
    drag_ = {window, hit.edges, screen, record->rect};
    SendMessage(window, WM_ENTERSIZEMOVE, 0, 0);
    return true;
}

void Desktop::DragFrame(gdi::Point screen) {
    const WindowRecord *record = tree_.Find(drag_.window);
    if (!record) {
        drag_ = {};
        return;
    }
    const std::int32_t dx = screen.x - drag_.start.x;
    const std::int32_t dy = screen.y - drag_.start.y;
    // Each move starts from the rectangle at the press, not the last one, so clamping does not add
    // up and returning the pointer restores the window.
    gdi::Rect r = drag_.rect;
    if (!drag_.edges) {
        r = Offset(r, {dx, dy});
    } else {
        if (drag_.edges & 1)
            r.left = std::min(r.left + dx, r.right - MinimumSide);
        if (drag_.edges & 2)
            r.top = std::min(r.top + dy, r.bottom - MinimumSide);
        if (drag_.edges & 4)
            r.right = std::max(r.right + dx, r.left + MinimumSide);
        if (drag_.edges & 8)
            r.bottom = std::max(r.bottom + dy, r.top + MinimumSide);
    }
    MoveWindow(drag_.window, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void Desktop::EndFrameDrag() {
    // Cleared before the message goes out, so the handler already finds no drag running.
    const WindowId window = std::exchange(drag_.window, 0);
    if (tree_.Find(window))
        SendMessage(window, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace ui
