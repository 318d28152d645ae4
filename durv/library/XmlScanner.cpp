/*
 * Walks an XML text recursively and writes one table row per element, parents before their
 * children. Scan fills the window and starts ReadLevel at depth 1; each level consumes tags from
 * the front of the window and calls itself for nested elements. rowCount is both the next free row
 * and, at the end, the result. Negative results pass straight up through all levels.
 */
#include "durv/library/XmlScanner.h"

#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvValue.h"
#include "kernel/core/String.h"

namespace {

constexpr int32_t NotWellFormed = -1;
constexpr int32_t TableFull = -2;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

XmlScanner::XmlScanner(DurvArray &input_, DurvArray &output_)
    : input(input_), output(output_), rows(output_.DimSize(0)) {}

int32_t XmlScanner::Scan() {
    Refill();
    const int32_t result = ReadLevel(1);
    return result < 0 ? result : rowCount;
}

void XmlScanner::Refill() {
    while (window.size() < Window && inputLine < input.ElementCount()) {
        const DurvValue &element = input.Element(inputLine);
        // Unset elements (integer 0) and anything else that is not text are passed over.
        if (element.type != DurvValue::TypeString) {
            ++inputLine;
            linePosition = 0;
            continue;
        }
        // Only the part of the line not yet taken. With room for 23 of 100 characters, 23 are
        // appended and linePosition moves on by 23 for the next call.
        const std::string rest(element.Text().Text() + linePosition);
        const std::size_t room = Window - window.size();
        if (rest.size() <= room) {
            window += rest;
            ++inputLine;
            linePosition = 0;
        } else {
            window += rest.substr(0, room);
            linePosition += static_cast<int32_t>(room);
        }
    }
}

void XmlScanner::SkipSpace() {
    std::size_t n = 0;
    while (n < window.size() && IsSpace(window[n]))
        ++n;
    window.erase(0, n);
}

// For <a><b>x</b></a> this writes the rows (a, "", 1) and (b, x, 2). Text is accepted only
// directly after a start tag; after a child element the next character other than white space must
// be "<".
int32_t XmlScanner::ReadLevel(int32_t depth) {
    while (!window.empty()) {
        SkipSpace();
        if (window.empty())
            return 0;
        if (window[0] != '<')
            return NotWellFormed;
        // An end tag belongs to the caller's element, so it is left in the window for the caller
        // to match.
        if (window.size() > 1 && window[1] == '/')
            return 0;
        window.erase(0, 1);
        if (!window.empty() && (window[0] == '?' || window[0] == '!')) {
            if (SkipMarkup() < 0)
                return NotWellFormed;
            continue;
        }
        std::string name;
        bool empty = false;
        if (ReadStartTag(name, empty) < 0)
            return NotWellFormed;
        SetRow(0, name);
        SetRow(1, "");
        const int32_t depthCell[2] = {rowCount, 2};
        output.ElementAt(2, depthCell).SetInt(depth);
        if (empty) {
            // Filling the last row already counts as full, so a table of 10 rows takes 9 elements.
            // This also keeps SetRow inside the table.
            if (++rowCount == rows)
                return TableFull;
            continue;
        }
        SkipSpace();
        if (window.empty())
            return NotWellFormed;
        if (window[0] != '<') {
            const std::size_t end = window.find('<');
            // Leading white space is gone by now, but trailing white space stays in the text.
            // Without a "<" the whole window is taken, and the refilled window must then begin
            // with one.
            SetRow(1, window.substr(0, end));
            window.erase(0, end);
            Refill();
        }
        // Moves on before the children are read, so their rows follow this one.
        if (++rowCount == rows)
            return TableFull;
        if (window.empty() || window[0] != '<')
            return NotWellFormed;
        if (window.size() < 2 || window[1] != '/') {
            if (const int32_t children = ReadLevel(depth + 1); children < 0)
                return children;
            SkipSpace();
            if (window.empty())
                return NotWellFormed;
        }
        if (ReadEndTag(name) < 0)
            return NotWellFormed;
    }
    return 0;
}

int32_t XmlScanner::SkipMarkup() {
    const std::size_t end = window.find('>');
    // The end is the first ">"; an instruction opened with "?" must also have "?" right before it.
    if (end == std::string::npos || (window[0] == '?' && window[end - 1] != '?'))
        return NotWellFormed;
    window.erase(0, end + 1);
    return 0;
}

int32_t XmlScanner::ReadStartTag(std::string &name, bool &empty) {
    const std::size_t end = window.find('>');
    // Refusing an empty tag also makes sure that tag.back() below has a character to look at.
    if (end == 0 || end == std::string::npos)
        return NotWellFormed;
    const std::string tag = window.substr(0, end);
    // Attributes are dropped: item id="3" gives the name item.
    name = tag.substr(0, tag.find(' '));
    empty = tag.back() == '/';
    window.erase(0, end + 1);
    Refill();
    return 0;
}

int32_t XmlScanner::ReadEndTag(const std::string &name) {
    if (window.size() < 2 || window[0] != '<' || window[1] != '/')
        return NotWellFormed;
    window.erase(0, 2);
    const std::size_t end = window.find('>');
    if (end == std::string::npos)
        return NotWellFormed;
    const String endName(window.substr(0, end).c_str());
    // The ">" stays at the front during the refill and is removed only once the names agree.
    window.erase(0, end);
    Refill();
    if (endName.Compare(name.c_str()) != 0)
        return NotWellFormed;
    window.erase(0, 1);
    return 0;
}

// Writes to the current row without moving on; ReadLevel raises rowCount when the row is complete.
void XmlScanner::SetRow(int32_t column, const std::string &text) {
    const int32_t at[2] = {rowCount, column};
    output.ElementAt(2, at).SetString(String(text.c_str()));
}
