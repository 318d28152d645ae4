/*
 * Drives native list boxes with single and multiple selection. Most requests pass through one
 * sender, which turns a native error answer into a call of a virtual failure method, so inherited
 * code raises the exception of the list's own kind. Peers translate native notifications into
 * values 2 and 4 of a control event. A multiple-selection notification does not name its item, so
 * the peer keeps a mirror of the selection bits and compares the native list with it. Code that
 * changes items or bits must therefore bring the mirror up to date afterwards.
 */
#include "gui/controls/ListBox.h"

#include "gui/controls/ControlClasses.h"
#include "gui/controls/DescriptorFlags.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/core/Message.h"
#include "platform/ui/controls/ListBox.h"

#include <vector>

namespace {

const ErrorMessage ListBoxErrorText("List Box Error");

// LBS_NOTIFY makes the native list report selection changes and double clicks to its parent;
// without it the peers would get nothing to translate.
constexpr std::uint32_t ListStyle = ui::WS_BORDER | ui::WS_VSCROLL | ui::LBS_NOTIFY;
// A data word of all ones cannot be told from the native error answer.
constexpr std::uintptr_t ErrorData = ~std::uintptr_t(0);

constexpr std::int32_t ValueSelected = 1;
constexpr std::int32_t ValueDoubleClick = 2;
constexpr std::int32_t ValueUnselected = 3;

const ControlClass &ListClass() {
    static const ControlClass list = NativeControlClass(ui::ListBoxClass, "gui/Butlist");
    return list;
}

// Reads the flags that Make stores and the control kind, so the flags must be set before the peer
// is constructed.
std::uint32_t StyleOf(const ListBox &list) {
    return ListStyle | (list.IsSorted() ? ui::LBS_SORT : 0) | (list.IsSelectable() ? 0 : ui::LBS_NOSEL) |
           (list.ControlKind() == KindMultiListBox ? ui::LBS_MULTIPLESEL : 0);
}

} // namespace

ListButtonExcept::ListButtonExcept() : TVRExcept(ListBoxErrorText.Text()) {}
MulListButtonExcept::MulListButtonExcept() : TVRExcept(ListBoxErrorText.Text()) {}

WindowHandle *ListBox::NewHandle() { return new ListPeer(*this, StyleOf(*this)); }

void ListBox::Make(NativeWindow *parent, const DeviceRect *rect, const String &, std::uint32_t flags) {
    sorted_ = flags & FlagSorted;
    // A multiple-selection list stays selectable even when FlagNoSelection is given.
    selectable_ = ControlKind() == KindMultiListBox || !(flags & FlagNoSelection);
    CreateNative(parent, parent, String(""), rect);
    SetErase(false);
}

void ListBox::Fail() { throw ListButtonExcept(); }

// A list without a window is treated like LB_ERR and fails too. LB_ERRSPACE is checked only for
// the two requests that store a text, since those can run out of room.
ui::LResult ListBox::Send(std::uint32_t message, ui::WParam wParam, ui::LParam lParam, bool space) {
    const ui::LResult answer = Hwnd() ? Layer()->SendMessage(Hwnd(), message, wParam, lParam) : ui::LB_ERR;
    if (answer == ui::LB_ERR || (space && answer == ui::LB_ERRSPACE))
        Fail();
    return answer;
}

// The range check keeps -1 from reaching LB_SETCURSEL, which would take it as a request to clear
// the selection. value_ is left alone here; the next GetInt sees the difference and reports the
// change.
void ListBox::SetInt(std::int32_t index) {
    if (index < 0 || index >= Count())
        Fail();
    Send(ui::LB_SETCURSEL, ui::WParam(index), 0);
}

void ListBox::SetText(const String &text) {
    const std::int32_t selection = GetInt();
    if (selection >= 0)
        ReplaceItem(selection, text, 0);
}

// Bypasses Send because LB_ERR is the ordinary answer when nothing is selected. With value_ 2 and
// a native selection of 4, value_ becomes 4, Changed runs once and 4 is returned. value_ is stored
// before Changed, so a GetInt made from a change handler does not report the same change again.
std::int32_t ListBox::GetInt() {
    const ui::LResult answer = Hwnd() ? Layer()->SendMessage(Hwnd(), ui::LB_GETCURSEL, 0, 0) : ui::LB_ERR;
    const std::int32_t selection = answer < 0 ? -1 : std::int32_t(answer);
    if (selection != value_) {
        value_ = selection;
        Changed(ChangeValue);
    }
    return selection;
}

String ListBox::GetText() {
    const std::int32_t selection = GetInt();
    return selection < 0 ? String() : ItemText(selection);
}

void ListBox::SetItemData(std::int32_t index, std::uintptr_t data) {
    Send(ui::LB_SETITEMDATA, ui::WParam(index), ui::LParam(data));
}

void ListBox::AddItem(const String &text, std::uintptr_t data) {
    // The data word must go to the index the list answers, because a sorted list may place the
    // text anywhere.
    const ui::LResult index = Send(ui::LB_ADDSTRING, 0, ui::LParam(text.Text()), true);
    if (data)
        SetItemData(std::int32_t(index), data);
}

void ListBox::InsertItem(std::int32_t index, const String &text, std::uintptr_t data) {
    // LB_INSERTSTRING does not sort, and for index -1 it appends, so the answered index is used
    // for the data word.
    const ui::LResult at = Send(ui::LB_INSERTSTRING, ui::WParam(index), ui::LParam(text.Text()), true);
    if (data)
        SetItemData(std::int32_t(at), data);
}

void ListBox::ReplaceItem(std::int32_t index, const String &text, std::uintptr_t data) {
    // Read before the deletion, because deleting the selected item drops the selection.
    const std::int32_t selection = GetInt();
    // The qualified calls skip the overrides in MultiListBox, which would otherwise resync the
    // mirror between the deletion and the insertion. Inserting at the same index keeps the item's
    // place, even in a sorted list.
    ListBox::DeleteItem(index);
    ListBox::InsertItem(index, text, data);
    if (index == selection)
        SetInt(index);
}

void ListBox::DeleteItem(std::int32_t index) { Send(ui::LB_DELETESTRING, ui::WParam(index), 0); }

void ListBox::Clear() { Send(ui::LB_RESETCONTENT, 0, 0); }

std::int32_t ListBox::Count() { return std::int32_t(Send(ui::LB_GETCOUNT, 0, 0)); }

std::uintptr_t ListBox::ItemData(std::int32_t index) {
    const auto data = std::uintptr_t(Send(ui::LB_GETITEMDATA, ui::WParam(index), 0));
    if (data == ErrorData)
        Fail();
    return data;
}

String ListBox::ItemText(std::int32_t index) {
    const auto length = std::size_t(Send(ui::LB_GETTEXTLEN, ui::WParam(index), 0));
    if (length == 0)
        return String();
    // LB_GETTEXTLEN does not count the terminating zero that LB_GETTEXT writes: a text of 3
    // characters needs a buffer of 4.
    std::vector<char> buffer(length + 1, '\0');
    Send(ui::LB_GETTEXT, ui::WParam(index), ui::LParam(buffer.data()));
    return String(buffer.data());
}

std::int32_t ListBox::FindExact(const String &text) {
    if (!Hwnd())
        return -1;
    // Starting at -1 searches the list from its first item. A missing text is a normal result, so
    // this goes round Send and does not raise.
    const ui::LResult found =
        Layer()->SendMessage(Hwnd(), ui::LB_FINDSTRINGEXACT, ui::WParam(-1), ui::LParam(text.Text()));
    return found < 0 ? -1 : std::int32_t(found);
}

void ListBox::SetNoSelect(bool on) {
    if (!Hwnd())
        return;
    ui::Desktop *desktop = Layer();
    const std::uint32_t style = desktop->Style(Hwnd());
    desktop->SetStyle(Hwnd(), on ? style | ui::LBS_NOSEL : style & ~ui::LBS_NOSEL);
}

WindowHandle *MultiListBox::NewHandle() { return new MultiListPeer(*this, StyleOf(*this)); }

void MultiListBox::Fail() { throw MulListButtonExcept(); }

namespace {
// The cast holds because MultiListBox::NewHandle makes a MultiListPeer; the list must already have
// its handle.
MultiListPeer &PeerOf(MultiListBox &list) { return *static_cast<MultiListPeer *>(list.Handle()); }
} // namespace

void MultiListBox::AddItem(const String &text, std::uintptr_t data) {
    ListBox::AddItem(text, data);
    // The new item shifts the ones after it, and sorting may put it anywhere, so the mirror is
    // rebuilt rather than patched.
    PeerOf(*this).Resync();
}

void MultiListBox::InsertItem(std::int32_t index, const String &text, std::uintptr_t data) {
    ListBox::InsertItem(index, text, data);
    PeerOf(*this).Resync();
}

void MultiListBox::ReplaceItem(std::int32_t index, const String &text, std::uintptr_t data) {
    // Must be read first: the replacement item arrives unselected and Resync copies that into the
    // mirror. If item 2 was selected, Select(2, true) then restores both the native bit and the
    // mirror bit.
    const bool was = PeerOf(*this).Mirror(index);
    ListBox::ReplaceItem(index, text, data);
    PeerOf(*this).Resync();
    Select(index, was);
}

void MultiListBox::DeleteItem(std::int32_t index) {
    ListBox::DeleteItem(index);
    PeerOf(*this).Resync();
}

void MultiListBox::Clear() {
    ListBox::Clear();
    PeerOf(*this).Resync();
}

bool MultiListBox::IsSelected(std::int32_t index) { return Send(ui::LB_GETSEL, ui::WParam(index), 0) > 0; }

// LB_SETSEL takes the state in wParam and the index in lParam, the reverse of what the other item
// messages suggest. Setting the mirror bit as well keeps a selection made by the program from
// being reported later as the user's.
void MultiListBox::Select(std::int32_t index, bool on) {
    Send(ui::LB_SETSEL, on, ui::LParam(index));
    PeerOf(*this).SetMirror(index, on);
}

std::vector<std::int32_t> MultiListBox::SelectedItems() {
    // Room for the case that every item is selected; the answer then cuts the vector to the number
    // filled in. With 5 items and 1 and 3 selected, 5 slots shrink to {1, 3}.
    std::vector<std::int32_t> indices(std::size_t(std::max(Count(), 0)));
    if (indices.empty())
        return indices;
    indices.resize(std::size_t(Send(ui::LB_GETSELITEMS, indices.size(), ui::LParam(indices.data()))));
    return indices;
}

ListPeer::ListPeer(ListBox &list, std::uint32_t style)
    : NativeControlPeer(list, ListClass().name, style, ListClass().nativeProc), list_(list) {}

bool ListPeer::TranslateNotification(Event &event) {
    switch (ui::HighWord(event.wParam)) {
    case ui::LBN_SELCHANGE:
        event.value4 = ValueSelected;
        break;
    case ui::LBN_DBLCLK:
        event.value4 = ValueDoubleClick;
        break;
    default:
        return false;
    }
    // GetInt also updates the control's value, so a new selection is reported through Changed
    // before this event is passed on.
    event.value2 = list_.GetInt();
    return true;
}

MultiListPeer::MultiListPeer(MultiListBox &list, std::uint32_t style)
    : NativeControlPeer(list, ListClass().name, style, ListClass().nativeProc), list_(list) {}

std::vector<bool> MultiListPeer::SelectionBits() {
    std::vector<bool> bits(std::size_t(std::max(list_.Count(), 0)), false);
    for (std::int32_t index : list_.SelectedItems())
        bits[std::size_t(index)] = true;
    return bits;
}

std::int32_t MultiListPeer::FindChanged() {
    const std::vector<bool> bits = SelectionBits();
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i] != Mirror(std::int32_t(i)))
            return std::int32_t(i);
    return -1;
}

void MultiListPeer::Resync() {
    mirror_ = SelectionBits();
    // The remembered index may now belong to another item or to none.
    lastChanged_ = -1;
}

void MultiListPeer::SetMirror(std::int32_t index, bool on) {
    if (index >= 0 && std::size_t(index) < mirror_.size())
        mirror_[std::size_t(index)] = on;
}

// An index beyond the mirror counts as unselected, so FindChanged works even while the mirror is
// still empty.
bool MultiListPeer::Mirror(std::int32_t index) const {
    return index >= 0 && std::size_t(index) < mirror_.size() && mirror_[std::size_t(index)];
}

// With only item 1 in the mirror, a click that selects item 3 gives value 2 = 3 and value 4 = 1; a
// click that deselects it gives 3 and 3. A double click is reported by the item's state as well,
// not by a code of its own.
bool MultiListPeer::TranslateNotification(Event &event) {
    const std::uint32_t code = ui::HighWord(event.wParam);
    if (code != ui::LBN_SELCHANGE && code != ui::LBN_DBLCLK)
        return false;
    std::int32_t changed = FindChanged();
    // A notification that finds no differing bit, such as a double click whose first click was
    // already reported, names the item that changed last.
    if (changed == -1)
        changed = lastChanged_;
    else
        lastChanged_ = changed;
    // Nothing changed and nothing changed before (a key that only moved the caret): no item to name.
    if (changed == -1)
        return false;
    const bool state = list_.IsSelected(changed);
    event.value2 = changed;
    event.value4 = state ? ValueSelected : ValueUnselected;
    // Only the reported bit is brought up to date; other differing bits remain for later
    // notifications to find.
    SetMirror(changed, state);
    return true;
}
