#pragma once

#include <cstdint>

class DurvValue;
class String;

// The text-parsing functions of DURV: "parse" and "preparse" take the n-th item of a line, where
// items are runs of characters other than blank, "(", ")", ",", "=", tab, line feed and carriage
// return; "xmlparse" reads a small XML document into a table.
namespace DurvTextParse {

// The item as an integer, a float or a string ("parse"), or its class 1, 2 or 3 ("preparse");
// integer 0 when there is no such item.
void Parse(const DurvValue &text, const DurvValue &item, bool classOnly, DurvValue &result);
int32_t XmlParse(const DurvValue &lines, const DurvValue &table);

// The standard text-to-integer conversion with the base from the prefix (0x hexadecimal, a leading
// 0 octal), saturating at the 32-bit limits.
int32_t TextToInteger(const String &text);
// The standard text-to-double conversion (leading blanks skipped, the longest number at the front, 0
// when there is none); a number too large for a double raises "Bad floating point conversion".
double TextToFloat(const String &text);

} // namespace DurvTextParse
