/*
 * Finds, removes or replaces the "~" marks, working on a copy of the text so that the label passed
 * in stays unchanged.
 */
#include "gui/windows/Labels.h"

#include <cctype>
#include <cstring>
#include <string>

// A "~" at the very end marks nothing and gives 0. The cast matters because tolower is undefined
// for negative char values.
char AcceleratorKey(const String &label) {
    const char *tilde = std::strchr(label.Text(), '~');
    return tilde && tilde[1] ? char(std::tolower(static_cast<unsigned char>(tilde[1]))) : 0;
}

String StripTilde(const String &label) {
    std::string text(label.Text());
    std::erase(text, '~');
    return String(text.c_str());
}

String TildeToAmpersand(const String &label) {
    std::string text(label.Text());
    for (char &c : text)
        if (c == '~')
            c = '&';
    return String(text.c_str());
}
