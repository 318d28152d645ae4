/*
 * Reads a line wall's nodes and motion from command text. Each parser matches one keyword at the
 * command's position, leaves the outcome in result and returns at once on anything but ReadOk.
 * Nodes enter the wall as they are read, so those before a failure are already in its list.
 */
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/walls/WallTypeSupport.h"
#include "model2d/walls/LineWall.h"
#include "model2d/walls/WallList.h"

// The line wall's words of the WALL command.

namespace model2d {

namespace {

const ModelCommandKeyword KwNodes("nodes");
const ModelCommandKeyword KwClose("close");
const ModelCommandKeyword KwPosition("position");
const ModelCommandKeyword KwVelocity("velocity");

const ModelErrorMessage ClosedList("Closed list ... cannot add node(s)");

enum TypeWord { NodesWord = 1, CloseWord };
enum ExtraWord { PositionWord = 1, VelocityWord };

// Tries the word on a copy of the position and moves the command only on a match, so any other
// word stays unread for the next parse.
bool NextIsClose(Command &command) {
    static const Message *const words[] = {&KwClose, nullptr};
    int position = command.Position();
    int which = 0;
    if (command.MatchKeywordList(words, &which, &position) != ReadOk)
        return false;
    command.SetPosition(position);
    return true;
}

} // namespace

void LineWall::ParseTypeKeywords(Command &command, int &result) {
    static const Message *const words[] = {&KwNodes, &KwClose, nullptr};
    int which = 0;
    result = command.MatchKeywordList(words, &which);
    if (result != ReadOk)
        return;
    if (which == NodesWord) {
        if (Closed())
            throw TVRExcept(ClosedList.Text());
        // The first node is the keyword's value; the nodes end at the first word that is no number.
        double x = 0.0;
        // The loop header reads x and the body reads y: "nodes 0 0 1 0 close" adds (0, 0) and (1,
        // 0), then "close" fails as a number and ends the loop.
        for (bool more = ReadLooseReal(command, x); more; more = command.GetReal(&x) == ReadOk) {
            AddNode(Vector2D(x, command.Real()));
            NotifyWallsChanged();
        }
        if (!NextIsClose(command))
            return;
    }
    // Reached by "close" alone and by a node list ending in it; without it the list stays open to
    // later nodes.
    String message;
    if (!Close(message))
        throw TVRExcept(message);
}

void LineWall::ParseExtraKeywords(Command &command, int &result) {
    static const Message *const words[] = {&KwPosition, &KwVelocity, nullptr};
    int which = 0;
    result = command.MatchKeywordList(words, &which);
    if (result != ReadOk)
        return;
    if (which == PositionWord) {
        ReadLooseVector(command, origin);
        NotifyWallsChanged();
    } else {
        ReadLooseVector(command, velocity);
        NotifyWallVelocities();
    }
}

} // namespace model2d
