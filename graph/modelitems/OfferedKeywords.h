#pragma once

#include <vector>

class Command;
class Message;

// A keyword table built for one item: only the keywords the item offers, in the table's order, each
// with the option it stands for. Help lists and abbreviations see only what is offered.
class OfferedKeywords {
public:
    OfferedKeywords();

    void Add(const Message &word, int option, bool offered = true);
    // The reader's code; on success the option of the first keyword the token abbreviates.
    int Match(Command &command, int *option, int *position);

private:
    std::vector<const Message *> words_;
    std::vector<int> options_;
};
