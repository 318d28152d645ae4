/*
 * Implements a copy-on-write text value, its conversions to and from numbers, and message
 * formatting. Copies share one counted body; the methods that edit characters go through
 * SetLength, which gives this String a body of its own first, while assignment swaps in another
 * body. Release drops a reference and frees the body with the last one. Lengths are checked
 * against MaxLength before a capacity is used, because the 16-bit capacity would wrap beyond it.
 */
#include "kernel/core/String.h"

#include "kernel/core/MemPool.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <ostream>
#include <sstream>

std::uint8_t CaseSensitive = 0;

namespace {

const ErrorMessage TooLongText("Text longer than 65527 characters");

constexpr unsigned CapacityStep = 8;

// Room for the text and its terminator, rounded up to 8: length 7 gives 8, length 8 gives 16. The
// largest length, 65527, gives 65528; one more would give 65536, which does not fit 16 bits.
std::uint16_t CapacityFor(unsigned length) {
    return static_cast<std::uint16_t>((length + 1 + CapacityStep - 1) / CapacityStep * CapacityStep);
}

// Answers a body with one reference and only the terminator written; the caller fills in the
// characters before it.
StringBody *NewBody(unsigned length) {
    if (length > String::MaxLength)
        throw TVRExcept(TooLongText.Text());
    const std::uint16_t capacity = CapacityFor(length);
    char *text = static_cast<char *>(MemAlloc(capacity));
    StringBody *body;
    // Nothing owns the text block yet, so it is freed here if the body cannot be allocated.
    try {
        body = static_cast<StringBody *>(MemPool::Alloc(sizeof(StringBody)));
    } catch (...) {
        MemFree(text);
        throw;
    }
    *body = StringBody{1, capacity, static_cast<std::uint16_t>(length), text};
    text[length] = 0;
    return body;
}

// Folds only a to z and works on signed values, so bytes from 0x80 up sort below the ASCII
// characters.
int Fold(char c) {
    const signed char s = static_cast<signed char>(c);
    if (!CaseSensitive && c >= 'a' && c <= 'z')
        return s - 'a' + 'A';
    return s;
}

// The C library's ltoa/ultoa digits, lower-case letters above 9.
String Digits(std::uint32_t magnitude, bool negative, int base) {
    if (base < 2 || base > 36)
        base = 10;
    char buffer[40];
    int n = 0;
    // Runs at least once, so zero gives "0". Digits come out lowest first and are reversed below;
    // base 2 needs the most room, 32 digits.
    do {
        const int digit = static_cast<int>(magnitude % base);
        buffer[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        magnitude /= base;
    } while (magnitude);
    if (negative)
        buffer[n++] = '-';
    std::reverse(buffer, buffer + n);
    return String(buffer, n);
}

String PadFront(const String &text, int width, char pad) {
    if (width <= text.Length())
        return text;
    return String(pad, width - text.Length()) + text;
}

} // namespace

String::String() : body_(NewBody(0)) {}

String::String(const String &other) : body_(other.body_) { ++body_->refCount; }

String::String(const char *text, unsigned maxLength) : body_(nullptr) {
    // Looks at no more than maxLength characters, so the text need not be terminated within them.
    // The bound MaxLength + 1 is enough for NewBody to see an overlong text and throw. Null counts
    // as empty.
    const unsigned length =
        text ? static_cast<unsigned>(strnlen(text, std::min<std::size_t>(maxLength, MaxLength + 1))) : 0;
    body_ = NewBody(length);
    if (length)
        std::memcpy(body_->text, text, length);
}

String::String(char character, int count) : body_(NewBody(count > 0 ? count : 0)) {
    std::memset(body_->text, character, body_->length);
}

String::String(const Message &message) : String(message.Text()) {}

String::~String() { Release(); }

// Leaves body_ pointing at a body that may be gone, so a caller other than the destructor must
// replace it at once.
void String::Release() {
    if (--body_->refCount == 0) {
        MemFree(body_->text);
        MemPool::Free(body_);
    }
}

String &String::operator=(const String &other) {
    // Counted before the release, so that assigning a String to itself cannot free the body.
    ++other.body_->refCount;
    Release();
    body_ = other.body_;
    return *this;
}

void String::Assign(const char *text, unsigned length) {
    StringBody *body = NewBody(length);
    if (length)
        std::memcpy(body->text, text, length);
    // Released only after the copy, since the text may lie in the old body. If NewBody throws, the
    // old value is still in place.
    Release();
    body_ = body;
}

String &String::operator=(const char *text) {
    Assign(text, text ? static_cast<unsigned>(strnlen(text, MaxLength + 1)) : 0);
    return *this;
}

String &String::operator=(const Message &message) { return *this = message.Text(); }

void String::SetLength(unsigned length, char fill) {
    // A private body of the right length needs no work, so SetLength(Length(), 0) serves the
    // editing methods as a plain request for a private body.
    if (body_->refCount == 1 && body_->length == length)
        return;
    if (length > MaxLength)
        throw TVRExcept(TooLongText.Text());
    const std::uint16_t capacity = CapacityFor(length);
    const unsigned oldLength = body_->length;
    const unsigned kept = std::min(length, oldLength);
    if (body_->refCount == 1) {
        // The block is replaced only when the rounded size differs: lengths 3 and 6 both use 8
        // bytes, while going from 6 to 9 takes a new block of 16.
        if (capacity != body_->capacity) {
            char *text = static_cast<char *>(MemAlloc(capacity));
            std::memcpy(text, body_->text, kept);
            MemFree(body_->text);
            body_->text = text;
        }
    } else {
        StringBody *body = NewBody(length);
        std::memcpy(body->text, body_->text, kept);
        // Other Strings still hold the old body, so this count cannot reach zero.
        --body_->refCount;
        body_ = body;
    }
    // With fill 0 the new characters are left unset, and the caller must write them.
    if (length > oldLength && fill)
        std::memset(body_->text + oldLength, fill, length - oldLength);
    body_->text[length] = 0;
    body_->length = static_cast<std::uint16_t>(length);
    body_->capacity = capacity;
}

String &String::Append(const String &other) {
    const String keep(other); // the other may be this String
    const unsigned oldLength = body_->length;
    SetLength(oldLength + keep.body_->length, 0);
    std::memcpy(body_->text + oldLength, keep.body_->text, keep.body_->length);
    return *this;
}

String &String::Append(const char *text) {
    if (!text)
        return *this;
    // Text inside this String's own block is copied first, because SetLength may free that block
    // before the characters are read.
    if (text >= body_->text && text < body_->text + body_->capacity)
        return Append(String(text));
    const unsigned oldLength = body_->length;
    // Stopping at MaxLength + 1 keeps the sum small and still lets SetLength see the excess and
    // throw.
    const std::size_t added = strnlen(text, MaxLength + 1);
    SetLength(static_cast<unsigned>(oldLength + added), 0);
    std::memcpy(body_->text + oldLength, text, added);
    return *this;
}

String &String::Append(char character) {
    const unsigned oldLength = body_->length;
    SetLength(oldLength + 1, 0);
    body_->text[oldLength] = character;
    return *this;
}

// A position past the end extends the text and fills the gap with blanks: 'x' at 4 in "ab" gives
// "ab  x".
void String::SetAt(int position, char character) {
    if (position < body_->length) {
        SetLength(body_->length, 0);
    } else {
        SetLength(position + 1, ' ');
    }
    body_->text[position] = character;
}

int String::Insert(char character, int position) {
    const int oldLength = body_->length;
    if (position >= oldLength) {
        SetLength(position + 1, ' ');
        body_->text[position] = character;
    } else {
        SetLength(oldLength + 1, 0);
        // The tail overlaps its new place, hence memmove: 'x' at 1 in "abc" shifts "bc" up and
        // gives "axbc".
        std::memmove(body_->text + position + 1, body_->text + position, oldLength - position);
        body_->text[position] = character;
    }
    return body_->length;
}

void String::Resize(int length) { SetLength(length > 0 ? length : 0, ' '); }

// The position must name an existing character. Erasing at 1 in "abc" moves one character down and
// gives "ac"; copies that shared the body keep "abc".
int String::Erase(int position) {
    SetLength(body_->length, 0);
    const int length = body_->length;
    std::memmove(body_->text + position, body_->text + position + 1, length - position - 1);
    body_->length = static_cast<std::uint16_t>(length - 1);
    body_->text[length - 1] = 0;
    return body_->length;
}

void String::ToLower() {
    SetLength(body_->length, 0);
    for (int i = 0; i < body_->length; ++i) {
        const char c = body_->text[i];
        if (c >= 'A' && c <= 'Z')
            body_->text[i] = static_cast<char>(c - 'A' + 'a');
    }
}

int String::Compare(const char *text) const {
    if (!text)
        return 1;
    const char *mine = body_->text;
    for (;; ++mine, ++text) {
        // The text that ends first is the smaller one, so "AB" against "ABC" gives -1.
        if (!*mine || !*text) {
            if (*mine == *text)
                return 0;
            return *mine ? 1 : -1;
        }
        const int a = Fold(*mine);
        const int b = Fold(*text);
        if (a != b)
            return a > b ? 1 : -1;
    }
}

// With folding on, the token "sh" matches the keyword "SHOW" and gives 0. At the first difference
// the result is 1 when the token sorts before the keyword and -1 when it sorts after. An empty
// token matches only an empty keyword.
int String::CompareAbbrev(const String &token) const {
    if (IsEmpty())
        return token.IsEmpty() ? 0 : -1;
    if (token.IsEmpty() || token.Length() > Length())
        return 1;
    for (int i = 0; i < token.Length(); ++i) {
        const int t = Fold(token[i]);
        const int k = Fold((*this)[i]);
        if (t < k)
            return 1;
        if (t > k)
            return -1;
    }
    return 0;
}

int String::Find(char character) const {
    const void *found = std::memchr(body_->text, character, body_->length);
    return found ? static_cast<int>(static_cast<const char *>(found) - body_->text) : -1;
}

String String::Substr(int position, int count) const {
    if (position < 0 || position >= Length() || count <= 0)
        return String();
    return String(body_->text + position, static_cast<unsigned>(std::min(count, Length() - position)));
}

// Leading delimiters are dropped, but the one that ends the word stays at the front of the rest: "
// a,b" split at " ," answers "a" and leaves ",b". With no word left, both are empty.
String String::SplitFirst(const char *delimiters) {
    int start = 0;
    while (start < Length() && std::strchr(delimiters, body_->text[start]))
        ++start;
    int end = start;
    while (end < Length() && !std::strchr(delimiters, body_->text[end]))
        ++end;
    String word(body_->text + start, static_cast<unsigned>(end - start));
    *this = Substr(end, Length() - end);
    return word;
}

// Base 0 honours prefixes: "0x1F" is 31 and "010" is 8. Text without a number gives 0, and values
// outside 32 bits are clamped.
std::int32_t String::ToInt() const {
    const long long value = std::strtoll(body_->text, nullptr, 0);
    return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

std::uint32_t String::ToUnsigned() const {
    // A 32-bit strtoul: the magnitude saturates, a minus sign negates modulo 2^32.
    const char *text = body_->text;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    // strtoull accepts a sign of its own, so a second one has to be caught here: "--1" gives 0.
    if (*text == '-' || *text == '+')
        return 0;
    const unsigned long long magnitude = std::strtoull(text, nullptr, 0);
    if (magnitude > UINT32_MAX)
        return UINT32_MAX;
    const auto value = static_cast<std::uint32_t>(magnitude);
    // "-1" has magnitude 1 and gives 4294967295.
    return negative ? 0u - value : value;
}

double String::ToReal() const { return std::strtod(body_->text, nullptr); }

bool String::ToFiniteReal(double &value) const {
    char *end = nullptr;
    const double read = std::strtod(body_->text, &end);
    // Refuses text without a number, anything after the number, even a blank, and infinity or NaN.
    if (end == body_->text || *end != '\0' || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

String operator+(const String &left, const String &right) {
    // Shares the left body until Append makes it private, so the left operand stays unchanged.
    String result(left);
    result.Append(right);
    return result;
}

String operator+(const char *left, const String &right) {
    String result(left);
    result.Append(right);
    return result;
}

String operator+(const String &left, const char *right) {
    String result(left);
    result.Append(right);
    return result;
}

String IntToString(std::int32_t value, int width, char pad, int base) {
    // Only base 10 shows a sign; other bases show the two's complement bits, so -1 in base 16 is
    // "ffffffff". Negating as unsigned also covers -2147483648, whose magnitude does not fit an
    // int32_t.
    const bool negative = value < 0 && base == 10;
    const std::uint32_t magnitude =
        negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    return PadFront(Digits(magnitude, negative, base), width, pad);
}

String UnsignedToString(std::uint32_t value, int width, char pad, int base) {
    return PadFront(Digits(value, false, base), width, pad);
}

String RealToString(double value, int format, int precision, int width) {
    std::ostringstream stream;
    // Keeps the decimal point a dot whatever the global locale is.
    stream.imbue(std::locale::classic());
    if (format == 0)
        stream.setf(std::ios::fixed, std::ios::floatfield);
    else if (format == 1)
        stream.setf(std::ios::scientific, std::ios::floatfield);
    if (precision)
        stream.precision(precision);
    if (width)
        stream.width(width);
    stream << value;
    return String(stream.str().c_str());
}

String FormatText(const char *text, int width, char pad) {
    const String whole(text);
    if (width == 0)
        return whole;
    if (whole.Length() > width)
        return whole.Substr(0, width);
    return PadFront(whole, width, pad);
}

// A null argument adds nothing, and inserted text is not scanned again, so a "%2" inside an
// argument stays as it is.
String FormatMessageArgs(const char *text, const char *a1, const char *a2, const char *a3, const char *a4,
                         const char *a5, const char *a6) {
    String result;
    if (!text)
        return result;
    const char *args[6] = {a1, a2, a3, a4, a5, a6};
    for (const char *p = text; *p; ++p) {
        if (*p != '%') {
            result.Append(*p);
        } else if (p[1] >= '1' && p[1] <= '6') {
            result.Append(args[p[1] - '1']);
            ++p;
        } else if (p[1] == 0) {
            result.Append('%');
        } else {
            // Both characters are kept and consumed together, so in "%%1" the 1 is plain text.
            result.Append('%');
            result.Append(p[1]);
            ++p;
        }
    }
    return result;
}

std::ostream &WriteString(std::ostream &stream, const String &text) { return stream << text.Text(); }

std::ostream &operator<<(std::ostream &stream, const String &text) { return WriteString(stream, text); }
