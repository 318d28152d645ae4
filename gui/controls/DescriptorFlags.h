/*
 * Single-bit values that can be combined in one 32-bit word, for example 0x1 | 0x80 = 0x81 for a
 * default button with a tab stop.
 */
#pragma once

#include <cstdint>

// The flags of a control descriptor.
inline constexpr std::uint32_t FlagTabStop = 0x1;
inline constexpr std::uint32_t FlagGroup = 0x2;
inline constexpr std::uint32_t FlagSorted = 0x4;
inline constexpr std::uint32_t FlagAlignRight = 0x10;
// Wins over FlagAlignRight.
inline constexpr std::uint32_t FlagAlignCentre = 0x40;
inline constexpr std::uint32_t FlagDefaultButton = 0x80;
inline constexpr std::uint32_t FlagNoSelection = 0x100;
inline constexpr std::uint32_t FlagToggle = 0x200;
