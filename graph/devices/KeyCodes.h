#pragma once

#include <cstdint>

// Key codes of key events: the character a key produces; for a key without one, its virtual-key
// code plus VirtualKey; plus Ctrl while Ctrl is held and Alt while Alt is held.
namespace KeyCodes {
constexpr std::uint32_t VirtualKey = 0x10000000;
constexpr std::uint32_t Ctrl = 0x10000;
constexpr std::uint32_t Alt = 0x20000;

constexpr std::uint32_t PageUp = VirtualKey + 0x21;
constexpr std::uint32_t PageDown = VirtualKey + 0x22;
constexpr std::uint32_t End = VirtualKey + 0x23;
constexpr std::uint32_t Home = VirtualKey + 0x24;
constexpr std::uint32_t Left = VirtualKey + 0x25;
constexpr std::uint32_t Up = VirtualKey + 0x26;
constexpr std::uint32_t Right = VirtualKey + 0x27;
constexpr std::uint32_t Down = VirtualKey + 0x28;
constexpr std::uint32_t Insert = VirtualKey + 0x2D;
constexpr std::uint32_t Delete = VirtualKey + 0x2E;
constexpr std::uint32_t F3 = VirtualKey + 0x72;

// Ctrl+R arrives as the control character 0x12 plus Ctrl.
constexpr std::uint32_t WithCtrl(char letter) { return Ctrl + (static_cast<std::uint32_t>(letter) & 0x1F); }
} // namespace KeyCodes
