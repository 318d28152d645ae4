#include "model/module/PropertyCommand.h"

#include "durv/ranges/Range.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "model/balls/BallPropertyCommand.h"
#include "model/contacts/ContactModelCommand.h"
#include "model/contacts/ContactPropertyCommand.h"
#include "model/measures/MeasureList.h"
#include "model/module/ModelServices.h"

#include <ostream>

namespace {

// The line's output ends with a line feed, also when a handler raises.
class LineEndGuard {
public:
    explicit LineEndGuard(Console &console) : console_(console) {}
    ~LineEndGuard() { console_ << '\n' << std::flush; }

private:
    Console &console_;
};

} // namespace

void PropertyCommand(Command &command, Console &console) {
    LineEndGuard guard(console);
    InvalidateMeasures();
    Range range;
    range.Parse(command);
    const int start = command.Position();
    int code = ReadOk;
    for (;;) {
        code = BallPropertyCommand(command, console, &range);
        if (code != ReadOk)
            code = ContactPropertyCommand(command, console, &range);
        if (code != ReadOk)
            code = ContactModelPropertyCommand(command, console, &range);
        if (code != ReadOk)
            break;
        console << '\n';
    }
    if (code == ReadMissing && command.Position() != start)
        code = ReadOk;
    command.CheckParameters(code);
    console << '\n' << std::flush;
}
