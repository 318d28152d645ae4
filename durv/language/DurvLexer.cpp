/*
 * Turns one source line into a linked list of DurvToken, each carrying its column and a value:
 * operator, number, text, keyword, intrinsic or symbol. DurvLexLine first has LineExtent cut off
 * the comment and check the quotes, then walks the columns, gathering the characters of a word or
 * number in one pending string. AddNumber and AddWord classify that string once a delimiter or the
 * end of the line is reached. Tokens are appended through a TokenSink, which writes straight into
 * the caller's list, so a failure midway can still free everything made so far.
 */
#include "durv/language/DurvLexer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "durv/runtime/DurvError.h"
#include "durv/runtime/DurvIntrinsic.h"
#include "durv/runtime/Symbol.h"
#include "kernel/core/Message.h"

namespace {

const char *const KeywordCategory = "DURV Keywords";

// Several words may share one id, such as "end_if" and "endif"; parsing sees only the id.
struct KeywordEntry {
    Message word;
    int32_t id;
};

// In matching order; the first equal word wins.
const KeywordEntry Keywords[] = {
    {{"def", KeywordCategory}, KwDef},
    {{"end", KeywordCategory}, KwEnd},
    {{"command", KeywordCategory}, KwCommand},
    {{"while_stepping", KeywordCategory}, KwWhileStepping},
    {{"loop", KeywordCategory}, KwLoop},
    {{"end_loop", KeywordCategory}, KwEndLoop},
    {{"if", KeywordCategory}, KwIf},
    {{"then", KeywordCategory}, KwThen},
    {{"else", KeywordCategory}, KwElse},
    {{"exit", KeywordCategory}, KwExit},
    {{"end_if", KeywordCategory}, KwEndIf},
    {{"end_command", KeywordCategory}, KwEndCommand},
    {{"constitutive_model", KeywordCategory}, KwConstitutiveModel},
    {{"f_prop", KeywordCategory}, KwFProp},
    {{"int", KeywordCategory}, KwInt},
    {{"float", KeywordCategory}, KwFloat},
    {{"string", KeywordCategory}, KwString},
    {{"case_of", KeywordCategory}, KwCaseOf},
    {{"case", KeywordCategory}, KwCase},
    {{"end_case", KeywordCategory}, KwEndCase},
    {{"while", KeywordCategory}, KwWhile},
    {{"section", KeywordCategory}, KwSection},
    {{"end_section", KeywordCategory}, KwEndSection},
    {{"caseof", KeywordCategory}, KwCaseOf},
    {{"endcase", KeywordCategory}, KwEndCase},
    {{"endif", KeywordCategory}, KwEndIf},
    {{"endloop", KeywordCategory}, KwEndLoop},
    {{"endsection", KeywordCategory}, KwEndSection},
    {{"endcommand", KeywordCategory}, KwEndCommand},
    {{"whilestepping", KeywordCategory}, KwWhileStepping},
    {{"array", KeywordCategory}, KwArray},
    {{"plot_item", KeywordCategory}, KwPlotItem},
    {{"range_element", KeywordCategory}, KwRangeElement},
    {{"master_control", KeywordCategory}, KwMasterControl},
    {{"share", KeywordCategory}, KwShare},
    {{"vis_plot_item", KeywordCategory}, KwVisPlotItem},
    {{"vis_item", KeywordCategory}, KwVisItem},
};

// Returns 0 for a character that is no operator, and the lexer tests the result as a flag, so no
// Op code used here may be 0. The three bracket shapes share their codes: "(a]" lexes as OpOpen, a
// word, OpClose.
int32_t OperatorCode(char c) {
    switch (c) {
    case '^':
        return OpPower;
    case '/':
        return OpDivide;
    case '*':
        return OpMultiply;
    case '-':
        return OpMinus;
    case '+':
        return OpPlus;
    case '(':
    case '[':
    case '{':
        return OpOpen;
    case ')':
    case ']':
    case '}':
        return OpClose;
    case '=':
        return OpEquals;
    case ',':
        return OpComma;
    case '>':
        return OpGreater;
    case '<':
        return OpLess;
    case '#':
        return OpHash;
    }
    return 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Any other escaped character stands for itself, which is how a quote or a backslash gets into a
// text.
char Unescaped(char c) {
    switch (c) {
    case 'b':
        return 8;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    }
    return c;
}

// Appends tokens to a list, keeping the tail.
class TokenSink {
public:
    explicit TokenSink(DurvToken **first) : tail(first) { *first = nullptr; }

    // Links the token before its value is set, so a later throw finds it in the list. Since next
    // is not written here, the list's end relies on a new DurvToken having a null next.
    DurvToken *Add(int32_t position) {
        DurvToken *token = new DurvToken;
        token->position = position;
        *tail = token;
        tail = &token->next;
        last = token;
        return token;
    }
    DurvToken *Last() const { return last; }

private:
    // Address of the pointer to fill next: the caller's head at first, then the last token's next
    // field. An empty list thus needs no special case.
    DurvToken **tail;
    DurvToken *last = nullptr;
};

void AddNumber(TokenSink &sink, const std::string &text, int32_t position) {
    bool allDigits = true;
    for (char c : text) {
        // Number mode gathers letters too, so "3x" arrives here whole and is refused at the x.
        if (!std::strchr("0123456789.e+-", c))
            DurvError(2, position);
        allDigits = allDigits && c >= '0' && c <= '9';
    }
    if (!allDigits) {
        // One whole number that a double holds: "1e", "." and "1e400" have a bad format.
        double x = 0.0;
        if (!String(text.c_str()).ToFiniteReal(x))
            DurvError(2, position);
        sink.Add(position)->value.SetFloat(x);
        return;
    }
    DurvToken *token = sink.Add(position);
    // Octal digits only after a leading 0, and the value must fit 32 bits.
    const int base = text.size() > 1 && text[0] == '0' ? 8 : 10;
    // strtoll would stop at the 8 or 9 and quietly return the digits before it: "019" would become
    // 1. "017" passes and gives 15.
    if (base == 8 && text.find_first_of("89") != std::string::npos)
        DurvError(2, position);
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, base);
    if (errno == ERANGE || v > INT32_MAX)
        DurvError(2, position);
    token->value.SetInt(int32_t(v));
}

// Keywords win over intrinsics, and intrinsics over symbols, so a symbol can't take the name of
// either.
void AddWord(TokenSink &sink, const std::string &text, int32_t position) {
    DurvToken *token = sink.Add(position);
    for (const KeywordEntry &keyword : Keywords) {
        if (String(keyword.word.Text()).Compare(text.c_str()) == 0) {
            token->value.type = DurvValue::TypeKeyword;
            token->value.payload.i = keyword.id;
            return;
        }
    }
    IntrinsicRequest lookup;
    lookup.operation = IntrinsicRequest::Lookup;
    lookup.name = text.c_str();
    if (CallIntrinsic(&lookup)) {
        token->value.type = DurvValue::TypeIntrinsic;
        token->value.payload.i = lookup.index;
        return;
    }
    token->value.type = DurvValue::TypeSymbol;
    token->value.payload.symbol = Durv::LookupSymbol(text.c_str(), int(text.size()), true);
}

// The columns up to the end of the line or its comment; error 1 for an open quote.
int LineExtent(const char *line) {
    // A semicolon inside quotes is text, not a comment: 'a;b' ; c has an extent of 6.
    bool inString = false;
    int n = 0;
    for (; line[n] && line[n] != '\n' && line[n] != '\r'; ++n) {
        // Steps over the escaped character so that \' does not close the text; the test for a
        // following character keeps n from passing the terminator.
        if (inString && line[n] == '\\' && line[n + 1]) {
            ++n;
        } else if (line[n] == '\'') {
            inString = !inString;
        } else if (line[n] == ';' && !inString) {
            break;
        }
    }
    if (inString)
        DurvError(1, 0);
    return n;
}

} // namespace

// Where an id has two spellings the earlier entry is returned, "end_if" rather than "endif", so
// reordering the table changes the text shown. An unknown id gives an empty string.
const char *DurvKeywordText(int32_t id) {
    for (const KeywordEntry &keyword : Keywords)
        if (keyword.id == id)
            return keyword.word.Text();
    return "";
}

void FreeTokens(DurvToken *first) {
    while (first) {
        DurvToken *next = first->next;
        delete first;
        first = next;
    }
}

// Returns 0 with a list the caller must release through FreeTokens, or 1 with a null list when the
// line holds no token. If anything throws, the list is freed and *first is null again. For
// example, "a>=2e-3" gives a word at column 0, OpGreaterEqual at 1 and the float 0.002 at 3.
int DurvLexLine(const char *line, DurvToken **first) {
    enum Mode { None, Number, Word, Text };
    TokenSink sink(first);
    try {
        const int extent = LineExtent(line);
        Mode mode = None;
        std::string pending;
        int32_t start = 0;
        // True only while the character just read was a lone > or <, so ">=" merges but "> ="
        // stays two tokens.
        bool pairable = false;
        auto finish = [&] {
            if (mode == Number)
                AddNumber(sink, pending, start);
            else if (mode == Word)
                AddWord(sink, pending, start);
            mode = None;
            pending.clear();
        };
        for (int i = 0; i < extent; ++i) {
            const char c = line[i];
            if (mode == Text) {
                if (c == '\\' && i + 1 < extent) {
                    pending += Unescaped(line[++i]);
                } else if (c == '\'') {
                    // Added even when nothing was gathered, so a pair of quotes with nothing
                    // between them still yields a text token.
                    sink.Add(start)->value.SetText(pending.c_str());
                    mode = None;
                    pending.clear();
                } else {
                    pending += c;
                }
                pairable = false;
                continue;
            }
            if (c == '\'') {
                finish();
                mode = Text;
                start = i + 1;
                pairable = false;
                continue;
            }
            const int32_t op = OperatorCode(c);
            // A sign directly after an e belongs to the exponent: "2e-3" is one number, while
            // "2-3" ends the number at the minus, which then becomes a token below.
            if (mode == Number && op && !((c == '+' || c == '-') && i > 0 && line[i - 1] == 'e')) {
                finish();
            } else if (mode == Number) {
                if (IsBlank(c))
                    finish();
                else
                    pending += c;
                pairable = false;
                continue;
            } else if (mode == Word) {
                if (!op && !IsBlank(c)) {
                    pending += c;
                    continue;
                }
                finish();
            }
            if (op) {
                DurvToken *previous = sink.Last();
                if (pairable && c == '=') {
                    // Rewrites the token already in the list, which keeps the column of its first
                    // character.
                    previous->value.payload.i =
                        previous->value.payload.i == OpGreater ? OpGreaterEqual : OpLessEqual;
                    pairable = false;
                    continue;
                }
                DurvToken *token = sink.Add(i);
                token->value.type = DurvValue::TypeOperator;
                token->value.payload.i = op;
                pairable = op == OpGreater || op == OpLess;
                continue;
            }
            pairable = false;
            if ((c >= '0' && c <= '9') || c == '.') {
                mode = Number;
                start = i;
                pending = c;
            } else if (c >= 'A' && c <= 'z') {
                // This range includes the underscore; the brackets and ^ that also lie in it were
                // taken as operators above. A character that starts no token is passed over.
                mode = Word;
                start = i;
                pending = c;
            }
        }
        // Emits a word or number that runs up to the end; a text can't be pending, as LineExtent
        // has already reported an open quote.
        finish();
    } catch (...) {
        FreeTokens(*first);
        *first = nullptr;
        throw;
    }
    return *first ? 0 : 1;
}
