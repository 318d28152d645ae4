/*
 * Finds the label for a menu key code by testing ranges in turn: characters, then Ctrl with a
 * letter, then virtual keys once their base is subtracted. Space and the letters come before the
 * general printable range, which would otherwise label upper-case letters without "Shft+".
 */
#include "kernel/console/KeyCodeText.h"

#include "kernel/core/Message.h"

namespace {

const GeneralMessage SpaceLabel("SPACE");
const GeneralMessage ShiftLabel("Shft+");
const GeneralMessage CtrlLabel("Ctrl+");
const GeneralMessage AltLabel("Alt+");
const GeneralMessage InsertLabel("Ins");

constexpr std::int32_t CtrlFlag = 0x10000;
constexpr std::int32_t AltFlag = 0x20000;
constexpr std::int32_t VirtualKey = 0x10000000;
constexpr std::int32_t FirstFunctionKey = 0x70;
constexpr std::int32_t LastFunctionKey = 0x7B;
constexpr std::int32_t InsertKey = 0x2D;

bool Within(std::int32_t code, std::int32_t low, std::int32_t high) { return code >= low && code <= high; }

// "F1" to "F12" for the virtual-key codes 0x70 to 0x7B; empty for any other.
String FunctionKeyText(std::int32_t key) {
    if (!Within(key, FirstFunctionKey, LastFunctionKey))
        return String();
    // 0x7A - 0x70 + 1 is 11, which gives "F11".
    return String("F") + IntToString(key - FirstFunctionKey + 1);
}

String Character(std::int32_t code) { return String(static_cast<char>(code), 1); }

// The virtual-key code with its Ctrl and Alt flags.
String VirtualKeyText(std::int32_t key) {
    const std::int32_t modifiers = key & (CtrlFlag | AltFlag);
    const std::int32_t base = key & ~(CtrlFlag | AltFlag);
    // Without a modifier only the function keys have a label; Insert has one with Ctrl alone.
    if (modifiers == 0)
        return FunctionKeyText(base);
    if (modifiers == CtrlFlag) {
        if (base == InsertKey)
            return String(CtrlLabel) + InsertLabel.Text();
        const String text = FunctionKeyText(base);
        // An empty text is passed on as it is, so a key without a name does not show a bare
        // "Ctrl+".
        return text.IsEmpty() ? text : String(CtrlLabel) + text;
    }
    // Ctrl and Alt together have no label.
    if (modifiers != AltFlag)
        return String();
    // The virtual-key codes of digits and letters equal their character codes, so the code can be
    // printed directly.
    if (Within(base, '0', '9') || Within(base, 'A', 'Z'))
        return String(AltLabel) + Character(base);
    const String text = FunctionKeyText(base);
    return text.IsEmpty() ? text : String(AltLabel) + text;
}

} // namespace

String KeyCodeText(std::int32_t code) {
    if (code == ' ')
        return String(SpaceLabel);
    if (Within(code, 'A', 'Z'))
        return String(ShiftLabel) + Character(code);
    if (Within(code, 'a', 'z'))
        return Character(code - 'a' + 'A');
    if (Within(code, 33, 127))
        return Character(code);
    // 0x10003 - 0x10000 + 64 is 67, the letter C, which gives "Ctrl+C".
    if (Within(code, CtrlFlag + 1, CtrlFlag + 26))
        return String(CtrlLabel) + Character(code - CtrlFlag + 64);
    // A code below the base becomes negative and fails the range test. 0x10020071 leaves 0x20071,
    // the Alt flag with 0x71, and so "Alt+F2".
    const std::int32_t key = code - VirtualKey;
    return Within(key, 0, (CtrlFlag | AltFlag) + 0xFFFF) ? VirtualKeyText(key) : String();
}
