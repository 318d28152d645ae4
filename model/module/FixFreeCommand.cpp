/*
 * Supplies the Dim3 part of the shared fix and free command: the direction words, a ball's flag
 * for a direction and the call that tells its clump.
 */
#include "model/module/FixFreeCommand.h"

#include "kernel/core/Message.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickModel.h"
#include "model/clumps/Clump.h"
#include "model/cycle/ModelState.h"
#include "model/dimension/Dim3.h"
#include "model/module/FixFreeCommandOf.h"
#include "model/module/ModelServices.h"

namespace {

const ModelCommandKeyword KwX("x");
const ModelCommandKeyword KwY("y");
const ModelCommandKeyword KwZ("z");
const ModelCommandKeyword KwXspin("xspin");
const ModelCommandKeyword KwYspin("yspin");
const ModelCommandKeyword KwZspin("zspin");

} // namespace

// Directions 0 to 2 are the translations, 3 to 5 the rotations.
template <> struct FixFreeSteps<Dim3> {
    static const Message *const *Directions() {
        // The shared loop takes a word's place less one as the direction, so translations must
        // stay ahead of rotations.
        static const Message *const table[] = {&KwX, &KwY, &KwZ, &KwXspin, &KwYspin, &KwZspin, nullptr};
        return table;
    }
    static uint8_t &Fixity(Ball &ball, int direction) {
        // Direction 4, "yspin", reaches SpinFixed()[1].
        return direction < 3 ? ball.VelocityFixed()[direction] : ball.SpinFixed()[direction - 3];
    }
    // The axis counts from 1, so "yspin" arrives here as 5.
    static void FixClump(Clump &clump, int axis, uint8_t value) { clump.SetFix(axis, value); }
};

void FixFreeCommand(Command &command, const Range *range, uint8_t value) {
    FixFreeCommandOf<Dim3>(command, range, value);
}
