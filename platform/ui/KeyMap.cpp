/*
 * Translates between X keysyms, Windows virtual key codes and characters. VirtualKey and KeysymOf
 * go in opposite directions over the same ranges and one shared table. LayoutCharacter works out
 * the character that a key gives under the current modifiers, and StrokeFor goes back from a
 * character to a key and its modifiers by the US layout. The functions keep no state and can be
 * called in any order; the lookups answer 0 when there is no counterpart.
 */
#include "platform/ui/KeyMap.h"

#include "platform/ui/Messages.h"

#include <X11/keysym.h>

#include <cstring>

namespace ui {
namespace {
struct KeyEntry {
    std::uint32_t keysym;
    std::uint32_t vk;
};

// Both directions take the first match, so order matters where several keysyms share a code:
// VK_RETURN maps back to XK_Return and not to the keypad's Enter, VK_MENU to XK_Alt_L. Put the
// preferred keysym first.
constexpr KeyEntry SpecialKeys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_End, VK_END},
    {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_Pause, VK_PAUSE},
    {XK_semicolon, 0xBA},
    {XK_equal, 0xBB},
    {XK_comma, 0xBC},
    {XK_minus, 0xBD},
    {XK_period, 0xBE},
    {XK_slash, 0xBF},
    {XK_grave, 0xC0},
    {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC},
    {XK_bracketright, 0xDD},
    {XK_apostrophe, 0xDE},
};

// The US layout's shifted characters of the unshifted ones.
constexpr char Unshifted[] = "`1234567890-=[]\\;',./";
// Paired with Unshifted by position, so both strings must keep the same length and order: index 2
// holds '2' there and '@' here.
constexpr char Shifted[] = "~!@#$%^&*()_+{}|:\"<>?";
} // namespace

// Keysyms of Latin letters and digits equal their ASCII codes, as do the virtual keys of capitals
// and digits, so only small letters need folding. The function and keypad keys are consecutive
// runs: XK_F5 is 4 past XK_F1 and gives VK_F1 + 4.
std::uint32_t VirtualKey(std::uint32_t keysym) {
    if (keysym >= XK_a && keysym <= XK_z)
        return keysym - XK_a + 'A';
    if ((keysym >= XK_A && keysym <= XK_Z) || (keysym >= XK_0 && keysym <= XK_9))
        return keysym;
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return VK_F1 + (keysym - XK_F1);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return VK_NUMPAD0 + (keysym - XK_KP_0);
    for (const KeyEntry &entry : SpecialKeys)
        if (entry.keysym == keysym)
            return entry.vk;
    return 0;
}

// Letters come back as the small, unshifted keysym, so XK_A goes through VirtualKey and back as
// XK_a.
std::uint32_t KeysymOf(std::uint32_t vk) {
    if (vk >= 'A' && vk <= 'Z')
        return vk - 'A' + XK_a;
    if (vk >= '0' && vk <= '9')
        return vk;
    if (vk >= VK_F1 && vk < VK_F1 + 12)
        return XK_F1 + (vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return XK_KP_0 + (vk - VK_NUMPAD0);
    for (const KeyEntry &entry : SpecialKeys)
        if (entry.vk == vk)
            return entry.keysym;
    return 0;
}

// Looks at the key alone, not at modifiers, so it can be true where LayoutCharacter gives 0, as
// for a keypad digit with Num Lock off.
bool GivesCharacter(std::uint32_t keysym) {
    if (keysym >= 0x20 && keysym <= 0xFF)
        return true;
    switch (keysym) {
    case XK_BackSpace:
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_Return:
    case XK_KP_Enter:
    case XK_Escape:
    case XK_KP_Multiply:
    case XK_KP_Add:
    case XK_KP_Subtract:
    case XK_KP_Decimal:
    case XK_KP_Divide:
        return true;
    default:
        return keysym >= XK_KP_0 && keysym <= XK_KP_9;
    }
}

std::uint32_t LayoutCharacter(std::uint32_t keysym, std::uint32_t modifiers) {
    const bool shift = modifiers & ModShift;
    if (keysym >= XK_a && keysym <= XK_z) {
        // Control wins over Shift and Caps Lock and gives the control code: Ctrl+C is 'c' - 'a' +
        // 1 = 3.
        if (modifiers & ModControl)
            return keysym - XK_a + 1;
        // Shift and Caps Lock cancel each other out: one alone gives a capital, both together a
        // small letter.
        return (shift != bool(modifiers & ModCapsLock)) ? keysym - XK_a + 'A' : keysym;
    }
    switch (keysym) {
    case XK_BackSpace:
        return 8;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return 9;
    case XK_Return:
    case XK_KP_Enter:
        return 13;
    case XK_Escape:
        return 27;
    case XK_space:
        return ' ';
    case XK_KP_Multiply:
        return '*';
    case XK_KP_Add:
        return '+';
    case XK_KP_Subtract:
        return '-';
    case XK_KP_Decimal:
        return '.';
    case XK_KP_Divide:
        return '/';
    default:
        break;
    }
    // Without Num Lock the keypad digits give no character.
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return (modifiers & ModNumLock) ? '0' + (keysym - XK_KP_0) : 0;
    if (keysym > 0x20 && keysym < 0x7F) {
        if (!shift)
            return keysym;
        // Caps Lock plays no part here. Shift with '5' finds index 5 and gives '%'; a keysym not
        // in the table, such as a capital letter, is returned unchanged.
        const char *at = std::strchr(Unshifted, int(keysym));
        return at ? std::uint32_t(static_cast<unsigned char>(Shifted[at - Unshifted])) : keysym;
    }
    return 0;
}

// Inverse of LayoutCharacter for typed text: 'A' becomes the 'a' key with Shift, '%' the '5' key
// with Shift.
KeyStroke StrokeFor(char c) {
    if (c >= 'A' && c <= 'Z')
        return {std::uint32_t(c - 'A' + 'a'), ModShift};
    // strchr also finds the closing NUL, so without the test a zero character would come back as a
    // shifted key.
    if (const char *at = c ? std::strchr(Shifted, c) : nullptr)
        return {std::uint32_t(static_cast<unsigned char>(Unshifted[at - Shifted])), ModShift};
    if (c == '\n')
        return {XK_Return, 0};
    // Printable Latin-1 characters are their own keysyms. The cast keeps codes above 0x7F from
    // being sign-extended where char is signed.
    return {static_cast<unsigned char>(c), 0};
}

} // namespace ui
