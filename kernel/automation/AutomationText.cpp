/*
 * Checks UTF-8 strictly and cuts texts at character borders. Both functions step through the text
 * by the length its lead byte announces; validation also inspects the bytes that follow, the cut
 * does not.
 */
#include "kernel/automation/AutomationText.h"

namespace {

// The byte count of the character starting with this byte; 0 when it cannot start one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could start only overlong forms of values below 0x80.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool ValidSequence(const std::string &text, std::size_t at, std::size_t length) {
    if (length == 0 || at + length > text.size())
        return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    // Every byte after the lead must have the bits 10xxxxxx.
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return false;
    // Overlong forms, surrogates and values past U+10FFFF.
    if (length == 3 && ((byte(0) == 0xE0 && byte(1) < 0xA0) || (byte(0) == 0xED && byte(1) >= 0xA0)))
        return false;
    // F4 90 80 80 would be 0x110000, one past the last code point.
    if (length == 4 && ((byte(0) == 0xF0 && byte(1) < 0x90) || (byte(0) == 0xF4 && byte(1) >= 0x90)))
        return false;
    return true;
}

} // namespace

bool IsValidUtf8(const std::string &text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
        if (!ValidSequence(text, at, length))
            return false;
        at += length;
    }
    return true;
}

std::string Utf8Prefix(const std::string &text, std::size_t maxCharacters, std::size_t maxBytes) {
    std::size_t at = 0;
    for (std::size_t count = 0; at < text.size() && count < maxCharacters; ++count) {
        std::size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
        // A stray byte counts as one character, so the loop still advances.
        if (length == 0)
            length = 1;
        // A two-byte character with one byte of room left is dropped whole.
        if (at + length > maxBytes || at + length > text.size())
            break;
        at += length;
    }
    return text.substr(0, at);
}
