#pragma once

#include "gui/controls/Control.h"
#include "kernel/core/TVRExcept.h"

#include <vector>

// "List Box Error": a native list answered an error, or an index or item is missing.
class ListButtonExcept : public TVRExcept {
public:
    ListButtonExcept();
};

// The same for the selection bits of a multiple-selection list.
class MulListButtonExcept : public TVRExcept {
public:
    MulListButtonExcept();
};

// Kind 8: a list of texts on the layer's "listbox" class, each item with a data word by which a page
// maps it back to its object. The selection is the control's value.
class ListBox : public NativeClassControl {
public:
    explicit ListBox(std::int32_t id, std::uint8_t kind = KindListBox) : NativeClassControl(id, kind) {}

    WindowHandle *NewHandle() override;
    void Make(NativeWindow *parent, const DeviceRect *rect, const String &text, std::uint32_t flags) override;
    // Selects the item; an index outside the list raises.
    void SetInt(std::int32_t index) override;
    // Replaces the selected item's text (data 0); nothing without a selection.
    void SetText(const String &text) override;
    // The selection, -1 for none; a new selection becomes the value and is reported.
    std::int32_t GetInt() override;
    String GetText() override;

    virtual void SetItemData(std::int32_t index, std::uintptr_t data);
    // Data 0 is not set.
    virtual void AddItem(const String &text, std::uintptr_t data);
    // Index -1: at the end.
    virtual void InsertItem(std::int32_t index, const String &text, std::uintptr_t data);
    // Keeps the selection on the item when it was selected.
    virtual void ReplaceItem(std::int32_t index, const String &text, std::uintptr_t data);
    virtual void DeleteItem(std::int32_t index);
    virtual void Clear();

    std::int32_t Count();
    std::uintptr_t ItemData(std::int32_t index);
    String ItemText(std::int32_t index);
    // The first item whose text equals the text without letter case; -1 for none.
    std::int32_t FindExact(const String &text);
    void SetNoSelect(bool on);

    bool IsSorted() const { return sorted_; }
    bool IsSelectable() const { return selectable_; }

protected:
    // The native answer; LB_ERR (and LB_ERRSPACE when asked) raise the kind's exception.
    ui::LResult Send(std::uint32_t message, ui::WParam wParam, ui::LParam lParam, bool space = false);
    [[noreturn]] virtual void Fail();

private:
    bool sorted_ = false;
    bool selectable_ = true;
};

// Kind 13: a list with a selection bit per item, mirrored so that a notification tells which item
// the user changed.
class MultiListBox : public ListBox {
public:
    explicit MultiListBox(std::int32_t id) : ListBox(id, KindMultiListBox) {}

    WindowHandle *NewHandle() override;
    void SetInt(std::int32_t) override {}
    void SetText(const String &) override {}
    // The number of items.
    std::int32_t GetInt() override { return Count(); }
    String GetText() override { return String(); }
    void AddItem(const String &text, std::uintptr_t data) override;
    void InsertItem(std::int32_t index, const String &text, std::uintptr_t data) override;
    // The item's selection before the change is given back to it.
    void ReplaceItem(std::int32_t index, const String &text, std::uintptr_t data) override;
    void DeleteItem(std::int32_t index) override;
    void Clear() override;

    bool IsSelected(std::int32_t index);
    // Also sets the item's mirror bit.
    void Select(std::int32_t index, bool on);
    // The indices of the selected items.
    std::vector<std::int32_t> SelectedItems();

protected:
    [[noreturn]] void Fail() override;
};

// Selection changes become value 4 = 1 and double clicks 2, with the selection in value 2; other
// notifications are dropped.
class ListPeer : public NativeControlPeer {
public:
    ListPeer(ListBox &list, std::uint32_t style);
    bool TranslateNotification(Event &event) override;

private:
    ListBox &list_;
};

// Reports the item whose selection changed (value 2) and whether it is now selected (value 4 = 1)
// or not (3).
class MultiListPeer : public NativeControlPeer {
public:
    MultiListPeer(MultiListBox &list, std::uint32_t style);
    bool TranslateNotification(Event &event) override;

    // The first item whose selection differs from the mirror; -1 when none does.
    std::int32_t FindChanged();
    // The mirror as the list is now; no item changed last.
    void Resync();
    void SetMirror(std::int32_t index, bool on);
    bool Mirror(std::int32_t index) const;
    std::int32_t LastChanged() const { return lastChanged_; }

private:
    std::vector<bool> SelectionBits();

    MultiListBox &list_;
    std::vector<bool> mirror_;
    std::int32_t lastChanged_ = -1;
};
