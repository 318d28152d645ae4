#include "model/module/PropertyCommand.h"

#include "durv/ranges/Range.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "model/measures/MeasureList.h"
#include "model/module/ModelModule.h"
#include "model/module/ModelServices.h"

#include <ostream>

namespace {

// One keyword group offered to the handlers in turn, until one takes it; the last one's code.
int PropertyGroup(Command &command, Console &console, const Range &range, const ModelDimension &dimension) {
    int code = ReadUnrecognized;
    for (const ModelDimension::PropertyHandler handler :
         {dimension.ballProperty, dimension.contactProperty, dimension.modelProperty}) {
        if (handler == nullptr)
            continue;
        code = handler(command, console, &range);
        if (code == ReadOk)
            break;
    }
    return code;
}

// The line's output ends with a line feed, also when a handler raises.
class LineEndGuard {
public:
    explicit LineEndGuard(Console &console) : console_(console) {}
    ~LineEndGuard() { console_ << '\n' << std::flush; }

private:
    Console &console_;
};

} // namespace

void PropertyCommand(Command &command, Console &console, const ModelDimension &dimension) {
    LineEndGuard guard(console);
    InvalidateMeasures();
    Range range;
    range.Parse(command);
    const int start = command.Position();
    int code = ReadOk;
    for (;;) {
        code = PropertyGroup(command, console, range, dimension);
        if (code != ReadOk)
            break;
        console << '\n';
    }
    if (code == ReadMissing && command.Position() != start)
        code = ReadOk;
    command.CheckParameters(code);
    console << '\n' << std::flush;
}
