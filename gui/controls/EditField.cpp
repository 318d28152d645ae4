/*
 * Runs a single-line edit on the native edit class, adding commit, restore and change tracking. A
 * key or character goes from OnMessage to EditField::HandleKey, and the peer then decides whether
 * the native edit gets it too. The native window holds the current text, which Title() reads back,
 * while the peer holds the committed text and the fresh and changed marks. Numbers are written and
 * read through the same title.
 */
#include "gui/controls/EditField.h"

#include "gui/controls/ControlClasses.h"
#include "gui/managers/GuiManager.h"
#include "gui/windows/WindowProcs.h"
#include "platform/ui/controls/Edit.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

// The virtual bit keeps key codes apart from characters: without it 0x23 would be '#' and 0x72
// 'r'.
constexpr std::int32_t KeyEnd = KeyVirtualBit | 0x23;
constexpr std::int32_t KeyHome = KeyVirtualBit | 0x24;
constexpr std::int32_t KeyLeft = KeyVirtualBit | 0x25;
constexpr std::int32_t KeyRight = KeyVirtualBit | 0x27;
constexpr std::int32_t KeyInsert = KeyVirtualBit | 0x2D;
constexpr std::int32_t KeyDelete = KeyVirtualBit | 0x2E;
constexpr std::int32_t KeyF3 = KeyVirtualBit | 0x72;
constexpr std::int32_t KeyBackspace = 8;
constexpr std::int32_t KeyEnter = 13;
constexpr std::int32_t KeyEscape = 27;

// What the field reports in value 2 of its control event.
constexpr std::int32_t ReportEnter = 0;
constexpr std::int32_t ReportFocusLost = 1;
constexpr std::int32_t ReportEscape = 2;

constexpr std::uint32_t EditStyle = ui::WS_BORDER | ui::ES_AUTOHSCROLL;

const ControlClass &EditClass() {
    // Looked up once and kept; if the lookup throws, the next call tries again.
    static const ControlClass edit = NativeControlClass(ui::EditClass, "gui/Butedit");
    return edit;
}

} // namespace

EditPeer::EditPeer(EditField &field)
    : NativeControlPeer(field, EditClass().name, EditStyle, EditClass().nativeProc), field_(field) {}

void EditPeer::Select(long start, long end) {
    if (Hwnd())
        Layer()->SendMessage(Hwnd(), ui::EM_SETSEL, ui::WParam(start), ui::LParam(end));
}

void EditPeer::SelectAll() {
    Select(0, -1);
    fresh = true;
}

void EditPeer::SetNativeText(const String &text) {
    if (Hwnd())
        ui::SetWindowText(*Layer(), Hwnd(), text.Text());
}

void EditPeer::Report(std::int32_t how) {
    field_.ForwardEvent(Event(EventControl, field_.Id(), how, &field_, 0));
}

bool EditPeer::HandleKeyDown(std::int32_t key) {
    switch (key) {
    case KeyBackspace:
    case KeyEnd:
    case KeyHome:
    case KeyLeft:
    case KeyRight:
    case KeyInsert:
    case KeyDelete:
        if (fresh) {
            // A start of -1 drops the selection, so Backspace or Delete acts at the caret instead
            // of removing the whole text.
            Select(-1, 0);
            fresh = false;
        }
        return true;
    case KeyEnter:
        Report(ReportEnter);
        // The text must be taken before the field is emptied, since GetText reads the native
        // window. Writing it back also cuts the field to ReadLimit.
        committed = field_.GetText();
        SetNativeText(String());
        SetNativeText(*committed);
        SelectAll();
        return false;
    case KeyEscape:
        Report(ReportEscape);
        SelectAll();
        return false;
    case KeyF3:
        SetNativeText(committed ? *committed : String());
        SelectAll();
        return false;
    default:
        return true;
    }
}

bool EditPeer::HandleCharacter(std::int32_t character) {
    // Enter and Escape were handled at key down and left the field fresh. Their character message
    // would otherwise reach the branch below and erase the text.
    if (character == KeyEnter || character == KeyEscape || character == KeyF3)
        return false;
    if (fresh) {
        // The first typed character replaces the whole text. A Backspace does not get here fresh,
        // because its key down has already cleared the mark.
        SetNativeText(String());
        Select(-1, 0);
        fresh = false;
    }
    return true;
}

bool EditPeer::HandleKey(const Event &event) {
    return event.type == EventKeyDown ? HandleKeyDown(event.value1) : HandleCharacter(event.value1);
}

WindowHandle *EditField::NewHandle() { return new EditPeer(*this); }

String EditField::Title() {
    if (!Hwnd())
        return NativeWindow::Title();
    const std::string text = ui::GetWindowText(*Layer(), Hwnd());
    // The base setter is called by name: the field's own SetTitle would write to the native edit,
    // select everything and reset the marks.
    NativeWindow::SetTitle(String(text.substr(0, ReadLimit).c_str()));
    return NativeWindow::Title();
}

void EditField::SetTitle(const String &title) {
    NativeWindow::SetTitle(title);
    EditPeer *peer = Peer();
    if (!peer)
        return;
    // An empty title leaves the committed text alone, so F3 can still bring it back.
    if (!title.IsEmpty())
        peer->committed = title;
    if (Hwnd())
        ui::SetWindowText(*Layer(), Hwnd(), title.Text());
    peer->fresh = true;
    peer->changed = false;
    if (Hwnd())
        Layer()->SendMessage(Hwnd(), ui::EM_SETSEL, 0, -1);
}

NativeWindow *EditField::SetFocus() {
    NativeWindow *before = nullptr;
    // The previous focus window is read before the focus moves; it is null without a manager or
    // when that window is no NativeWindow.
    if (GuiManager *manager = GuiManager::Current())
        before = dynamic_cast<NativeWindow *>(manager->FocusWindow());
    if (Hwnd())
        Layer()->SetFocus(Hwnd());
    return before;
}

std::int32_t EditField::OnMessage(Event event) {
    switch (event.type) {
    case EventFocusLost:
        ForwardEvent(Event(EventControl, Id(), ReportFocusLost, this, 0));
        break;
    case EventKeyDown:
    case EventCharacter:
        return HandleKey(event);
    default:
        break;
    }
    return NativeWindow::OnMessage(event);
}

std::int32_t EditField::HandleKey(const Event &event) {
    EditPeer *peer = Peer();
    if (!peer)
        return 0;
    // Letter case counts: a text the user retyped in capitals is a change.
    const std::string before = Title().Text();
    const std::int32_t result = peer->HandleKey(event) ? DefaultProcessing(event) : 0;
    // Handling the key may replace the peer, so it is compared before being written to. Text
    // brought back by F3 counts too: "12" typed over a committed "10" and then restored sets the
    // mark.
    if (Peer() == peer && before != Title().Text())
        peer->changed = true;
    return result;
}

bool EditField::TakeChange() {
    EditPeer *peer = Peer();
    if (!peer || !peer->changed)
        return false;
    peer->changed = false;
    return true;
}

void EditField::OnChanged(std::int32_t code) {
    // Neither code alters what the field shows, so no repaint is made.
    if (code == ChangeValue || code == ChangePressed)
        return;
    Invalidate();
    if (Hwnd())
        Layer()->UpdateWindow(Hwnd());
}

void EditField::SetInt(std::int32_t value) { SetTitle(IntToString(value)); }

std::int32_t EditField::GetInt() {
    const String text = Title();
    // Parsing in 64 bits lets large input be clamped: "0x1F" gives 31, "010" gives 8 and
    // "3000000000" gives 2147483647.
    const long long value = std::strtoll(text.Text(), nullptr, 0);
    return std::int32_t(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void EditField::SetFloat(float value) { SetTitle(RealToString(value)); }

float EditField::GetFloat() { return float(Title().ToReal()); }
