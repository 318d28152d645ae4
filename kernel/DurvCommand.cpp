#include "kernel/DurvCommand.h"

int DurvCommand::FallBackToSymbol(int *position) {
    int p = PositionRef(position);
    String name;
    Command::GetString(&name, nullptr, true, &p);
    return ReadBadConversion;
}

int DurvCommand::GetInt(std::int32_t *value, int *position) {
    const int code = Command::GetInt(value, position);
    return code == ReadBadConversion ? FallBackToSymbol(position) : code;
}

int DurvCommand::GetReal(double *value, int *position) {
    const int code = Command::GetReal(value, position);
    return code == ReadBadConversion ? FallBackToSymbol(position) : code;
}

int DurvCommand::GetBool(bool *value, int *position) {
    const int code = Command::GetBool(value, position);
    return code == ReadBadConversion ? FallBackToSymbol(position) : code;
}
