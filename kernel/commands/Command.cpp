/*
 * Reads command lines, splits them into tokens with macros expanded, and hands the tokens out as
 * typed values. ReadLine must come first: it refills the token list that the readers then walk by
 * position. The Get and Match methods answer a code, while the short forms such as Int and Text
 * pass that code to CheckParameters, which turns it into an exception. A caller may keep its own
 * position or pass null for the one stored in the command. A help request met by a reader collects
 * texts, which wait until PrintHelp writes them out.
 */
#include "kernel/commands/Command.h"

#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/maths/Plane.h"
#include "kernel/system/MpiProcess.h"
#include "kernel/system/Paths.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace {

// Holds the first command constructed while none was current. Nested commands do not replace it,
// and when it is destroyed no surviving command takes its place; the next one constructed does.
Command *current = nullptr;

const KeywordPlain HelpKeyword("help");
const GeneralMessage IntegerHelp("Checking for Integer");
const GeneralMessage NumberHelp("Checking for Number");
const GeneralMessage StringHelp("Checking for String");
const GeneralMessage FilenameHelp("Checking for Filename");
const GeneralMessage KeywordHelpHeading("Checked against keywords...");
const KeywordPlain TrueKeyword("true");
const KeywordPlain FalseKeyword("false");
const KeywordPlain OnKeyword("on");
const KeywordPlain OffKeyword("off");
const KeywordPlain AppendKeyword("append");
const KeywordPlain OverwriteKeyword("overwrite");
const KeywordPlain CreateKeyword("create");

constexpr int MaxListEntries = 1024;
constexpr int HelpLineWidth = 78;

bool AllCharactersIn(const String &token, const char *allowed) {
    // strchr also finds the terminating zero, so a zero character has to be refused separately. An
    // empty token passes, which is one reason GetInt asks for a digit as well.
    for (int i = 0; i < token.Length(); ++i)
        if (token[i] == 0 || !std::strchr(allowed, token[i]))
            return false;
    return true;
}

bool HasDigit(const String &token) {
    for (int i = 0; i < token.Length(); ++i)
        if (token[i] >= '0' && token[i] <= '9')
            return true;
    return false;
}

// Filters characters only: "1e5" passes, while "e5", "inf" and "0x10" do not. A misplaced sign as
// in "1-2" passes too and is left to the conversion that follows.
bool IsRealText(const String &token) {
    for (int i = 0; i < token.Length(); ++i) {
        const char c = token[i];
        const bool exponent = (c == 'E' || c == 'e') && i > 0;
        if (!exponent && !std::strchr("0123456789+-.", c))
            return false;
    }
    return true;
}

// Characters without a special meaning stand for themselves, which is how an escaped quote or
// backslash comes out. Each escape that EscapeOf writes must be read back here.
char EscapedCharacter(char c) {
    switch (c) {
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return c;
    }
}

// Keeps the expansion depth balanced on every way out of the tokenizer.
class DepthGuard {
public:
    explicit DepthGuard(std::int32_t &depth) : depth_(depth) {}
    ~DepthGuard() {
        // When the depth limit is passed, Tokenize sets the depth to 0 before it throws. The
        // guards of the outer calls then unwind with nothing left to count down, and without this
        // test they would drive the depth negative.
        if (depth_ > 0)
            --depth_;
    }

private:
    std::int32_t &depth_;
};

// Empties every entry equal to an earlier non-empty one.
void Unique(std::vector<String> &list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (!list[j].IsEmpty() && list[i].Compare(list[j]) == 0) {
                // Blanking instead of erasing keeps the indexes of both loops valid; PrintHelp
                // skips the blanks. The list a, b, a becomes a, b, blank.
                list[i] = String();
                break;
            }
}

// A "macro" line keeps its name and text as typed: expanding them would turn a redefinition or a
// deletion of a macro into the definition of another.
bool DefinesMacro(const CommandData &d) {
    static const String macroKeyword("macro");
    // Depth 1 is the line itself, not the text of a macro. The first word is still looked up,
    // because no token is stored yet at that point.
    return d.expansionDepth == 1 && !d.tokens.empty() && macroKeyword.CompareAbbrev(d.tokens[0]) == 0;
}

// The escape of a character that QuoteString must protect, null for the others.
const char *EscapeOf(char c) {
    switch (c) {
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '"':
        return "\\\"";
    case '\'':
        return "\\'";
    case '\\':
        return "\\\\";
    default:
        return nullptr;
    }
}
} // namespace

// Works on the raw token, which keeps its quotes, so a quoted question mark is not a request here.
bool IsHelpRequest(const String &token) {
    return token.Compare("?") == 0 || token.Compare(HelpKeyword.Text()) == 0;
}

// Builds one token that NextToken and GetString turn back into the same text: It's becomes
// 'It\'s', is stored as 'It's', and loses its outer quotes when read.
String QuoteString(const String &text) {
    String quoted("'");
    for (int i = 0; i < text.Length(); ++i) {
        if (const char *escape = EscapeOf(text[i]))
            quoted.Append(escape);
        else
            quoted.Append(text[i]);
    }
    return quoted.Append('\'');
}

String JoinWords(const char *w1, const char *w2, const char *w3, const char *w4, const char *w5,
                 const char *w6, const char *w7, const char *w8, const char *w9) {
    String line;
    for (const char *word : {w1, w2, w3, w4, w5, w6, w7, w8, w9}) {
        // A null word is skipped, not taken as the end, so gaps between the arguments are allowed.
        if (!word)
            continue;
        if (!line.IsEmpty())
            line.Append(' ');
        line.Append(word);
    }
    return line.Append('\n');
}

Command::Command(::InputStack *input) : data_(std::make_unique<CommandData>()) {
    data_->input = input;
    if (!current)
        current = this;
}

Command::~Command() {
    if (current == this)
        current = nullptr;
}

Command *Command::Current() { return current; }

::Console *Command::Console() const { return data_->input ? data_->input->GetConsole() : nullptr; }

// The static empty string lets a position out of range answer by reference too. A reference to a
// real token lasts only until the token list changes.
const String &Command::Token(int position) const {
    static const String empty;
    if (position < 0 || position >= TokenCount())
        return empty;
    return data_->tokens[position];
}

void Command::Skip(int *position) { ++PositionRef(position); }

void Command::Back(int *position) {
    int &p = PositionRef(position);
    if (p > 0)
        --p;
}

// The limit can hide tokens that exist: with five tokens and a limit of 3, positions 3 and 4 count
// as absent.
bool Command::HasMore(int position) const { return position < TokenCount() && position < data_->tokenLimit; }

// HasMore alone accepts a negative position, so it is excluded here.
bool Command::IsMissing(int position) const { return !data_->lineRead || position < 0 || !HasMore(position); }

// Searches the whole line from its first token, whatever the current position or token limit.
int Command::FindKeyword(const String &keyword) const {
    for (int i = 0; i < TokenCount(); ++i)
        if (keyword.CompareAbbrev(data_->tokens[i]) == 0)
            return i;
    return -1;
}

void Command::SetContext(const String &prefix, const String &prompt) {
    data_->prefix = prefix;
    data_->prompt = prompt;
}

void Command::AddTypeHelp(const Message &text) { data_->typeHelp.emplace_back(text); }

// Answers true at the end of input and false once a command is complete. An "&" outside quotes and
// comments asks for another line, whose tokens join the same list.
bool Command::ReadLine(const String &prompt, ::InputStack *input, ::Console *console) {
    CommandData &d = *data_;
    d.tokens.clear();
    d.current = 0;
    d.tokenLimit = CommandData::DefaultTokenLimit;
    d.commentSeen = 0;
    if (!input)
        input = d.input;
    if (!console)
        console = input->GetConsole();
    const String usedPrompt = d.prefix.IsEmpty() ? prompt : d.prompt;
    for (bool first = true;; first = false) {
        String line;
        bool endOfInput = false;
        bool generated = false;
        input->ReadText(line, usedPrompt, &endOfInput, console, &generated);
        if (endOfInput)
            return true;
        d.lineRead = 1;
        // The prefix goes in once, ahead of the first line, and not when the input reports that
        // line as generated. Its own result is ignored, so an "&" in the prefix does not ask for
        // more input.
        if (first && !generated && !d.prefix.IsEmpty())
            Tokenize(d.prefix);
        if (!Tokenize(line))
            return false;
    }
}

// Takes one token off the front of rest. An empty answer means the end of the text and nothing
// else, because a quoted token keeps its quotes: even '' has two characters.
String Command::NextToken(const char *&rest) {
    CommandData &d = *data_;
    while (*rest && std::strchr(d.delimiters.Text(), *rest))
        ++rest;
    if (!*rest)
        return String();
    if (*rest == d.commentCharacter) {
        rest += std::strlen(rest);
        d.commentSeen = 1;
        return String();
    }
    const char *start = rest;
    if (*rest == '\'' || *rest == '"') {
        const char quote = *rest++;
        String token(quote, 1);
        while (*rest && *rest != quote) {
            // A backslash that ends the text is kept as it is; skipping two characters there would
            // step over the terminator.
            if (*rest == '\\' && rest[1]) {
                token.Append(EscapedCharacter(rest[1]));
                rest += 2;
            } else {
                token.Append(*rest++);
            }
        }
        if (*rest)
            ++rest;
        // The closing quote is added even when the text ended without one, so GetString can rely
        // on a quote at both ends.
        return token.Append(quote);
    }
    // A quote inside a word is an ordinary character: ab'c d' gives the tokens ab'c and d'.
    while (*rest && *rest != d.commentCharacter && !std::strchr(d.delimiters.Text(), *rest))
        ++rest;
    return String(start, static_cast<unsigned>(rest - start));
}

bool Command::Tokenize(const String &line) {
    CommandData &d = *data_;
    // The check comes before the guard exists, so the throwing call must reset the depth itself. A
    // macro whose text contains its own name ends here.
    if (++d.expansionDepth > MaxExpansionDepth) {
        d.expansionDepth = 0;
        throw RecursionExcept();
    }
    DepthGuard guard(d.expansionDepth);
    bool continued = false;
    const String text(line); // keeps the characters alive while a macro expands
    for (const char *rest = text.Text();;) {
        String token = NextToken(rest);
        if (token.IsEmpty())
            break;
        if (const String *macro = DefinesMacro(d) ? nullptr : d.macros.Lookup(token)) {
            // The recursive call must stand first: with the operands swapped, a macro after an "&"
            // would be skipped and its tokens lost.
            continued = Tokenize(*macro) || continued;
            if (d.commentSeen)
                break;
        } else if (token.Compare("&") == 0) {
            continued = true;
        } else {
            d.tokens.push_back(token);
        }
    }
    return continued;
}

int Command::GetInt(std::int32_t *value, int *position) {
    int &p = PositionRef(position);
    if (IsMissing(p))
        return ReadMissing;
    const String &token = Token(p);
    if (IsHelpRequest(token)) {
        AddTypeHelp(IntegerHelp);
        return ReadBadConversion;
    }
    // Signs alone are no number.
    if (!AllCharactersIn(token, "0123456789+-") || !HasDigit(token))
        return ReadBadConversion;
    // Beyond the 32-bit range the number is no integer: saturated, it would name another value.
    const long long wide = std::strtoll(token.Text(), nullptr, 0);
    // strtoll saturates at the 64-bit limits, which also lie outside this range, so a number of
    // any length is caught.
    if (wide < INT32_MIN || wide > INT32_MAX)
        return ReadBadConversion;
    *value = token.ToInt();
    ++p;
    return ReadOk;
}

int Command::GetReal(double *value, int *position) {
    int &p = PositionRef(position);
    if (IsMissing(p))
        return ReadMissing;
    const String &token = Token(p);
    if (IsHelpRequest(token)) {
        AddTypeHelp(NumberHelp);
        return ReadBadConversion;
    }
    // The whole word must be one number that a double holds: "1e400" is no more a number than "inf".
    if (!IsRealText(token) || !token.ToFiniteReal(*value))
        return ReadBadConversion;
    ++p;
    return ReadOk;
}

int Command::GetBool(bool *value, int *position) {
    static const Message *const keywords[] = {&TrueKeyword, &FalseKeyword, &OnKeyword, &OffKeyword, nullptr};
    int which = 0;
    const int code = MatchKeywordList(keywords, &which, position);
    // Covers a help request as well, since MatchKeywordList answers it with ReadUnrecognized after
    // collecting the keywords.
    if (code == ReadUnrecognized)
        return ReadBadConversion;
    // Matches count from 1, so "true" and "on" are 1 and 3; reordering the list would change the
    // meaning.
    if (code == ReadOk)
        *value = which == 1 || which == 3;
    return code;
}

int Command::GetVec2(double *values, int *position) {
    for (int i = 0; i < 2; ++i)
        if (const int code = GetReal(&values[i], position))
            return code;
    return ReadOk;
}

// Stops at the first failure with the position on the failing token. For "1 2 x" the first two
// values are already stored and x is the one reported.
int Command::GetVec3(double *values, int *position) {
    for (int i = 0; i < 3; ++i)
        if (const int code = GetReal(&values[i], position))
            return code;
    return ReadOk;
}

// With help false a question mark is read as plain text, and the caller must deal with it.
int Command::GetString(String *value, int *quoted, bool help, int *position) {
    int &p = PositionRef(position);
    if (IsMissing(p))
        return ReadMissing;
    const String &token = Token(p);
    if (help && IsHelpRequest(token)) {
        AddTypeHelp(StringHelp);
        return ReadBadConversion;
    }
    const bool isQuoted = token[0] == '\'' || token[0] == '"';
    *value = isQuoted ? token.Substr(1, token.Length() - 2) : token;
    if (quoted)
        *quoted = isQuoted;
    ++p;
    return ReadOk;
}

int Command::MatchKeywordList(const Message *const *list, int *result, int *position) {
    if (!list)
        return ReadBadConversion;
    int &p = PositionRef(position);
    if (IsMissing(p))
        return ReadMissing;
    const String &token = Token(p);
    const bool help = IsHelpRequest(token);
    // The first entry that accepts the token wins, so the order decides between keywords sharing
    // an abbreviation. A help request collects the entries and falls through to ReadUnrecognized.
    for (int i = 0; i < MaxListEntries && list[i]; ++i) {
        if (help) {
            data_->keywordHelp.emplace_back(*list[i]);
        } else if (String(*list[i]).CompareAbbrev(token) == 0) {
            *result = i + 1;
            ++p;
            return ReadOk;
        }
    }
    return ReadUnrecognized;
}

// The token may be any leading part of a word, and the first fit wins: "gre" against "red green
// grey" answers 2.
int Command::MatchKeywords(const char *words, int *result, int *position) {
    if (!words)
        return ReadBadConversion;
    int &p = PositionRef(position);
    if (IsMissing(p))
        return ReadMissing;
    const String &token = Token(p);
    const bool help = IsHelpRequest(token);
    String rest(words);
    for (int number = 1;; ++number) {
        const String word = rest.SplitFirst(" ");
        if (word.IsEmpty())
            return ReadUnrecognized;
        if (help) {
            data_->keywordHelp.push_back(word);
        } else if (word.Length() >= token.Length() && word.Substr(0, token.Length()).Compare(token) == 0) {
            *result = number;
            ++p;
            return ReadOk;
        }
    }
}

int Command::GetFilename(String *value, const char *extension, int *position) {
    int &p = PositionRef(position);
    String name;
    if (const int code = GetString(&name, nullptr, false, &p))
        return code;
    if (IsHelpRequest(name)) {
        // GetString has already moved past the help word, so the position goes back to it.
        Back(&p);
        AddTypeHelp(FilenameHelp);
        return ReadBadConversion;
    }
    if (name.Find('.') < 0 && !IsReservedDeviceName(name))
        name.Append('.').Append(extension);
    *value = name;
    return ReadOk;
}

std::uint32_t Command::GetFileMode(int *position) {
    static const Message *const modes[] = {&AppendKeyword, &OverwriteKeyword, &CreateKeyword, nullptr};
    // Runs parallel to the keyword list above, so both must keep the same order. Without a match
    // the answer is 0 and the position stays, which makes the mode optional.
    static const std::uint32_t flags[] = {0x8, 0x10, 0x80000};
    int which = 0;
    return MatchKeywordList(modes, &which, position) == ReadOk ? flags[which - 1] : 0;
}

// Never answers ReadOk, since that code keeps the loop going. The caller gets the code that ended
// the plane's keywords.
int Command::GetPlane(Plane *plane, int *position) {
    int &p = PositionRef(position);
    int code;
    while ((code = plane->ReadKeyword(*this, p)) == ReadOk) {
    }
    return code;
}

int Command::ReadCount(std::int32_t *value, int *position) {
    int &p = PositionRef(position);
    const int code = GetInt(value, &p);
    // A negative number is left for the next reader and the count becomes 1: "-5" answers 1 with
    // the position back on "-5".
    if (code == ReadOk && *value < 0) {
        *value = 1;
        Back(&p);
    }
    return code;
}

int Command::ReadInt(std::int32_t *value, int *position) {
    std::int32_t read = 0;
    const int code = GetInt(&read, position);
    if (code == ReadOk)
        *value = read;
    return code;
}

int Command::ReadFloat(float *value, int *position) {
    int &p = PositionRef(position);
    // Reading through a copy keeps the caller's position on the token when the range check fails:
    // 1e39 fits a double but not a float.
    int at = p;
    double read = 0;
    const int code = GetReal(&read, &at);
    // Beyond the single-precision range the value would be infinite.
    if (code == ReadOk && !std::isfinite(static_cast<float>(read)))
        return ReadBadConversion;
    if (code == ReadOk)
        *value = static_cast<float>(read);
    p = at;
    return code;
}

// When CheckParameters lets an error pass, the caller receives 0 and the position has not moved.
std::int32_t Command::Int(int *position) {
    std::int32_t value = 0;
    CheckParameters(GetInt(&value, position), position);
    return value;
}

double Command::Real(int *position) {
    double value = 0;
    CheckParameters(GetReal(&value, position), position);
    return value;
}

bool Command::Bool(int *position) {
    bool value = false;
    CheckParameters(GetBool(&value, position), position);
    return value;
}

String Command::Text(int *position) {
    String value;
    CheckParameters(GetString(&value, nullptr, true, position), position);
    return value;
}

String Command::Filename(const char *extension, int *position) {
    String value;
    CheckParameters(GetFilename(&value, extension, position), position);
    return value;
}

void Command::Vec2(double *values, int *position) { CheckParameters(GetVec2(values, position), position); }

void Command::Vec3(double *values, int *position) { CheckParameters(GetVec3(values, position), position); }

// Matches start at 1, so 0 can only mean an error that CheckParameters let pass.
int Command::Choose(const char *words, int *position) {
    int which = 0;
    CheckParameters(MatchKeywords(words, &which, position), position);
    return which;
}

int Command::ChooseFromList(const Message *const *list, int *position) {
    int which = 0;
    CheckParameters(MatchKeywordList(list, &which, position), position);
    return which;
}

void Command::CheckParameters(int code, const int *position) {
    // In MPI command mode the root reports the error for every rank.
    if (code == ReadOk || MpiFollowsRoot())
        return;
    // The single-value readers advance only on success, so this position still names the offending
    // token.
    const int p = position ? *position : data_->current;
    switch (code) {
    case ReadBadConversion:
        throw ConvertExcept(p, Token(p));
    case ReadMissing:
        throw MissingExcept(p);
    case ReadUnrecognized:
        throw UnrecognizedExcept(p, Token(p));
    default:
        return;
    }
}

void Command::PrintHelp(std::ostream &stream) {
    CommandData &d = *data_;
    Unique(d.typeHelp);
    Unique(d.keywordHelp);
    for (const String &text : d.typeHelp)
        if (!text.IsEmpty())
            stream << text << '\n';
    bool anyKeyword = false;
    String line;
    for (const String &keyword : d.keywordHelp) {
        if (keyword.IsEmpty())
            continue;
        // The heading waits for the first keyword that is not blank, so help with type texts alone
        // has none.
        if (!anyKeyword)
            stream << String(KeywordHelpHeading) << '\n';
        anyKeyword = true;
        // The width only decides where to break between keywords; a keyword longer than it is
        // written uncut.
        if (!line.IsEmpty() && keyword.Length() + line.Length() > HelpLineWidth) {
            stream << line << '\n';
            line = String();
        }
        if (!line.IsEmpty())
            line.Append(' ');
        line.Append(keyword);
    }
    if (!line.IsEmpty())
        stream << line << '\n';
    stream.flush();
    // ReadLine does not clear these lists, so texts left here would show up again in the next
    // help.
    d.typeHelp.clear();
    d.keywordHelp.clear();
}
