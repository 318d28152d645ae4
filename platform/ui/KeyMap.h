#pragma once

#include <cstdint>

namespace ui {

// Modifier and button state carried by host events.
inline constexpr std::uint32_t ModShift = 0x01;
inline constexpr std::uint32_t ModControl = 0x02;
inline constexpr std::uint32_t ModAlt = 0x04;
inline constexpr std::uint32_t ModCapsLock = 0x08;
inline constexpr std::uint32_t ModNumLock = 0x10;
inline constexpr std::uint32_t ModScrollLock = 0x20;
inline constexpr std::uint32_t ButtonLeft = 0x100;
inline constexpr std::uint32_t ButtonRight = 0x200;
inline constexpr std::uint32_t ButtonMiddle = 0x400;

// The virtual key of an X keysym (the unshifted one); 0 for a key the layer does not know.
std::uint32_t VirtualKey(std::uint32_t keysym);

// The keysym of a virtual key as the key is marked (unshifted: "a", "=", "\\", the keypad's "+");
// 0 for a virtual key the layer does not know.
std::uint32_t KeysymOf(std::uint32_t vk);

// Whether translation gives a character for the key: printable keys, Return, Escape, Tab, Backspace
// and the keypad's digits and operators; never the editing, cursor and function keys.
bool GivesCharacter(std::uint32_t keysym);

// The character of a key in the US layout with the given modifiers, as the X server's own lookup
// answers it (Shift and Caps Lock for letters, Control+letter 1 to 26); 0 when there is none.
// The offscreen host uses it in place of the server's lookup.
std::uint32_t LayoutCharacter(std::uint32_t keysym, std::uint32_t modifiers);

struct KeyStroke {
    std::uint32_t keysym = 0;
    std::uint32_t modifiers = 0;
};

// The key and modifiers that type a character in the US layout (newline: Return).
KeyStroke StrokeFor(char c);

} // namespace ui
