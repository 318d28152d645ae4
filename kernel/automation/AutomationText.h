#pragma once

#include <cstddef>
#include <string>

// UTF-8 helpers for texts crossing the automation endpoint.
bool IsValidUtf8(const std::string &text);
// The longest start of the text with at most maxCharacters characters and maxBytes bytes that
// does not split a character.
std::string Utf8Prefix(const std::string &text, std::size_t maxCharacters, std::size_t maxBytes);
