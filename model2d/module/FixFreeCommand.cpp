/*
 * Gives the shared fix and free command the plane's direction names and the flags they set; the
 * value passed in is what gets stored.
 */
#include "model2d/module/FixFreeCommand.h"

#include "kernel/core/Message.h"
#include "model/module/FixFreeCommandOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/clumps/Clump.h"

namespace {

const ModelCommandKeyword KwX("x");
const ModelCommandKeyword KwY("y");
const ModelCommandKeyword KwSpin("spin");

} // namespace

// Directions 0 and 1 are the translations, 2 the rotation.
template <> struct FixFreeSteps<Dim2> {
    static const Message *const *Directions() {
        // The order must match the direction numbers used in Fixity, and the null ends the table.
        static const Message *const table[] = {&KwX, &KwY, &KwSpin, nullptr};
        return table;
    }
    static uint8_t &Fixity(model2d::Ball &disk, int direction) {
        // Any direction from 2 up means the spin, so velocityFixed is indexed by 0 or 1 only.
        return direction < 2 ? disk.velocityFixed[direction] : disk.spinFixed;
    }
    static void FixClump(model2d::Clump &clump, int axis, uint8_t value) { clump.SetFix(axis, value); }
};

namespace model2d {

void FixFreeCommand(Command &command, const Range *range, uint8_t value) {
    FixFreeCommandOf<Dim2>(command, range, value);
}

} // namespace model2d
