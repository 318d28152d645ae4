#include "model/module/FixFreeCommand.h"

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickModel.h"
#include "model/clumps/Clump.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"

namespace {

const ModelCommandKeyword KwX("x");
const ModelCommandKeyword KwY("y");
const ModelCommandKeyword KwZ("z");
const ModelCommandKeyword KwXspin("xspin");
const ModelCommandKeyword KwYspin("yspin");
const ModelCommandKeyword KwZspin("zspin");

const Message *const Directions[] = {&KwX, &KwY, &KwZ, &KwXspin, &KwYspin, &KwZspin, nullptr};

// Directions 0 to 2 are the translations, 3 to 5 the rotations.
void FixBalls(const Range *range, int direction, uint8_t value) {
    const bool rotation = direction >= 3;
    const int axis = direction % 3;
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        if (!RangeAccepts(range, *ball))
            continue;
        if (ball->clump != nullptr)
            ball->clump->SetFix(rotation ? axis + 4 : axis + 1, value);
        (rotation ? ball->spinFixed : ball->velocityFixed)[axis] = value;
    }
}

} // namespace

void FixFreeCommand(Command &command, const Range *range, uint8_t value) {
    while (command.HasMore()) {
        // 0 when the word is no direction and another process reports it.
        const int which = command.ChooseFromList(Directions);
        if (which == 0)
            return;
        const int direction = which - 1;
        FixBalls(range, direction, value);
        BrickModel *bricks = ModelState::Instance().brickModel;
        if (bricks != nullptr && direction < 3)
            bricks->FixNodes(direction + 1, value, range);
    }
}
