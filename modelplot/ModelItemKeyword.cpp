/*
 * Reads keywords and numbers for the plot items, moving the caller's position along the command as
 * tokens are taken.
 */
#include "modelplot/ModelItemKeyword.h"

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "model/thermal/ThermalModel.h"

bool MatchesKeyword(const Message &keyword, Command &command, int *position) {
    const Message *const words[] = {&keyword, nullptr};
    int which = 0;
    return command.MatchKeywordList(words, &which, position) == ReadOk;
}

bool MatchesThermalKeyword(const Message &keyword, Command &command, int *position) {
    return CurrentThermalModel() && MatchesKeyword(keyword, command, position);
}

void ReadExtraNumbers(Command &command, int *position, std::int32_t *numbers, int count) {
    for (int i = 0; i < count; ++i) {
        // Int moves the position on, so the start of the number is kept here for CheckParameters
        // to point at when the number is refused.
        const int at = *position;
        numbers[i] = command.Int(position);
        if (numbers[i] < 1)
            command.CheckParameters(ReadBadConversion, &at);
    }
}
