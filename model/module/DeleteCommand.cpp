/*
 * Reads a delete line group by group and removes balls, walls, history traces or a clump. The
 * parsing, notices and history clean-up are shared, while the deletions themselves go through the
 * DeleteWalks the caller passes. After bodies go, the histories that have become invalid are
 * disabled, and deleted walls also lead to a remapping of the cells. The second half supplies the
 * walks for Dim3.
 */
#include "model/module/DeleteCommand.h"

#include "durv/histories/HistoryHandler.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/clumps/ClumpList.h"
#include "model/contacts/ContactServices.h"
#include "model/cycle/ModelState.h"
#include "model/dimension/Dim3.h"
#include "model/measures/MeasureList.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"

#include <cstdint>
#include <vector>

namespace {

const ModelCommandKeyword KwBalls("balls");
const ModelCommandKeyword KwWalls("walls");
const ModelCommandKeyword KwHistories("histories");
const ModelCommandKeyword KwClump("clump");

// Rows pair with the Group enumerators by place from 1, so both lists must change together.
const Message *const Groups[] = {&KwBalls, &KwWalls, &KwHistories, &KwClump, nullptr};
enum Group { Balls = 1, Walls, Histories, Clumps };

const ModelErrorMessage NoBall("Ball %1 does not exist");
const ModelErrorMessage NoWall("Wall %1 does not exist");
const ModelGeneralMessage BallsDeleted("%1 balls deleted");
const ModelGeneralMessage BallDeleted("Ball %1 deleted");
const ModelGeneralMessage WallDeleted("Wall %1 deleted");
const ModelGeneralMessage HistoriesDeleted("All histories traces deleted");
const ModelGeneralMessage ClumpDeleted("Clump %1 deleted");
const char *const ReversedPair = "#1 is larger than #2 in WALL DELETE #1 to #2";
const char *const PairWord = "to";

// Matches on a copy of the position, so the word remains unread for the next turn of the caller's
// loop.
bool IsGroupWord(Command &command) {
    int which = 0;
    int position = command.Position();
    return command.MatchKeywordList(Groups, &which, &position) == ReadOk;
}

void Notice(Console &console, const Message &text, int32_t value) {
    console.WriteNoticeLine(FormatMessageArgs(text.Text(), IntToString(value).Text()).Text());
}

void DeleteOneBall(Console &console, int32_t id, const DeleteWalks &walks) {
    // The refusal comes first, so a call it rejects has changed nothing. The measures are
    // invalidated even when the id then turns out to name no ball.
    RefuseBallDeletionInContactCallback();
    InvalidateMeasures();
    if (!walks.ball(id))
        throw TVRExcept(FormatMessageArgs(NoBall.Text(), IntToString(id).Text()));
    // Told only after the ball is gone, so listeners see the list without it.
    NotifyBallsChanged();
    TheHistoryHandler().DisableInvalid();
    Notice(console, BallDeleted, id);
}

// Answers true when the id named a wall.
bool DeleteOneWall(Console &console, int32_t id, const DeleteWalks &walks) {
    RefuseWallDeletionInContactCallback();
    if (!walks.wall(id)) {
        // A missing wall only warns, unlike a missing ball, so the rest of a list or pair is still
        // worked through.
        console.WriteWarningLine(FormatMessageArgs(NoWall.Text(), IntToString(id).Text()).Text());
        return false;
    }
    TheHistoryHandler().DisableInvalid();
    Notice(console, WallDeleted, id);
    return true;
}

// Single ids, or pairs "first to last" when the pair word stands anywhere on the line; each pair is
// done before the next is read. Answers the number of walls deleted.
int32_t DeleteWalls(Command &command, Console &console, const DeleteWalks &walks) {
    int32_t deleted = 0;
    // The form is settled once for the whole line: one pair word anywhere makes every id part of a
    // pair.
    if (command.FindKeyword(String(PairWord)) < 0) {
        // Reads all ids before the first deletion; at least one is required.
        std::vector<int32_t> ids{command.Int()};
        while (command.HasMore())
            ids.push_back(command.Int());
        for (const int32_t id : ids)
            deleted += DeleteOneWall(console, id, walks) ? 1 : 0;
        return deleted;
    }
    do {
        const int32_t first = command.Int();
        // Steps over the word between the two ids. With "5 to 8" the walk below then tries walls
        // 5, 6, 7 and 8.
        command.Skip();
        const int32_t last = command.Int();
        // Equal ids pass, so "3 to 3" deletes one wall. Pairs earlier on the line are already
        // deleted when this throws.
        if (last < first)
            throw TVRExcept(ReversedPair);
        // 64 bits, so that a last id of the largest integer still ends the walk.
        for (int64_t id = first; id <= last; ++id)
            deleted += DeleteOneWall(console, static_cast<int32_t>(id), walks) ? 1 : 0;
    } while (command.HasMore());
    return deleted;
}

} // namespace

void DeleteCommand(Command &command, Console &console, const Range *range, const DeleteWalks &walks) {
    while (command.HasMore()) {
        switch (command.ChooseFromList(Groups)) {
        case Balls: {
            int32_t id = 0;
            const int code = command.GetInt(&id);
            if (code == ReadOk) {
                DeleteOneBall(console, id, walks);
                return;
            }
            // A mistyped id must not delete every ball before the word is reported.
            if (code != ReadMissing && !IsGroupWord(command)) {
                command.CheckParameters(ReadUnrecognized);
                return;
            }
            // Reached when the line ends after "balls" or another group word follows, so "balls
            // walls 3" deletes the balls in the range and then wall 3.
            Notice(console, BallsDeleted, walks.balls(range));
            TheHistoryHandler().DisableInvalid();
            break;
        }
        case Walls:
            // Remaps once after the whole list instead of once a wall, and not at all when no id
            // named a wall.
            if (DeleteWalls(command, console, walks) > 0)
                walks.remapCells();
            break;
        case Histories:
            TheHistoryHandler().Reset();
            console.WriteNoticeLine(HistoriesDeleted.Text());
            break;
        case Clumps: {
            const int32_t id = command.Int();
            if (walks.clump(id)) {
                TheHistoryHandler().DisableInvalid();
                Notice(console, ClumpDeleted, id);
            }
            break;
        }
        default:
            // The word is no group; another process reports it.
            return;
        }
    }
}

namespace {

// The ball a user names by its id: the primary ball, not one of its periodic images.
Ball *BallNamed(int32_t id) {
    // A walk over the whole list, so the cost grows with the number of balls. Images are passed
    // over even when their id matches.
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
        if (ball->id == id && !ball->IsChainedImage())
            return ball;
    return nullptr;
}

bool DeleteBallNamed(int32_t id) {
    Ball *ball = BallNamed(id);
    if (ball == nullptr)
        return false;
    // The images and the brick model's record are dealt with while the ball still exists. Remove
    // must precede delete, or the list would keep a dangling pointer.
    ball->DeleteImages();
    ForgetBrickBall(*ball);
    ball->Remove();
    delete ball;
    return true;
}

} // namespace

const DeleteWalks &SpaceDeleteWalks() {
    // The entries are matched by place. The ball, wall and clump walks share one signature, so
    // swapping two of them would still compile and delete the wrong kind of body.
    static constexpr DeleteWalks walks{&DeleteBallNamed, &DeleteBalls, &DeleteWallOf<Dim3>,
                                       [] { CellSpace::Instance().RemapAll(); }, &DeleteClump};
    return walks;
}
