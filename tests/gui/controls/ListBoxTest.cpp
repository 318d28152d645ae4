/*
 * Checks single and multiple selection list boxes inside a running dialog. Each test describes a
 * page with one list, queues steps such as clicks and checks, and then runs the page modally; the
 * steps are carried out while the dialog is open. They must therefore be queued before RunModal,
 * and one of them has to end the page. Commands the page received are collected on the way and
 * compared after the dialog has closed.
 */
#include "gui/controls/ListBox.h"
#include "kernel/core/TVRExcept.h"
#include "platform/ui/controls/ListBox.h"
#include "tests/gui/dialogs/DialogFixture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

using PageCommand = std::tuple<std::int32_t, std::int32_t, std::int32_t>;
constexpr std::int32_t ListId = 20;

struct ListBoxTest : DialogFixture {
    TestPage page;

    // A list of the kind and flags holding the items, each with data 100 + its index.
    void MakeList(std::uint8_t kind, std::uint32_t flags, std::vector<const char *> items) {
        // Everything is captured by value, because the page calls this later, when the arguments
        // of MakeList are gone.
        page.build = [=](TestPage &p) {
            p.AddControl(kind, ListId, 0, 0, 200, 100, String("unused"), flags);
        };
        // The data words let a test follow an item that moves: the second one given carries 101
        // wherever it ends up.
        page.fill = [this, items](TestPage &) {
            for (std::size_t i = 0; i < items.size(); ++i)
                List().AddItem(String(items[i]), 100 + i);
        };
    }
    ListBox &List() { return static_cast<ListBox &>(*page.Control(ListId)); }
    // The cast is unchecked, so this fits only a page built with KindMultiListBox.
    MultiListBox &Multi() { return static_cast<MultiListBox &>(*page.Control(ListId)); }

    // Clicks (twice: double clicks) the item through the dialog's host window.
    void ClickItem(std::int32_t index, bool twice = false) {
        script.push_back([this, index, twice] {
            // The item's rectangle is relative to the list's client area, the other two are on the
            // screen. The list's corner less the dialog's, plus 1 for the border, brings the point
            // into the host window. With the list at 100, the dialog at 50 and an item from 20 to
            // 40, y is 100 + 1 + 30 - 50 = 81.
            gdi::Rect item, list, dialog;
            desktop.SendMessage(List().Hwnd(), LB_GETITEMRECT, WParam(index), LParam(&item));
            desktop.GetWindowRect(List().Hwnd(), list);
            desktop.GetWindowRect(page.Window()->Hwnd(), dialog);
            const gdi::Point at{list.left + 1 + 10 - dialog.left,
                                list.top + 1 + (item.top + item.bottom) / 2 - dialog.top};
            // The pause keeps this click apart from the one before, so two calls never merge into
            // a double click. The two clicks of a double click have no pause between them.
            host->Advance(1000);
            for (int i = 0; i < (twice ? 2 : 1); ++i) {
                host->Press(DialogHost(page), at);
                host->Release(DialogHost(page), at);
            }
        });
    }
    // Sends the parent the notification a list would send, without touching the list's own state.
    void Notify(std::uint32_t code) {
        desktop.SendMessage(page.Window()->Hwnd(), WM_COMMAND, MakeWParam(ListId, code),
                            LParam(List().Hwnd()));
    }
    std::vector<PageCommand> ListCommands() {
        // Each entry is the list's id, the item and a code: 1 for selected, 2 for a double click
        // and, in a multiple list, 3 for deselected.
        std::vector<PageCommand> found;
        for (const PageCommand &c : page.commands)
            if (std::get<0>(c) == ListId)
                found.push_back(c);
        return found;
    }
};

} // namespace

TEST_F(ListBoxTest, TheSelectedItemIsReplacedInPlaceAndKeepsTheSelection) {
    MakeList(KindListBox, 0, {"a", "b", "c"});
    Then([&] {
        // With nothing selected the index is -1 and the text empty, and SetText has no item to
        // replace: it neither changes nor adds one.
        EXPECT_EQ(List().GetInt(), -1);
        EXPECT_EQ(String(List().GetText()).Compare(""), 0);
        List().SetText(String("x"));
        EXPECT_EQ(List().ItemText(0).Compare("a"), 0);
        EXPECT_EQ(List().Count(), 3);

        List().SetInt(1);
        List().SetText(String("x"));
        EXPECT_EQ(List().GetInt(), 1);
        EXPECT_EQ(List().ItemText(1).Compare("x"), 0);
        // SetText keeps no data: the item's 101 has become 0. ReplaceItem takes the new data word
        // as an argument.
        EXPECT_EQ(List().ItemData(1), 0u);
        EXPECT_EQ(List().ItemText(2).Compare("c"), 0);

        List().ReplaceItem(1, String("y"), 7);
        EXPECT_EQ(List().GetInt(), 1);
        EXPECT_EQ(List().ItemData(1), 7u);
        // Replacing an item that is not selected must leave the selection on item 1.
        List().ReplaceItem(2, String("z"), 0);
        EXPECT_EQ(List().GetInt(), 1);
        EXPECT_EQ(List().GetText().Compare("y"), 0);
        // The search compares whole texts, so "a" is no match for "ABC"; once "abc" is added it is
        // found in spite of its case.
        EXPECT_EQ(List().FindExact(String("ABC")), -1);
        List().AddItem(String("abc"), 0);
        EXPECT_EQ(List().FindExact(String("ABC")), 3);
        page.End(0);
    });
    page.RunModal(nullptr);
}

TEST_F(ListBoxTest, MissingItemsAndTheErrorDataWordRaiseTheListError) {
    MakeList(KindListBox, 0, {"a", "b", "c"});
    std::vector<std::string> errors;
    Then([&] {
        // Three items make 0 to 2 the valid indexes. The last case names an existing item, but its
        // data word of all ones equals the list's error result, so the two cannot be told apart.
        const std::function<void()> wrongs[] = {
            [&] { List().SetInt(3); },
            [&] { List().SetInt(-1); },
            [&] { List().ItemText(5); },
            [&] { List().DeleteItem(3); },
            [&] { List().InsertItem(9, String("q"), 0); },
            [&] {
                List().SetItemData(0, ~std::uintptr_t(0));
                List().ItemData(0);
            },
        };
        // Each call is caught by itself so the next still runs. One that did not throw would leave
        // fewer than six entries.
        for (const auto &wrong : wrongs)
            try {
                wrong();
            } catch (const ListButtonExcept &) {
                errors.push_back(LastErrorText());
            }
        page.End(0);
    });
    page.RunModal(nullptr);
    EXPECT_EQ(errors, std::vector<std::string>(6, "List Box Error"));
}

TEST_F(ListBoxTest, AClickSelectsAndADoubleClickReportsTwoWithTheSelection) {
    MakeList(KindListBox, 0, {"a", "b", "c"});
    ClickItem(0);
    ClickItem(2, true);
    Then([&] {
        EXPECT_EQ(List().GetInt(), 2);
        page.End(0);
    });
    page.RunModal(nullptr);
    // The first press of the double click already selects item 2 and reports 1; the second press
    // adds the 2.
    EXPECT_EQ(ListCommands(), (std::vector<PageCommand>{{ListId, 0, 1}, {ListId, 2, 1}, {ListId, 2, 2}}));
}

TEST_F(ListBoxTest, AListWithoutSelectionIgnoresClicks) {
    MakeList(KindListBox, FlagNoSelection, {"a", "b", "c"});
    ClickItem(1);
    ClickItem(1, true);
    Then([&] {
        EXPECT_EQ(List().GetInt(), -1);
        // The page's flag arrives at the native window as the LBS_NOSEL style.
        EXPECT_TRUE(desktop.Style(List().Hwnd()) & LBS_NOSEL);
        List().SetNoSelect(false);
        page.End(0);
    });
    ClickItem(1);
    Then([&] {
        EXPECT_EQ(List().GetInt(), 1);
        page.End(0);
    });
    page.RunModal(nullptr);
}

TEST_F(ListBoxTest, SortedListsKeepTheirItemsInOrderWithoutLetterCase) {
    MakeList(KindListBox, FlagSorted, {"pear", "Apple", "fig"});
    Then([&] {
        EXPECT_EQ(List().ItemText(0).Compare("Apple"), 0);
        EXPECT_EQ(List().ItemText(2).Compare("pear"), 0);
        // "Apple" was added second with 101, so sorting moves the data along with the text.
        EXPECT_EQ(List().ItemData(0), 101u);
        page.End(0);
    });
    page.RunModal(nullptr);
}

TEST_F(ListBoxTest, AMultipleListReportsTheItemTheUserChangedAndItsNewState) {
    MakeList(KindMultiListBox, 0, {"a", "b", "c"});
    ClickItem(1);
    ClickItem(1);
    Then([&] {
        EXPECT_EQ(Multi().GetInt(), 3);
        EXPECT_EQ(Multi().GetText().Compare(""), 0);
        // Nothing changed: the item changed last is reported again.
        Notify(LBN_SELCHANGE);
        // A selection made by the program is not reported, as the three commands expected below
        // show. Replacing the item keeps its selected state.
        Multi().Select(2, true);
        EXPECT_TRUE(Multi().IsSelected(2));
        Multi().ReplaceItem(2, String("z"), 0);
        EXPECT_TRUE(Multi().IsSelected(2));
        page.End(0);
    });
    page.RunModal(nullptr);
    EXPECT_EQ(ListCommands(), (std::vector<PageCommand>{{ListId, 1, 1}, {ListId, 1, 3}, {ListId, 1, 3}}));
}

// A notification before any item changed (a key that only moved the caret) names no item: it is
// dropped instead of asking the list about item -1.
TEST_F(ListBoxTest, AMultipleListDropsANotificationBeforeAnyChange) {
    MakeList(KindMultiListBox, 0, {"a", "b"});
    // Filling the list does not count as a change by the user, so both notifications come too
    // early.
    Then([&] {
        Notify(LBN_SELCHANGE);
        Notify(LBN_DBLCLK);
        page.End(0);
    });
    page.RunModal(nullptr);
    EXPECT_TRUE(ListCommands().empty());
}
