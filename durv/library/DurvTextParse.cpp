/*
 * Cuts one item out of a line of text and turns it into an integer, a float or a string, or
 * reports only its class; it also checks the two arrays of an XML read and hands them to
 * XmlScanner. Parse finds the item with Item, sorts it with Classify and then picks the conversion
 * that fits. Nothing is kept between calls, and bad arguments are reported by exceptions.
 */
#include "durv/library/DurvTextParse.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "durv/library/DurvValueStream.h"
#include "durv/library/XmlScanner.h"
#include "durv/runtime/DurvArray.h"
#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvValue.h"
#include "kernel/core/String.h"

namespace DurvTextParse {

namespace {

const DurvErrorMessage BadParse("Argument(s) bad to PARSE (e.g., not a string)");

enum ItemClass : int32_t { NoItem = 0, IntegerItem = 1, FloatItem = 2, StringItem = 3 };

// strchr also finds the terminating zero, so without the test for 0 the end of the text would
// count as a separator and Item would run past it.
bool IsSeparator(char c) { return c != 0 && std::strchr(" (),=\t\n\r", c) != nullptr; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The n-th item (from 1); empty when there is none.
std::string Item(const char *text, int32_t n) {
    for (int32_t count = 1;; ++count) {
        while (IsSeparator(*text))
            ++text;
        if (!*text)
            return std::string();
        const char *start = text;
        while (*text && !IsSeparator(*text))
            ++text;
        if (count == n)
            return std::string(start, text);
    }
}

// The first character picks a class and later ones can only move it from integer to float to
// string: "12" stays 1, "1e5" becomes 2 and "1-2" becomes 3.
ItemClass Classify(const std::string &item) {
    const char first = item[0];
    ItemClass kind = first == '+' || first == '-' || IsDigit(first) ? IntegerItem
                     : first == '.'                                 ? FloatItem
                                                                    : StringItem;
    for (std::size_t i = 1; i < item.size() && kind != StringItem; ++i) {
        const char c = item[i];
        if (IsDigit(c))
            continue;
        if (kind == IntegerItem)
            kind = c == '.' || c == 'E' || c == 'e' ? FloatItem : StringItem;
        else if (!std::strchr("+-.Ee", c))
            kind = StringItem;
    }
    return kind;
}

} // namespace

void Parse(const DurvValue &text, const DurvValue &item, bool classOnly, DurvValue &result) {
    if (text.type != DurvValue::TypeString ||
        (item.type != DurvValue::TypeInt && item.type != DurvValue::TypeFloat))
        throw DurvExcept(BadParse);
    // A float index is cut, not rounded: 2.9 asks for item 2, while 0.5 becomes 0 and leaves the
    // integer 0 set below.
    const double wanted = item.type == DurvValue::TypeInt ? item.payload.i : std::trunc(item.payload.f);
    result.SetInt(0);
    if (wanted < 1 || wanted > INT32_MAX)
        return;
    const std::string found = Item(text.Text().Text(), static_cast<int32_t>(wanted));
    if (found.empty())
        return;
    const ItemClass kind = Classify(found);
    if (classOnly)
        result.SetInt(kind);
    else if (kind == IntegerItem)
        result.SetInt(TextToInteger(String(found.c_str())));
    else if (kind == FloatItem)
        result.SetFloat(TextToFloat(String(found.c_str())));
    else
        result.SetString(String(found.c_str()));
}

int32_t XmlParse(const DurvValue &lines, const DurvValue &table) {
    DurvArray &input = DurvArray::FromValue(lines);
    DurvArray &output = DurvArray::FromValue(table);
    // At least one row and three columns, because XmlScanner writes columns 0 to 2 of its first
    // row without a check.
    if (input.Dimensions() != 1 || input.ElementCount() < 1 || output.Dimensions() != 2 ||
        output.DimSize(0) < 1 || output.DimSize(1) < 3)
        DurvValueStream::ArraySizeError();
    return XmlScanner(input, output).Scan();
}

int32_t TextToInteger(const String &text) {
    // The 64-bit result leaves room to see an overflow: 3000000000 is clamped to 2147483647.
    const long long n = std::strtoll(text.Text(), nullptr, 0);
    return n > INT32_MAX ? INT32_MAX : (n < INT32_MIN ? INT32_MIN : int32_t(n));
}

double TextToFloat(const String &text) {
    const double x = std::strtod(text.Text(), nullptr);
    // Catches overflow and also the words that strtod reads as infinity or NaN.
    if (!std::isfinite(x))
        throw DurvExcept(DurvTexts::BadFloatConversion);
    return x;
}

} // namespace DurvTextParse
