#include "modelplot/ModelItemKeyword.h"

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"

bool MatchesKeyword(const Message &keyword, Command &command, int *position) {
    const Message *const words[] = {&keyword, nullptr};
    int which = 0;
    return command.MatchKeywordList(words, &which, position) == ReadOk;
}
