// The desktop's menu mode: a top-level's menu bar entered by F10, Alt+letter or a press on the bar,
// its popups shown as popup top-levels, and the keys and clicks that move through them. What opens a
// popup or chooses an item runs as the layer's own posted message, when the program's loop dispatches
// it, so that the owner's WM_INITMENUPOPUP and WM_COMMAND reach it in its own loop.
#include "platform/gdi/ImageDC.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/KeyMap.h"
#include "platform/ui/SystemColors.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace ui {
namespace {

// Keeps the open menus as a stack, menuLevels_: level 0 is the bar, and each further level is a
// popup opened from the level before it. MenuKey and MenuPress take host input and post
// WM_MENUACTION with one of these codes, which MenuAction carries out. Mouse messages of the
// popups come through MenuPopupProc to PopupMouse and end in the same OpenPopup and Activate as
// the keys. menuOwner_ and the stack are set together by EnterMenu and emptied together by
// ExitMenu.
constexpr WParam ActionEnter = 1;
constexpr WParam ActionKey = 2;
constexpr WParam ActionBar = 3;
constexpr std::int32_t ItemHeight = 18;
constexpr std::int32_t SeparatorHeight = 8;
constexpr std::int32_t CheckWidth = 18;
constexpr std::int32_t KeyGap = 24;
constexpr std::int32_t BarGap = 14;
constexpr std::int32_t BarStart = 6;

// The label without its "&" marks (a "&&" is one "&") and the key text after a tab.
std::pair<std::string, std::string> Parts(const std::string &text) {
    const std::size_t tab = text.find('\t');
    std::string label;
    const std::string shown = text.substr(0, tab);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // The character after the mark is copied unseen, which turns "&&" into "&". For example,
        // "&Open\tCtrl+O" gives "Open" and "Ctrl+O". A single "&" at the very end is kept.
        if (shown[i] == '&' && i + 1 < shown.size())
            ++i;
        label += shown[i];
    }
    return {label, tab == std::string::npos ? std::string() : text.substr(tab + 1)};
}

// Answers the lower-case character after the first single "&", or 0 without one. A "&&" is stepped
// over as a pair, so "R&&D &x" gives 'x'. The search stops at the tab, so marks in the key text do
// not count.
char Mnemonic(const std::string &text) {
    for (std::size_t i = 0; i + 1 < text.size() && text[i] != '\t'; ++i) {
        if (text[i] != '&')
            continue;
        // The cast matters because tolower is undefined for the negative values a plain char can
        // hold.
        if (text[i + 1] != '&')
            return char(std::tolower(static_cast<unsigned char>(text[i + 1])));
        ++i;
    }
    return 0;
}

// Tells whether an item can be opened or chosen. MoveHot skips only separators, so a grayed item
// can still be highlighted.
bool Selectable(std::uint32_t flags) { return !(flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

} // namespace

MenuId Desktop::CreatePopupMenu() { return CreateMenu(); }

// Each pair holds the item's position in the menu, not its place in the result: a separator
// between two items gives positions 0 and 2.
std::vector<std::pair<int, gdi::Rect>> Desktop::BarItems(const WindowRecord &top) const {
    std::vector<std::pair<int, gdi::Rect>> items;
    const auto found = menus_.find(top.menu);
    if (found == menus_.end() || !top.image)
        return items;
    gdi::ImageDC dc(*top.image, fonts_);
    std::int32_t x = BarStart;
    for (std::size_t i = 0; i < found->second.size(); ++i) {
        if (found->second[i].flags & MF_SEPARATOR)
            continue;
        const std::int32_t width = dc.TextWidth(Parts(found->second[i].text).first);
        // The rectangle reaches 4 beyond the text on both sides. With a first label 30 wide it
        // runs from 2 to 40, the next text starts at 50 and its rectangle at 46.
        items.push_back({int(i), {x - 4, 0, x + width + 4, WindowTree::MenuBarHeight}});
        x += width + BarGap;
    }
    return items;
}

int Desktop::MenuHot(WindowId top) const {
    return menuOwner_ == top && !menuLevels_.empty() ? menuLevels_.front().hot : -1;
}

// The pointer goes into the menu's vector and is stale once items are added or removed, so look
// the item up again after sending a message to the program.
const Desktop::MenuItem *Desktop::ItemAt(MenuId menu, int position) const {
    const auto found = menus_.find(menu);
    if (found == menus_.end() || position < 0 || position >= int(found->second.size()))
        return nullptr;
    return &found->second[std::size_t(position)];
}

// Answers whether the key was used. In menu mode every key is taken, releases too, but only
// presses are posted.
bool Desktop::MenuKey(const HostEvent &event, std::uint32_t vk) {
    const bool down = event.kind == HostEvent::Kind::KeyDown;
    if (menuOwner_) {
        // The key goes in the low 16 bits and the character above it: key 0x46 with character 0x66
        // gives 0x660046, which MenuAction splits again.
        if (down)
            PostMessage(menuOwner_, WM_MENUACTION, ActionKey, LParam(vk | (event.character << 16)));
        return true;
    }
    const WindowRecord *top = TopLevelOfHost(event.window);
    if (!down || !top || !top->menu || !top->enabled)
        return false;
    if (vk == VK_F1 + 9) {
        // Menu mode starts now rather than at dispatch, so keys that arrive before the action runs
        // already go to the menu. The -1 names no item, and MenuAction then only highlights the
        // first.
        EnterMenu(top->id);
        PostMessage(top->id, WM_MENUACTION, ActionEnter, -1);
        return true;
    }
    // The key codes of letters and digits equal their ASCII capitals and digits, so they can be
    // compared with the mnemonic after lowering.
    const bool letter = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
    if (!(event.modifiers & ModAlt) || !letter)
        return false;
    const auto found = menus_.find(top->menu);
    for (std::size_t i = 0; found != menus_.end() && i < found->second.size(); ++i)
        if (Mnemonic(found->second[i].text) == char(std::tolower(int(vk)))) {
            EnterMenu(top->id);
            PostMessage(top->id, WM_MENUACTION, ActionEnter, LParam(i));
            return true;
        }
    return false;
}

// Answers whether the press was used. Presses in a popup are left to the popup's own procedure.
bool Desktop::MenuPress(const WindowRecord &top, gdi::Point point) {
    if (top.windowClass.name == MenuPopupClass)
        return false;
    if (top.menu && point.y >= 0 && point.y < WindowTree::MenuBarHeight && top.enabled) {
        for (const auto &[position, rect] : BarItems(top))
            if (point.x >= rect.left && point.x < rect.right) {
                PostMessage(top.id, WM_MENUACTION, ActionBar, position);
                return true;
            }
    }
    if (!menuOwner_)
        return false;
    // A press that hits no bar item only closes the menu and goes no further.
    ExitMenu();
    return true;
}

// Runs when the posted message is dispatched. By then the window may have lost its menu or menu
// mode may have ended, so the state is checked again here.
void Desktop::MenuAction(WindowId owner, WParam action, LParam argument) {
    const WindowRecord *top = tree_.Find(owner);
    if (!top || !top->menu)
        return;
    switch (action) {
    case ActionEnter:
        if (menuOwner_ != owner)
            break;
        SendMessage(owner, WM_INITMENU, menuLevels_.front().menu, 0);
        // Alt and a letter open the popup with its first item highlighted, as Down does after F10.
        if (argument >= 0)
            Activate(0, int(argument));
        else
            SetHot(0, 0);
        break;
    case ActionBar:
        // More than one level means a popup is open, so pressing its bar item again closes the
        // menu. If the item is merely highlighted, the press opens it.
        if (menuOwner_ == owner && menuLevels_.size() > 1 && menuLevels_.front().hot == int(argument)) {
            ExitMenu();
            break;
        }
        // WM_INITMENU goes out once on entering, not again when the press moves to another bar
        // item.
        if (menuOwner_ != owner) {
            EnterMenu(owner);
            SendMessage(owner, WM_INITMENU, menuLevels_.front().menu, 0);
        }
        OpenPopup(0, int(argument));
        break;
    case ActionKey:
        if (menuOwner_ == owner)
            MenuNavigate(std::uint32_t(argument & 0xFFFF), std::uint32_t(argument >> 16));
        break;
    default:
        break;
    }
}

// The owner must be a live window, since its record is used unchecked. Menu mode of another window
// is ended first, so there is one owner at a time.
void Desktop::EnterMenu(WindowId owner) {
    if (menuOwner_ == owner)
        return;
    ExitMenu();
    menuOwner_ = owner;
    menuLevels_.push_back({tree_.Find(owner)->menu, 0, -1});
}

void Desktop::ExitMenu() {
    // The owner is cleared before the popups are destroyed and the bar is painted, so MenuHot
    // answers -1 and the bar loses its highlight.
    const WindowId owner = std::exchange(menuOwner_, 0);
    CloseLevels(1);
    menuLevels_.clear();
    if (const WindowRecord *top = tree_.Find(owner))
        PaintMenuBar(*top);
}

void Desktop::CloseLevels(std::size_t keep) {
    // The argument is the number of levels to keep. Level 0 always stays, as the bar has no popup
    // window to destroy.
    while (menuLevels_.size() > std::max<std::size_t>(keep, 1)) {
        const WindowId window = menuLevels_.back().window;
        // Popped first, so the stack no longer names the window while it is being destroyed.
        menuLevels_.pop_back();
        DestroyWindow(window);
    }
}

int Desktop::ItemCount(std::size_t level) const { return GetMenuItemCount(menuLevels_[level].menu); }

void Desktop::SetHot(std::size_t level, int position) {
    MenuLevel &at = menuLevels_[level];
    // An unchanged position returns early, which avoids a needless repaint and a second
    // WM_MENUSELECT.
    if (at.hot == position)
        return;
    at.hot = position;
    if (level == 0) {
        if (const WindowRecord *top = tree_.Find(menuOwner_))
            PaintMenuBar(*top);
    } else {
        InvalidateRect(at.window, nullptr, true);
    }
    // The id fills the low half and the flags the high half: id 0x102 with flags 8 gives 0x80102.
    // Position -1 has no item and sends nothing.
    if (const MenuItem *item = ItemAt(at.menu, position))
        SendMessage(menuOwner_, WM_MENUSELECT, (item->id & 0xFFFF) | (WParam(item->flags & 0xFFFF) << 16),
                    LParam(at.menu));
}

void Desktop::OpenPopup(std::size_t level, int position) {
    // Closing the deeper levels first makes this level the last one, so the new popup is pushed
    // directly after it.
    CloseLevels(level + 1);
    SetHot(level, position);
    const MenuItem *item = ItemAt(menuLevels_[level].menu, position);
    if (!item || !item->submenu || !Selectable(item->flags))
        return;
    // The handler may also end menu mode. The stack is then empty, so it is read again only while
    // there is an owner.
    SendMessage(menuOwner_, WM_INITMENUPOPUP, item->submenu, LParam(position & 0xFFFF));
    // The owner may have made the popup anew.
    item = menuOwner_ ? ItemAt(menuLevels_[level].menu, position) : nullptr;
    if (!item || !item->submenu)
        return;
    const MenuId submenu = item->submenu;
    gdi::Point corner;
    if (level == 0) {
        const WindowRecord *top = tree_.Find(menuOwner_);
        for (const auto &[index, rect] : BarItems(*top))
            if (index == position)
                corner = {top->rect.left + rect.left, top->rect.top + WindowTree::MenuBarHeight};
    } else {
        gdi::Rect parent;
        GetWindowRect(menuLevels_[level].window, parent);
        // A nested popup lines up with its item and overlaps the parent's right edge by 2.
        corner = {parent.right - 2, parent.top + PopupItemTop(menuLevels_[level].menu, position)};
    }
    const gdi::Point size = PopupSize(submenu);
    const WindowId window = CreateWindow(MenuPopupClass, "", WS_POPUP, corner.x, corner.y, size.x, size.y);
    if (!window)
        return;
    // Pushed before the window is shown, because PaintPopup finds the menu through this entry.
    // Showing without activation leaves the owner active.
    menuLevels_.push_back({submenu, window, -1});
    ShowWindow(window, SW_SHOWNOACTIVATE);
}

// Chooses an item: a submenu opens with its first item highlighted, while a string item ends menu
// mode and posts its command. An item that is not selectable does nothing and the menu stays open.
void Desktop::Activate(std::size_t level, int position) {
    const MenuItem *item = ItemAt(menuLevels_[level].menu, position);
    if (!item || !Selectable(item->flags))
        return;
    if (item->submenu) {
        OpenPopup(level, position);
        // OpenPopup may give up, so the next level is used only if the stack really grew.
        if (menuLevels_.size() > level + 1)
            MoveHot(level + 1, 1);
        return;
    }
    // Both values are copied first, because ExitMenu clears the owner and destroys popup windows.
    const WindowId owner = menuOwner_;
    const std::uintptr_t id = item->id;
    ExitMenu();
    PostMessage(owner, WM_COMMAND, id & 0xFFFF, 0);
}

// Steps with wrap-around past separators. At most one full round is made, so a menu of separators
// alone keeps its highlight.
void Desktop::MoveHot(std::size_t level, int step) {
    const int count = ItemCount(level);
    int position = menuLevels_[level].hot;
    for (int tries = 0; tries < count; ++tries) {
        // Adding the count keeps the remainder from going negative: from 0 of 4 a step of -1 gives
        // (0 - 1 + 4) % 4 = 3. With nothing highlighted, it starts at the first or last item.
        position = position < 0 ? (step > 0 ? 0 : count - 1) : (position + step + count) % count;
        if (const MenuItem *item = ItemAt(menuLevels_[level].menu, position);
            item && !(item->flags & MF_SEPARATOR)) {
            SetHot(level, position);
            return;
        }
    }
}

void Desktop::MenuNavigate(std::uint32_t vk, std::uint32_t character) {
    // Needs a stack that is not empty, or the subtraction would wrap. MenuAction ensures this by
    // checking the owner.
    const std::size_t deepest = menuLevels_.size() - 1;
    switch (vk) {
    case VK_ESCAPE:
        // Escape goes back one level at a time and leaves menu mode only from the bar.
        if (deepest == 0)
            ExitMenu();
        else
            CloseLevels(deepest);
        return;
    case VK_MENU:
    case VK_F1 + 9:
        ExitMenu();
        return;
    case VK_LEFT:
    case VK_RIGHT:
        // Left in a nested popup returns to its parent, and Right on an item with a submenu enters
        // it. Otherwise both keys move along the bar.
        if (deepest >= 2 && vk == VK_LEFT) {
            CloseLevels(deepest);
        } else if (deepest >= 1 && vk == VK_RIGHT &&
                   ItemAt(menuLevels_[deepest].menu, menuLevels_[deepest].hot) &&
                   ItemAt(menuLevels_[deepest].menu, menuLevels_[deepest].hot)->submenu) {
            Activate(deepest, menuLevels_[deepest].hot);
        } else {
            // Read before the move, so that an open popup is followed by the new bar item's popup,
            // while a closed bar just moves its highlight.
            const bool open = deepest > 0;
            MoveHot(0, vk == VK_LEFT ? -1 : 1);
            if (open)
                Activate(0, menuLevels_[0].hot);
        }
        return;
    case VK_UP:
    case VK_DOWN:
        // On the bar, Up and Down both open the highlighted item's popup.
        if (deepest == 0)
            Activate(0, menuLevels_[0].hot);
        else
            MoveHot(deepest, vk == VK_UP ? -1 : 1);
        return;
    case VK_RETURN:
        Activate(deepest, menuLevels_[deepest].hot);
        return;
    default:
        break;
    }
    const char letter = char(std::tolower(int(character ? character : vk)));
    // Mnemonic answers 0 for unmarked labels, so a zero letter would match the first of them.
    if (!letter)
        return;
    for (int i = 0; i < ItemCount(deepest); ++i)
        if (const MenuItem *item = ItemAt(menuLevels_[deepest].menu, i);
            item && Mnemonic(item->text) == letter) {
            // The first match ends the search even if Activate refuses it.
            Activate(deepest, i);
            return;
        }
}

// Separators are lower than other items: after one item and one separator the top is 2 + 18 + 8 =
// 28. Passing the item count gives the end of the last item, which PopupSize uses.
std::int32_t Desktop::PopupItemTop(MenuId menu, int position) const {
    std::int32_t top = 2;
    for (int i = 0; i < position; ++i)
        if (const MenuItem *item = ItemAt(menu, i))
            top += (item->flags & MF_SEPARATOR) ? SeparatorHeight : ItemHeight;
    return top;
}

// Only the height counts. The margins above and below the items give -1.
int Desktop::PopupItemAt(MenuId menu, std::int32_t y) const {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const std::int32_t top = PopupItemTop(menu, i);
        const std::int32_t height = (ItemAt(menu, i)->flags & MF_SEPARATOR) ? SeparatorHeight : ItemHeight;
        if (y >= top && y < top + height)
            return i;
    }
    return -1;
}

gdi::Point Desktop::PopupSize(MenuId menu) {
    // A single pixel is enough, as the context only measures text.
    gdi::Bitmap scratch(1, 1);
    gdi::ImageDC dc(scratch, fonts_);
    std::int32_t label = 0;
    std::int32_t key = 0;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const auto [text, keyText] = Parts(ItemAt(menu, i)->text);
        label = std::max(label, dc.TextWidth(text));
        key = std::max(key, keyText.empty() ? 0 : dc.TextWidth(keyText));
    }
    // Labels 60 wide with key texts 40 wide give 18 + 60 + 24 + 40 + 16 = 158, and 94 when no item
    // has key text. Three plain items are 2 + 54 + 2 = 58 high.
    return {CheckWidth + label + (key ? KeyGap + key : 0) + 16,
            PopupItemTop(menu, GetMenuItemCount(menu)) + 2};
}

void Desktop::PaintPopup(WindowId window) {
    const auto level = std::find_if(menuLevels_.begin(), menuLevels_.end(),
                                    [window](const MenuLevel &l) { return l.window == window; });
    PaintInfo info;
    gdi::DeviceContext *dc = BeginPaint(window, info);
    if (!dc)
        return;
    gdi::Rect client;
    GetClientRect(window, client);
    dc->FillRect(client, {false, SysColor(COLOR_MENU)});
    dc->SelectPen({false, 0, SysColor(COLOR_WINDOWFRAME)});
    const gdi::Point outline[] = {
        {0, 0}, {client.right - 1, 0}, {client.right - 1, client.bottom - 1}, {0, client.bottom - 1}, {0, 0}};
    dc->MoveTo(outline[0]);
    for (int i = 1; i < 5; ++i)
        dc->LineTo(outline[i]);
    dc->SetBkMode(gdi::BkMode::Transparent);
    dc->SetTextAlign(gdi::TextVertical::Top, gdi::TextHorizontal::Left);
    // A window no longer on the stack gets menu 0, so the loop does not run and level is never
    // read past the end.
    const MenuId menu = level == menuLevels_.end() ? 0 : level->menu;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const MenuItem &item = *ItemAt(menu, i);
        const std::int32_t top = PopupItemTop(menu, i);
        if (item.flags & MF_SEPARATOR) {
            dc->SelectPen({false, 0, SysColor(COLOR_BTNSHADOW)});
            dc->MoveTo({4, top + SeparatorHeight / 2});
            dc->LineTo({client.right - 4, top + SeparatorHeight / 2});
            continue;
        }
        const bool hot = i == level->hot;
        if (hot)
            dc->FillRect({2, top, client.right - 2, top + ItemHeight}, {false, SysColor(COLOR_HIGHLIGHT)});
        // Gray wins over the highlight colour, so an unavailable item still looks unavailable when
        // highlighted.
        const gdi::ColorRef ink = !Selectable(item.flags) ? SysColor(COLOR_GRAYTEXT)
                                  : hot                   ? SysColor(COLOR_HIGHLIGHTTEXT)
                                                          : SysColor(COLOR_MENUTEXT);
        dc->SetTextColor(ink);
        const auto [text, keyText] = Parts(item.text);
        dc->TextOut({CheckWidth, top + 1}, text);
        if (!keyText.empty())
            dc->TextOut({client.right - 8 - dc->TextWidth(keyText), top + 1}, keyText);
        if (item.flags & MF_CHECKED) {
            dc->SelectPen({false, 0, ink});
            // The check mark is drawn twice, one pixel apart, to make it thicker.
            for (std::int32_t d = 0; d < 2; ++d) {
                dc->MoveTo({5, top + 8 + d});
                dc->LineTo({8, top + 11 + d});
                dc->LineTo({13, top + 5 + d});
            }
        }
        if (item.submenu)
            dc->TextOut({client.right - 12, top + 1}, ">");
    }
    EndPaint(window, info);
}

void Desktop::PopupMouse(WindowId window, std::uint32_t message, gdi::Point point) {
    const auto level = std::find_if(menuLevels_.begin(), menuLevels_.end(),
                                    [window](const MenuLevel &l) { return l.window == window; });
    if (level == menuLevels_.end())
        return;
    // Kept as an index because the calls below can add or remove levels, which invalidates the
    // iterator.
    const std::size_t index = std::size_t(level - menuLevels_.begin());
    const int position = PopupItemAt(level->menu, point.y);
    // A release in the margins passes -1, which Activate ignores.
    if (message == WM_LBUTTONUP) {
        Activate(index, position);
        return;
    }
    // Moving within the highlighted item does nothing, otherwise its open submenu would be closed
    // and made again at each move.
    if (message != WM_MOUSEMOVE || position < 0 || position == level->hot)
        return;
    const MenuItem *item = ItemAt(level->menu, position);
    if (item->submenu)
        OpenPopup(index, position);
    else {
        // Moving to a plain item closes any submenu still open from a neighbour.
        CloseLevels(index + 1);
        SetHot(index, position);
    }
}

// Handles painting, mouse moves and left-button releases. Everything else gets the default
// processing.
LResult MenuPopupProc(WindowId window, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop *desktop = Desktop::Current();
    if (!desktop)
        return 0;
    switch (message) {
    case WM_PAINT:
        desktop->PaintPopup(window);
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        desktop->PopupMouse(window, message, UnpackPoint(lParam));
        return 0;
    default:
        return desktop->DefaultProc(window, message, wParam, lParam);
    }
}

} // namespace ui
