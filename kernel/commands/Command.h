#pragma once

#include "kernel/console/MacroTable.h"
#include "kernel/core/String.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

class Console;
class InputStack;
class Message;
class Plane;

// Reader result codes; processors answer with them too.
enum ReaderCode : int { ReadOk = 0, ReadBadConversion = 1, ReadMissing = 2, ReadUnrecognized = 3 };

// The state of one command line: tokens, reading position, help lists, macro table.
struct CommandData {
    static constexpr std::int32_t DefaultTokenLimit = 32000;

    MacroTable macros;
    std::vector<String> tokens;
    std::int32_t current = 0;
    char commentCharacter = ';';
    std::int32_t tokenLimit = DefaultTokenLimit;
    std::int32_t expansionDepth = 0;
    String delimiters = " ,=\n\r\t()";
    String prefix;
    String prompt;
    std::vector<String> typeHelp;
    std::vector<String> keywordHelp;
    std::uint8_t commentSeen = 0;
    std::uint8_t lineRead = 0;
    ::InputStack *input = nullptr;
};

// One command line split into tokens, with the parameter readers. Every reader takes a position
// variable (null: the current index); on success it stores the value and moves past what it read,
// on failure it answers a ReaderCode and leaves the position on the failing token. The throwing
// wrappers (Int, Real, Text, ...) turn a failure into its exception.
class Command {
public:
    static constexpr int MaxExpansionDepth = 10;

    explicit Command(::InputStack *input);
    virtual ~Command();
    Command(const Command &) = delete;
    Command &operator=(const Command &) = delete;

    virtual int GetInt(std::int32_t *value, int *position = nullptr);
    virtual int GetReal(double *value, int *position = nullptr);
    virtual int GetBool(bool *value, int *position = nullptr);
    virtual int GetVec2(double *values, int *position = nullptr);
    virtual int GetVec3(double *values, int *position = nullptr);
    // quoted: 1 when the token was quoted, 0 when not (2 for a DURV symbol's value).
    virtual int GetString(String *value, int *quoted = nullptr, bool help = true, int *position = nullptr);
    // The 1-based number of the first entry of the null-terminated list that the token abbreviates.
    virtual int MatchKeywordList(const Message *const *list, int *result, int *position = nullptr);
    // The 1-based number of the first blank-separated word that starts with the token.
    virtual int MatchKeywords(const char *words, int *result, int *position = nullptr);

    // A file name; ".extension" is appended when the name holds no "." and is no device name.
    int GetFilename(String *value, const char *extension, int *position = nullptr);
    // The file-mode flag of "append" (0x8), "overwrite" (0x10) or "create" (0x80000); 0 and nothing
    // consumed when the token is none of them.
    std::uint32_t GetFileMode(int *position = nullptr);
    // Reads "normal" x y z, "origin" x y z, "dip" a and "dd" a (degrees) into the plane, in any order
    // and as often as they come; a failing value raises at once. Answers the code of the first token
    // that is none of them.
    int GetPlane(Plane *plane, int *position = nullptr);
    int ReadCount(std::int32_t *value, int *position = nullptr);
    int ReadInt(std::int32_t *value, int *position = nullptr);
    int ReadFloat(float *value, int *position = nullptr);

    std::int32_t Int(int *position = nullptr);
    double Real(int *position = nullptr);
    bool Bool(int *position = nullptr);
    // The token's text with its quotes removed; a help request raises.
    String Text(int *position = nullptr);
    String Filename(const char *extension, int *position = nullptr);
    void Vec2(double *values, int *position = nullptr);
    void Vec3(double *values, int *position = nullptr);
    int Choose(const char *words, int *position = nullptr);
    int ChooseFromList(const Message *const *list, int *position = nullptr);

    // Raises the exception for a non-zero reader code, naming the token at the position.
    void CheckParameters(int code, const int *position = nullptr);
    // Prints and empties the help lists gathered by the readers.
    void PrintHelp(std::ostream &stream);

    // Reads the next command; true at the end of input.
    bool ReadLine(const String &prompt, ::InputStack *input = nullptr, ::Console *console = nullptr);
    // Splits a line into tokens (expanding macros); true when it ends with the continuation "&".
    bool Tokenize(const String &line);

    const String &Token() const { return Token(data_->current); }
    const String &Token(int position) const;
    int TokenCount() const { return static_cast<int>(data_->tokens.size()); }
    int Position() const { return data_->current; }
    void SetPosition(int position) { data_->current = position; }
    void Skip(int *position = nullptr);
    void Back(int *position = nullptr);
    bool HasMore() const { return HasMore(data_->current); }
    bool HasMore(int position) const;
    void SetLimit(std::int32_t limit) { data_->tokenLimit = limit; }
    int FindKeyword(const String &keyword) const;
    bool CommentSeen() const { return data_->commentSeen; }

    void SetContext(const String &prefix, const String &prompt);
    const String &Prefix() const { return data_->prefix; }
    bool SafeConversion() const { return data_->macros.SafeConversion(); }
    MacroTable &Macros() { return data_->macros; }
    ::InputStack *InputStack() const { return data_->input; }
    ::Console *Console() const;

    // Used only in socket parallel mode, to keep the master and its clients in step.
    bool AckFlag() const { return ackFlag_; }
    void SetAckFlag(bool on) { ackFlag_ = on; }

    // The first command constructed: the program's command line.
    static Command *Current();

protected:
    int &PositionRef(int *position) { return position ? *position : data_->current; }
    bool IsMissing(int position) const;
    void AddTypeHelp(const Message &text);

private:
    String NextToken(const char *&rest);
    std::unique_ptr<CommandData> data_;
    std::uint8_t ackFlag_ = 0;
};

// True for "?" and the whole keyword "help".
bool IsHelpRequest(const String &token);

// The text in single quotes, with tab, line feed, carriage return, both quotes and the backslash
// escaped, so that the tokenizer reads it back as one token.
String QuoteString(const String &text);

// The non-null words joined by single blanks and ended by a line feed: a command line built by a
// menu or a dialog.
String JoinWords(const char *w1, const char *w2 = nullptr, const char *w3 = nullptr, const char *w4 = nullptr,
                 const char *w5 = nullptr, const char *w6 = nullptr, const char *w7 = nullptr,
                 const char *w8 = nullptr, const char *w9 = nullptr);
