/*
 * Puts a window around an EditLine. EditProc turns messages into calls on the line held in the
 * window's EditData, and after a key, a character or a click Changed carries the result back to
 * the window's text, the scroll position and the screen. The line knows character positions alone;
 * the code here converts between them and pixels by measuring text, which needs the edit's own
 * font selected in the device context. WM_SETTEXT runs the other way, from the window's text into
 * the line.
 */
#include "platform/ui/controls/Edit.h"

#include "platform/ui/SystemColors.h"
#include "platform/ui/controls/ControlPaint.h"
#include "platform/ui/controls/EditLine.h"

namespace ui {
namespace {

// Space left of the text inside the client area.
constexpr std::int32_t TextInset = 2;

class EditData : public ControlData {
public:
    EditLine line;
};

EditData &StateOfEdit(Desktop &desktop, WindowId edit) { return StateOf<EditData>(desktop, edit); }

// The context's text width, with the edit's font.
std::function<int(const std::string &)> Measure(gdi::DeviceContext &dc) {
    // Holds the context by reference, so the function must not be used after the context is
    // released.
    return [&dc](const std::string &text) { return int(dc.TextWidth(text)); };
}

void Scroll(Desktop &desktop, WindowId edit, EditData &state) {
    gdi::DeviceContext *dc = desktop.GetDC(edit);
    if (!dc)
        return;
    if (state.font)
        dc->SelectFont(state.font);
    gdi::Rect client;
    desktop.GetClientRect(edit, client);
    // The inset is taken off on both sides: a client 100 pixels wide leaves 96 for text.
    state.line.Scroll(Measure(*dc), client.right - client.left - 2 * TextInset);
    desktop.ReleaseDC(edit, dc);
}

// The line changed or its caret moved: the window's text follows, the view scrolls to the caret
// and the edit is painted again.
void Changed(Desktop &desktop, WindowId edit, EditData &state) {
    // Scroll has to follow a change of the line, because erasing leaves the first visible position
    // alone. Deleting a long, scrolled text selected as a whole would otherwise leave that
    // position beyond the end, where Paint takes its substring.
    desktop.SetTitle(edit, state.line.Text());
    Scroll(desktop, edit, state);
    desktop.InvalidateRect(edit, nullptr, false);
}

void Paint(Desktop &desktop, WindowId edit) {
    EditData &state = StateOfEdit(desktop, edit);
    ControlPaint paint(desktop, edit, WM_CTLCOLOREDIT);
    if (!paint.dc)
        return;
    gdi::DeviceContext &dc = *paint.dc;
    // Covers the whole client area, since WM_ERASEBKGND is answered without erasing.
    dc.FillRect(paint.client, {false, SysColor(paint.enabled ? COLOR_WINDOW : COLOR_BTNFACE)});
    const EditLine &line = state.line;
    const std::string &text = line.Text();
    const std::size_t first = line.FirstVisible();
    // Centres the line: 20 pixels of height and a 16-pixel font give 2. A font taller than the
    // edit starts at 0, so its lower part is cut and not its top.
    const std::int32_t top = std::max<std::int32_t>(0, (paint.client.bottom - dc.Metrics().height) / 2);
    // Measures from the first visible character: with first 3, position 5 lies two characters past
    // the inset. Positions scrolled out on the left fall on the inset.
    const auto xOf = [&](std::size_t position) {
        return TextInset + dc.TextWidth(text.substr(first, position > first ? position - first : 0));
    };
    dc.SetTextAlign(gdi::TextVertical::Top, gdi::TextHorizontal::Left);
    dc.SetTextColor(SysColor(paint.enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    dc.TextOut({TextInset, top}, text.substr(first));
    if (!paint.focused)
        return;
    if (line.HasSelection()) {
        // Cuts the selection to the visible part: 1 to 6 with first 4 is painted from 4 to 6. The
        // highlight and its text go over the plain line already drawn.
        const std::size_t from = std::max(line.SelectionStart(), first);
        const std::size_t to = std::max(line.SelectionEnd(), first);
        const std::int32_t left = xOf(from);
        dc.FillRect({left, top, xOf(to), top + dc.Metrics().height}, {false, SysColor(COLOR_HIGHLIGHT)});
        dc.SetTextColor(SysColor(COLOR_HIGHLIGHTTEXT));
        dc.TextOut({left, top}, text.substr(from, to - from));
    }
    // The caret is painted after the highlight, which would otherwise cover it.
    const std::int32_t caret = xOf(line.Caret());
    dc.SelectPen({false, 0, SysColor(COLOR_WINDOWTEXT)});
    dc.MoveTo({caret, top});
    dc.LineTo({caret, top + dc.Metrics().height});
}

bool Shifted(Desktop &desktop) { return desktop.GetKeyState(VK_SHIFT) & 0x8000; }

// Answers whether the key is one of the edit's.
bool EditKey(Desktop &desktop, EditLine &line, std::uint32_t key) {
    const bool extend = Shifted(desktop);
    switch (key) {
    case VK_HOME:
        line.Home(extend);
        return true;
    case VK_END:
        line.End(extend);
        return true;
    case VK_LEFT:
        line.Left(extend);
        return true;
    case VK_RIGHT:
        line.Right(extend);
        return true;
    case VK_DELETE:
        line.Delete();
        return true;
    default:
        return false;
    }
}

// Answers whether the character changed the line.
bool EditCharacter(EditLine &line, char character) {
    // Must come before the test for control characters, as Backspace is itself one (0x08).
    if (character == char(VK_BACK)) {
        line.Backspace();
        return true;
    }
    // Without the cast a signed char such as 0xE9 would be negative and be dropped as a control
    // character.
    if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F)
        return false;
    return line.Type(character);
}

// The position whose gap lies nearest to the client x.
std::size_t PositionAt(Desktop &desktop, WindowId edit, EditData &state, std::int32_t x) {
    gdi::DeviceContext *dc = desktop.GetDC(edit);
    // With nothing to measure by, the caret stays where it is.
    if (!dc)
        return state.line.Caret();
    if (state.font)
        dc->SelectFont(state.font);
    const std::string &text = state.line.Text();
    const std::size_t first = state.line.FirstVisible();
    std::size_t position = first;
    // Steps on while x lies beyond the middle of the next character. With 8-pixel characters,
    // nothing scrolled and x = 13: 2 + 0 + 4 = 6 is less, 2 + 8 + 4 = 14 is not, so the answer is
    // 1. A click past the text gives its end, one left of it the first visible position.
    while (position < text.size() && TextInset + dc->TextWidth(text.substr(first, position - first)) +
                                             dc->TextWidth(text.substr(position, 1)) / 2 <
                                         x)
        ++position;
    desktop.ReleaseDC(edit, dc);
    return position;
}

} // namespace

LResult EditProc(WindowId edit, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop &desktop = *Desktop::Current();
    EditData &state = StateOfEdit(desktop, edit);
    switch (message) {
    case WM_PAINT:
        Paint(desktop, edit);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT: {
        // The window's text is stored first, because the line then copies it from the title.
        const LResult done = DefControlProc(edit, message, wParam, lParam);
        state.line.SetText(desktop.Title(edit));
        return done;
    }
    case EM_SETSEL:
        // Narrowing to 32 bits first lets -1 arrive as a negative number even when it was passed
        // as 0xFFFFFFFF in a wider parameter.
        state.line.Select(long(std::int32_t(wParam)), long(std::int32_t(lParam)));
        desktop.InvalidateRect(edit, nullptr, false);
        return 0;
    case EM_GETFIRSTVISIBLELINE:
        return LResult(state.line.FirstVisible());
    case EM_GETSEL:
        // Both pointers are optional; the answer carries the packed positions in either case.
        if (wParam)
            *reinterpret_cast<std::uint32_t *>(wParam) = std::uint32_t(state.line.SelectionStart());
        if (lParam)
            *reinterpret_cast<std::uint32_t *>(lParam) = std::uint32_t(state.line.SelectionEnd());
        return LResult(
            MakeWParam(std::uint32_t(state.line.SelectionStart()), std::uint32_t(state.line.SelectionEnd())));
    case WM_KEYDOWN:
        if (desktop.IsWindowEnabled(edit) && EditKey(desktop, state.line, std::uint32_t(wParam)))
            Changed(desktop, edit, state);
        return 0;
    case WM_CHAR:
        if (desktop.IsWindowEnabled(edit) && EditCharacter(state.line, char(wParam)))
            Changed(desktop, edit, state);
        return 0;
    case WM_LBUTTONDOWN:
        // The focus comes first, since caret and selection are painted just while the edit has it.
        desktop.SetFocus(edit);
        state.line.PlaceCaret(PositionAt(desktop, edit, state, UnpackPoint(lParam).x), Shifted(desktop));
        Changed(desktop, edit, state);
        return 0;
    default:
        return DefControlProc(edit, message, wParam, lParam);
    }
}

} // namespace ui
