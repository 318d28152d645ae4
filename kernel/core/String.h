#pragma once

#include <cstdint>
#include <iosfwd>

class Message;

// Program-wide case-sensitivity switch: while 0, every String comparison folds letters to upper
// case first ("set case_sensitivity").
extern std::uint8_t CaseSensitive;

// The shared, reference-counted body of a String. Bodies come from the small-block pool, text
// blocks from the general allocator.
struct StringBody {
    std::int16_t refCount;
    std::uint16_t capacity;
    std::uint16_t length;
    char *text;
};

// Text value with a shared body; copies share it and every change first makes it private.
// The capacity is always length + 1 rounded up to 8, so a String holds at most 65527
// characters; a longer text raises TVRExcept.
class String {
public:
    static constexpr unsigned MaxLength = 65527;
    static constexpr unsigned WholeText = ~0u;

    String();
    String(const String &other);
    String(const char *text, unsigned maxLength = WholeText);
    String(char character, int count);
    String(const Message &message);
    virtual ~String();

    String &operator=(const String &other);
    String &operator=(const char *text);
    String &operator=(const Message &message);

    // The core of every change: makes the body private with the new length; new characters get
    // the fill character unless it is 0.
    void SetLength(unsigned length, char fill);
    String &Append(const String &other);
    String &Append(const char *text);
    String &Append(char character);
    void SetAt(int position, char character);
    int Insert(char character, int position);
    void Resize(int length);
    // Removes one character and keeps the text block.
    int Erase(int position);
    void ToLower();

    int Length() const { return body_->length; }
    bool IsEmpty() const { return body_->length == 0; }
    const char *Text() const { return body_->text; }
    char operator[](int position) const { return body_->text[position]; }
    int Capacity() const { return body_->capacity; }
    int RefCount() const { return body_->refCount; }

    // -1, 0 or 1 by signed characters, folded unless CaseSensitive; null gives 1.
    int Compare(const char *text) const;
    int Compare(const String &other) const { return Compare(other.Text()); }
    // 0 when the token is a non-empty leading part of this String (the keyword).
    int CompareAbbrev(const String &token) const;
    int Find(char character) const;
    String Substr(int position, int count) const;
    // Removes the first word (up to a delimiter) from the front and answers it.
    String SplitFirst(const char *delimiters);

    std::int32_t ToInt() const;
    std::uint32_t ToUnsigned() const;
    double ToReal() const;
    // The whole text as a finite real: false, and the value untouched, when the text is not wholly
    // one number or the number is too large for a double (one too small reads as 0 or a denormal).
    bool ToFiniteReal(double &value) const;

private:
    void Release();
    void Assign(const char *text, unsigned length);
    StringBody *body_;
};

String operator+(const String &left, const String &right);
String operator+(const char *left, const String &right);
String operator+(const String &left, const char *right);

String IntToString(std::int32_t value, int width = 0, char pad = ' ', int base = 10);
String UnsignedToString(std::uint32_t value, int width = 0, char pad = ' ', int base = 10);
// Format 0 fixed, 1 scientific, other general; precision and width 0 keep the stream's defaults.
String RealToString(double value, int format = 2, int precision = 0, int width = 0);
// Width 0 keeps the text; a longer text is cut, a shorter one padded in front.
String FormatText(const char *text, int width, char pad = ' ');
// Fills %1 to %6 with the arguments.
String FormatMessageArgs(const char *text, const char *a1 = nullptr, const char *a2 = nullptr,
                         const char *a3 = nullptr, const char *a4 = nullptr, const char *a5 = nullptr,
                         const char *a6 = nullptr);

std::ostream &WriteString(std::ostream &stream, const String &text);
std::ostream &operator<<(std::ostream &stream, const String &text);
