/*
 * Parses the range command and prints the stored ranges, while the list itself lives in
 * NamedRanges. Reset, saving, restoring and relinking pass straight through to that list, so this
 * class has no state of its own. Input errors in a recognized command are raised as TVRExcept,
 * while a command that does not match comes back as a reader code.
 */
#include "durv/ranges/RangeProcessor.h"

#include <ostream>

#include "durv/ranges/NamedRanges.h"
#include "durv/ranges/Range.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"

namespace {

const KeywordPlain KwRange("range");
const KeywordPlain KwRlist("rlist");
const ErrorMessage NameRequired("Must specify name to retain range");
const ErrorMessage NamedRangeNotFound("Named range '%1' not found");
const GeneralMessage ListHeader(" List of Named Ranges\n --------------------\n");

} // namespace

void RangeProcessor::Reset() { NamedRanges::Clear(); }

int RangeProcessor::ProcessCommand(Command &command, InputStack &, Console &) {
    if (command.TokenCount() == 0 || String(KwRange).CompareAbbrev(command.Token(0)) != 0)
        return ReadUnrecognized;
    Range range;
    range.Parse(command);
    // The name is known only after the whole command is parsed, so the test cannot come earlier.
    if (range.Name().IsEmpty())
        throw TVRExcept(String(NameRequired));
    return ReadOk;
}

int RangeProcessor::PrintCommand(Command &command, InputStack &, Console &console) {
    static const Message *const keywords[] = {&KwRlist, nullptr};
    int which = 0;
    if (const int code = command.MatchKeywordList(keywords, &which))
        return code;
    PaginationScope pages(console);
    // A bare "rlist" lists the names only; with more text, that text is taken as one range's name
    // and its elements are printed.
    if (!command.HasMore()) {
        console << ListHeader.Text();
        for (int32_t i = 0; i < NamedRanges::Count(); ++i)
            console << "  " << NamedRanges::At(i)->Name().Text() << '\n';
        console.flush();
        return ReadOk;
    }
    const String name = command.Text();
    const Range *range = NamedRanges::Find(name);
    if (!range)
        throw TVRExcept(FormatMessageArgs(NamedRangeNotFound.Text(), name.Text()));
    range->Print(console);
    return ReadOk;
}

void RangeProcessor::Save(File &stream) { NamedRanges::Save(stream); }

void RangeProcessor::Restore(File &stream) { NamedRanges::Restore(stream); }

void RangeProcessor::Relink() { NamedRanges::Relink(); }
