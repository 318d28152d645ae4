/*
 * Keeps a list of text items and shows, scrolls and selects them. ListBoxProc takes painting,
 * mouse, keys and size, and leaves the rest to ListMessage, which serves the LB_ messages and
 * hands what it does not know to DefControlProc. Both work on the same ListData, but just the
 * user's actions, through UserSelect and Press, notify the parent; a program's messages change the
 * list silently. Rows have one common height, so places and indices follow from each other by
 * arithmetic. A single list's selection is one index, a multiple list's is a flag in each item.
 */
#include "platform/ui/controls/ListBox.h"

#include "platform/ui/SystemColors.h"
#include "platform/ui/controls/ControlPaint.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

namespace ui {
namespace {

constexpr std::int32_t BarWidth = 14;
constexpr std::int32_t TextInset = 2;
constexpr std::int32_t WheelDelta = 120;
constexpr std::int32_t WheelLines = 3;

struct Item {
    std::string text;
    std::uintptr_t data = 0;
    // Used by a multiple list alone; a single list goes by ListData::current.
    bool selected = false;
};

class ListData : public ControlData {
public:
    std::vector<Item> items;
    // The single list's selection; -1: none.
    std::int32_t current = -1;
    // The item the keys move from (a multiple list's focus item).
    std::int32_t caret = 0;
    // The index of the item in the first row. SetTop keeps it so that the last page stays filled
    // as far as the items allow.
    std::int32_t top = 0;

    std::int32_t Count() const { return std::int32_t(items.size()); }
    // Compared as signed numbers, so that -1 is refused like an index past the end.
    bool Has(WParam index) const { return std::intptr_t(index) >= 0 && std::intptr_t(index) < Count(); }
};

// Compares byte by byte in lower case; when one text is the beginning of the other, the shorter
// comes first ("ab" before "abc"). The casts matter because tolower is undefined for negative
// values.
int CompareNoCase(const std::string &a, const std::string &b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int d =
            std::tolower(static_cast<unsigned char>(a[i])) - std::tolower(static_cast<unsigned char>(b[i]));
        if (d)
            return d;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool Multiple(Desktop &desktop, WindowId list) { return desktop.Style(list) & LBS_MULTIPLESEL; }

std::int32_t ItemHeight(Desktop &desktop, const ListData &state) {
    const gdi::Font *font = state.font ? state.font : desktop.Fonts().SystemFont(false);
    // Two pixels more than the font, one of them above the text, where Paint puts it. Never below
    // 1, because other methods divide by it.
    return std::max(1, (font ? font->Metric().height : 14) + 2);
}

std::int32_t VisibleRows(Desktop &desktop, WindowId list, const ListData &state) {
    gdi::Rect client;
    desktop.GetClientRect(list, client);
    // Counts whole rows: a client 100 pixels high with rows of 15 has 6, though Paint also draws
    // the part of a seventh. At least 1, so that paging always moves.
    return std::max(1, client.bottom / ItemHeight(desktop, state));
}

// Worked out afresh on each call, so that Paint and Press agree on where the bar is.
bool HasBar(Desktop &desktop, WindowId list, const ListData &state) {
    return (desktop.Style(list) & WS_VSCROLL) && state.Count() > VisibleRows(desktop, list, state);
}

void SetTop(Desktop &desktop, WindowId list, ListData &state, std::int32_t top) {
    // The last page stays full: 20 items with 6 rows allow 14 at most, and a list that fits allows
    // 0. Passing the present top is therefore the way to correct it after the count or the size
    // has changed.
    top = std::clamp(top, 0, std::max(0, state.Count() - VisibleRows(desktop, list, state)));
    if (top != state.top) {
        state.top = top;
        desktop.InvalidateRect(list, nullptr, true);
    }
}

// Scrolls no further than needed: with 6 rows from top 0, item 9 sets the top to 9 - 6 + 1 = 4 and
// becomes the last row.
void ShowItem(Desktop &desktop, WindowId list, ListData &state, std::int32_t index) {
    const std::int32_t rows = VisibleRows(desktop, list, state);
    if (index < state.top)
        SetTop(desktop, list, state, index);
    else if (index >= state.top + rows)
        SetTop(desktop, list, state, index - rows + 1);
}

void Notify(Desktop &desktop, WindowId list, std::uint32_t code) {
    if (desktop.Style(list) & LBS_NOTIFY)
        NotifyParent(list, code);
}

void Paint(Desktop &desktop, WindowId list, ListData &state) {
    ControlPaint paint(desktop, list, WM_CTLCOLORLISTBOX);
    if (!paint.dc)
        return;
    gdi::DeviceContext &dc = *paint.dc;
    // Fills the whole client area, because WM_ERASEBKGND is answered without erasing.
    dc.FillRect(paint.client, {false, SysColor(COLOR_WINDOW)});
    const std::int32_t height = ItemHeight(desktop, state);
    const bool bar = HasBar(desktop, list, state);
    const std::int32_t right = paint.client.right - (bar ? BarWidth : 0);
    const bool multiple = Multiple(desktop, list);
    dc.SetTextAlign(gdi::TextVertical::Top, gdi::TextHorizontal::Left);
    // Goes on while a row begins inside the client area, so the last one may be cut off.
    for (std::int32_t i = state.top; i < state.Count() && (i - state.top) * height < paint.client.bottom;
         ++i) {
        const gdi::Rect row{0, (i - state.top) * height, right, (i - state.top + 1) * height};
        const bool selected = multiple ? state.items[i].selected : i == state.current;
        if (selected)
            dc.FillRect(row, {false, SysColor(COLOR_HIGHLIGHT)});
        dc.SetTextColor(SysColor(!paint.enabled ? COLOR_GRAYTEXT
                                 : selected     ? COLOR_HIGHLIGHTTEXT
                                                : COLOR_WINDOWTEXT));
        dc.TextOut({TextInset, row.top + 1}, state.items[i].text);
        if (paint.focused && i == state.caret)
            DrawFocusMark(dc, row);
    }
    if (!bar)
        return;
    const gdi::Rect trough{right, 0, paint.client.right, paint.client.bottom};
    dc.FillRect(trough, {false, SysColor(COLOR_SCROLLBAR)});
    const std::int32_t span = trough.bottom - trough.top;
    // The thumb covers the share of items in view. With a span of 90, 20 items, top 5 and 6 rows
    // it runs from 90 * 5 / 20 = 22 to 90 * 11 / 20 = 49. The count is not zero here, as a bar
    // needs more items than rows.
    const std::int32_t thumbTop = span * state.top / state.Count();
    const std::int32_t thumbBottom =
        span * std::min(state.Count(), state.top + VisibleRows(desktop, list, state)) / state.Count();
    // At least 4 pixels high, so that a long list still has a visible thumb.
    const gdi::Rect thumb{right, thumbTop, paint.client.right, std::max(thumbBottom, thumbTop + 4)};
    dc.FillRect(thumb, {false, SysColor(COLOR_BTNFACE)});
    DrawEdge(dc, thumb, true);
}

// A single list's selection, or a multiple list's bit; the item is shown. Answers whether the
// selection changed.
bool Select(Desktop &desktop, WindowId list, ListData &state, std::int32_t index) {
    // The index must be valid, because it is used on the items unchecked; UserSelect limits it
    // first.
    state.caret = index;
    ShowItem(desktop, list, state, index);
    desktop.InvalidateRect(list, nullptr, true);
    if (Multiple(desktop, list)) {
        state.items[index].selected = !state.items[index].selected;
        return true;
    }
    // Stores the new index and compares the old one with it, so choosing the current item again
    // reports no change and sends no notification.
    return std::exchange(state.current, index) != index;
}

void UserSelect(Desktop &desktop, WindowId list, ListData &state, std::int32_t index) {
    // An empty list must leave before the clamp, whose upper bound would be -1, below its lower
    // one.
    if (desktop.Style(list) & LBS_NOSEL || state.Count() == 0)
        return;
    if (Select(desktop, list, state, std::clamp(index, 0, state.Count() - 1)))
        Notify(desktop, list, LBN_SELCHANGE);
}

void Press(Desktop &desktop, WindowId list, ListData &state, LParam lParam, bool twice) {
    desktop.SetFocus(list);
    const gdi::Point at = UnpackPoint(lParam);
    gdi::Rect client;
    desktop.GetClientRect(list, client);
    // The bar is just painted, not a window of its own, so presses on it are recognised here. The
    // upper half pages up and the lower half down, wherever the thumb is: with 6 rows and top 8, a
    // press in the upper half gives top 2.
    if (HasBar(desktop, list, state) && at.x >= client.right - BarWidth) {
        const std::int32_t page = VisibleRows(desktop, list, state);
        SetTop(desktop, list, state, state.top + (at.y < client.bottom / 2 ? -page : page));
        return;
    }
    // With top 5 and rows of 15, a press at y = 47 hits 5 + 47 / 15 = 8.
    const std::int32_t index = state.top + at.y / ItemHeight(desktop, state);
    // Tested before UserSelect, which would clamp a press on the empty space below the items to
    // the last item.
    if (index >= state.Count() || desktop.Style(list) & LBS_NOSEL)
        return;
    // The second press of a double click is a click too.
    UserSelect(desktop, list, state, index);
    // Sent after the selection has been made and reported, so the parent finds the clicked item in
    // place.
    if (twice)
        Notify(desktop, list, LBN_DBLCLK);
}

void Key(Desktop &desktop, WindowId list, ListData &state, WParam key) {
    const std::int32_t page = VisibleRows(desktop, list, state);
    std::int32_t target = state.caret;
    switch (key) {
    case VK_UP:
        --target;
        break;
    case VK_DOWN:
        ++target;
        break;
    case VK_PRIOR:
        target -= page;
        break;
    case VK_NEXT:
        target += page;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = state.Count() - 1;
        break;
    // In a multiple list the other keys just move the caret, and Space toggles the item there.
    case VK_SPACE:
        if (Multiple(desktop, list))
            UserSelect(desktop, list, state, state.caret);
        return;
    default:
        return;
    }
    if (state.Count() == 0)
        return;
    // Keys stop at the ends and do not wrap: Page Down near the end goes to the last item.
    target = std::clamp(target, 0, state.Count() - 1);
    // A single list selects as the caret moves, with its notification; a multiple list keeps its
    // flags.
    if (Multiple(desktop, list)) {
        state.caret = target;
        ShowItem(desktop, list, state, target);
        desktop.InvalidateRect(list, nullptr, true);
    } else {
        UserSelect(desktop, list, state, target);
    }
}

LResult Insert(Desktop &desktop, WindowId list, ListData &state, std::int32_t index, const char *text) {
    // A negative index appends, as LB_INSERTSTRING with -1 does; an index equal to the count
    // appends too.
    if (index < 0)
        index = state.Count();
    if (index > state.Count())
        return LB_ERR;
    state.items.insert(state.items.begin() + index, Item{text ? text : "", 0, false});
    // Keeps the same item selected: with item 2 selected, an insertion at 1 makes it 3.
    if (state.current >= index)
        ++state.current;
    desktop.InvalidateRect(list, nullptr, true);
    return index;
}

std::int32_t SortedPlace(const ListData &state, const char *text) {
    const std::string value = text ? text : "";
    // Finds the place after equal texts, so those stay in the order they were added. The binary
    // search relies on the items already being sorted by the same comparison.
    const auto at = std::upper_bound(
        state.items.begin(), state.items.end(), value,
        [](const std::string &v, const Item &item) { return CompareNoCase(v, item.text) < 0; });
    return std::int32_t(at - state.items.begin());
}

LResult Delete(Desktop &desktop, WindowId list, ListData &state, WParam index) {
    if (!state.Has(index))
        return LB_ERR;
    const std::int32_t at = std::int32_t(index);
    state.items.erase(state.items.begin() + at);
    // Deleting the selected item leaves nothing selected; deleting one before it moves the index
    // down with its item.
    if (state.current == at)
        state.current = -1;
    else if (state.current > at)
        --state.current;
    // The inner max keeps the range valid when the last item has gone; the caret is then 0.
    state.caret = std::clamp(state.caret, 0, std::max(0, state.Count() - 1));
    // Fewer items may allow less scrolling: with 6 rows, going from 10 items to 9 lowers the
    // largest top from 4 to 3.
    SetTop(desktop, list, state, state.top);
    desktop.InvalidateRect(list, nullptr, true);
    return state.Count();
}

LResult FindExact(const ListData &state, WParam start, const char *text) {
    const std::string value = text ? text : "";
    const std::int32_t count = state.Count();
    // The search starts after the given item and wraps round to it last: of 5 items, start 3
    // visits 4, 0, 1, 2, 3. An invalid start such as -1 begins at 0.
    const std::int32_t first = state.Has(start) ? std::int32_t(start) + 1 : 0;
    for (std::int32_t step = 0; step < count; ++step) {
        const std::int32_t i = (first + step) % count;
        if (CompareNoCase(state.items[i].text, value) == 0)
            return i;
    }
    return LB_ERR;
}

LResult SetSel(Desktop &desktop, WindowId list, ListData &state, bool on, LParam index) {
    if (!Multiple(desktop, list) || (index != -1 && !state.Has(WParam(index))))
        return LB_ERR;
    // An index of -1 sets or clears all items at once.
    for (std::int32_t i = 0; i < state.Count(); ++i)
        if (index == -1 || i == index)
            state.items[i].selected = on;
    desktop.InvalidateRect(list, nullptr, true);
    return 0;
}

LResult SelectedItems(Desktop &desktop, WindowId list, const ListData &state, WParam capacity, LParam out) {
    if (!Multiple(desktop, list))
        return LB_ERR;
    auto *indices = reinterpret_cast<std::int32_t *>(out);
    LResult found = 0;
    // Writes indices in ascending order and stops at the capacity, so the answer can be lower than
    // LB_GETSELCOUNT's.
    for (std::int32_t i = 0; i < state.Count() && WParam(found) < capacity; ++i)
        if (state.items[i].selected)
            indices[found++] = i;
    return found;
}

LResult ListMessage(Desktop &desktop, WindowId list, ListData &state, std::uint32_t message, WParam wParam,
                    LParam lParam) {
    // Meaningful just for the messages that pass a string; the others read lParam in their own
    // way.
    const char *text = reinterpret_cast<const char *>(lParam);
    switch (message) {
    case LB_ADDSTRING:
        return Insert(desktop, list, state,
                      desktop.Style(list) & LBS_SORT ? SortedPlace(state, text) : state.Count(), text);
    // Puts the item where the caller says, even in a list with LBS_SORT.
    case LB_INSERTSTRING:
        return Insert(desktop, list, state, std::int32_t(wParam), text);
    case LB_DELETESTRING:
        return Delete(desktop, list, state, wParam);
    case LB_RESETCONTENT:
        state.items.clear();
        state.current = -1;
        state.caret = state.top = 0;
        desktop.InvalidateRect(list, nullptr, true);
        return 0;
    case LB_SETSEL:
        return SetSel(desktop, list, state, wParam != 0, lParam);
    case LB_SETCURSEL:
        if (Multiple(desktop, list))
            return LB_ERR;
        // An invalid index, usually -1, clears the selection. The answer is then LB_ERR although
        // the clearing was done.
        state.current = state.Has(wParam) ? std::int32_t(wParam) : -1;
        if (state.current >= 0) {
            state.caret = state.current;
            ShowItem(desktop, list, state, state.current);
        }
        desktop.InvalidateRect(list, nullptr, true);
        return state.current >= 0 ? state.current : LB_ERR;
    case LB_GETSEL:
        if (!state.Has(wParam))
            return LB_ERR;
        return Multiple(desktop, list) ? state.items[wParam].selected : std::int32_t(wParam) == state.current;
    case LB_GETCURSEL:
        // A multiple list has no single selection, so it answers the item the keys move from.
        if (Multiple(desktop, list))
            return state.Count() ? state.caret : LB_ERR;
        return state.current >= 0 ? state.current : LB_ERR;
    case LB_GETTEXT:
        if (!state.Has(wParam) || !lParam)
            return LB_ERR;
        // Copies the terminating zero as well, so the caller's buffer needs one byte more than
        // LB_GETTEXTLEN answers.
        std::memcpy(reinterpret_cast<char *>(lParam), state.items[wParam].text.c_str(),
                    state.items[wParam].text.size() + 1);
        return LResult(state.items[wParam].text.size());
    case LB_GETTEXTLEN:
        return state.Has(wParam) ? LResult(state.items[wParam].text.size()) : LB_ERR;
    case LB_GETCOUNT:
        return state.Count();
    case LB_GETTOPINDEX:
        return state.top;
    case LB_SETTOPINDEX:
        SetTop(desktop, list, state, std::int32_t(wParam));
        return 0;
    case LB_GETSELCOUNT:
        return Multiple(desktop, list)
                   ? LResult(std::count_if(state.items.begin(), state.items.end(),
                                           [](const Item &item) { return item.selected; }))
                   : LB_ERR;
    case LB_GETSELITEMS:
        return SelectedItems(desktop, list, state, wParam, lParam);
    case LB_GETITEMRECT: {
        if (!state.Has(wParam) || !lParam)
            return LB_ERR;
        const std::int32_t height = ItemHeight(desktop, state);
        gdi::Rect client;
        desktop.GetClientRect(list, client);
        // Relative to the first row shown, so an item scrolled out above has a negative top: item
        // 3 with top 5 and rows of 15 gives -30.
        const std::int32_t top = (std::int32_t(wParam) - state.top) * height;
        *reinterpret_cast<gdi::Rect *>(lParam) = {0, top, client.right, top + height};
        return 0;
    }
    case LB_GETITEMDATA:
        return state.Has(wParam) ? LResult(state.items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!state.Has(wParam))
            return LB_ERR;
        state.items[wParam].data = std::uintptr_t(lParam);
        return 0;
    case LB_FINDSTRINGEXACT:
        return FindExact(state, wParam, text);
    default:
        return DefControlProc(list, message, wParam, lParam);
    }
}

} // namespace

LResult ListBoxProc(WindowId list, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop &desktop = *Desktop::Current();
    ListData &state = StateOf<ListData>(desktop, list);
    switch (message) {
    case WM_PAINT:
        Paint(desktop, list, state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Press(desktop, list, state, lParam, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEWHEEL:
        // The high word is signed: 120, one notch away from the user, scrolls up 120 / 120 * 3 = 3
        // rows and -120 scrolls down 3. The division drops anything less than a full notch.
        SetTop(desktop, list, state, state.top - std::int16_t(HighWord(wParam)) / WheelDelta * WheelLines);
        return 0;
    case WM_KEYDOWN:
        Key(desktop, list, state, wParam);
        return 0;
    case WM_SIZE:
        // A taller window shows more rows and so allows a smaller largest top; setting the present
        // one again pulls it back.
        SetTop(desktop, list, state, state.top);
        return 0;
    default:
        return ListMessage(desktop, list, state, message, wParam, lParam);
    }
}

} // namespace ui
