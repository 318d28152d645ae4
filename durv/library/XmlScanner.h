#pragma once

#include <cstdint>
#include <string>

class DurvArray;

// One "xmlparse" call: reads a small XML document held in a one-dimensional array of strings into a
// table of rows (name, text, depth). The unread input sits in a window of at most 1023 characters,
// refilled from the array after each start tag, text and end tag; lines join without separator.
class XmlScanner {
public:
    XmlScanner(DurvArray &input, DurvArray &output);
    // The number of elements read; -1 when the document is not well formed, -2 when the table is
    // full.
    int32_t Scan();

private:
    static constexpr std::size_t Window = 1023;

    void Refill();
    void SkipSpace();
    // Reads the elements of one level; 0, or the failing result.
    int32_t ReadLevel(int32_t depth);
    // The start tag after "<": 0 when read (name and emptiness set), else -1.
    int32_t ReadStartTag(std::string &name, bool &empty);
    int32_t ReadEndTag(const std::string &name);
    // Skips a processing instruction, declaration or comment after "<"; 0, or -1.
    int32_t SkipMarkup();
    void SetRow(int32_t column, const std::string &text);

    DurvArray &input;
    DurvArray &output;
    int32_t rows;
    int32_t rowCount = 0;
    int32_t inputLine = 0;
    int32_t linePosition = 0;
    std::string window;
};
