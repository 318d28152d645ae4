/*
 * Keeps a null-terminated array of keyword pointers beside a parallel list of options, so the
 * reader's one-based match number, less one, indexes the option. The messages must outlive the
 * table.
 */
#include "graph/modelitems/OfferedKeywords.h"

#include "kernel/commands/Command.h"

OfferedKeywords::OfferedKeywords() : words_{nullptr} {}

void OfferedKeywords::Add(const Message &word, int option, bool offered) {
    if (!offered)
        return;
    // The word replaces the old terminator and a new null closes the list.
    words_.back() = &word;
    words_.push_back(nullptr);
    options_.push_back(option);
}

int OfferedKeywords::Match(Command &command, int *option, int *position) {
    int which = 0;
    const int code = command.MatchKeywordList(words_.data(), &which, position);
    if (code == ReadOk)
        *option = options_[std::size_t(which - 1)];
    return code;
}
