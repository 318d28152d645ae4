#include "model/balls/ContactSearchPlan.h"

#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/cycle/CycleThreads.h"
#include "model/cycle/ModelState.h"
#include "model/space/CellSpace.h"

#include <algorithm>

static_assert(alignof(Body) > 3, "a body's address leaves two bits for a meeting");

namespace {

// Searches a task reads ahead in one go.
constexpr std::size_t SearchChunk = 32;

bool IsBall(const Body *body) { return body != nullptr && body->Kind() == BallKind; }

bool Contains(const std::vector<const Body *> &bodies, const Body *body) {
    return std::find(bodies.begin(), bodies.end(), body) != bodies.end();
}

} // namespace

// What one task reads: the balls' positions before and after the step, the cells as the step found them.
class ContactSearchPlan::Reader {
public:
    Reader(const ContactSearchPlan &plan, const std::vector<ListNode *> &balls, const HeldPositions &held,
           std::size_t firstHeld)
        : plan_(plan), balls_(balls), held_(held), firstHeld_(firstHeld), space_(CellSpace::Instance()),
          grid_(space_.Grid()), tolerance_(ModelState::Instance().tolerance) {}

    // The search of the ball of that turn, its meetings appended; false when it must run at its turn.
    bool Read(int32_t turn, std::vector<Met> &meetings) {
        const std::size_t place = plan_.places_[turn];
        Ball &ball = *static_cast<Ball *>(balls_[place]);
        if (ball.Kind() != BallKind || ball.clump != nullptr)
            return false;
        turn_ = turn;
        place_ = place;
        ball_ = &ball;
        position_ = NewPosition(place);
        partners_.clear();
        for (const Contact *contact = ball.contacts; contact != nullptr; contact = contact->NextAt(&ball))
            if (IsBall(contact->OtherEnd(&ball)))
                partners_.push_back(contact->OtherEnd(&ball));
        inRange_.clear();
        return ForEachCellAround(grid_, position_, ball.SearchReach(tolerance_),
                                 [&](int32_t cell) { return ReadCell(cell, meetings); });
    }

private:
    const Vector3D &NewPosition(std::size_t place) const {
        return place < firstHeld_ ? static_cast<Ball *>(balls_[place])->Position() : held_.At(place);
    }

    const Vector3D &OldPosition(std::size_t place) const {
        return place < firstHeld_ ? held_.At(place) : static_cast<Ball *>(balls_[place])->Position();
    }

    // The ball's place in the sequence; false for a ball the sequence does not hold.
    bool PlaceOf(const Ball &ball, std::size_t &place) const {
        const int32_t slot = ball.SequenceSlot();
        if (slot < 0 || static_cast<std::size_t>(slot) >= balls_.size() || balls_[slot] != &ball)
            return false;
        place = static_cast<std::size_t>(slot);
        return true;
    }

    // Whether the ball was re-mapped before this search.
    bool MovedBefore(std::size_t place) const {
        const int32_t turn = plan_.turn_[place];
        return turn >= 0 && turn < turn_;
    }

    // The cell's list at this search's turn: the balls re-mapped into it since the step began, the
    // latest first; then the bodies it listed then, less the balls re-mapped since, which left it.
    bool ReadCell(int32_t cell, std::vector<Met> &meetings) {
        for (int32_t at = plan_.start_[cell + 1]; at-- > plan_.start_[cell];) {
            const int32_t turn = plan_.listed_[at];
            if (turn < turn_)
                Meet(*static_cast<Ball *>(balls_[plan_.places_[turn]]), plan_.places_[turn], meetings);
        }
        for (const CellEntry *entry = space_.List(cell); entry != nullptr; entry = entry->next) {
            Body *body = entry->body;
            if (body == ball_)
                continue;
            if (!IsBall(body)) {
                meetings.push_back(Met{body, Meeting::Ask});
                continue;
            }
            const Ball &ball = static_cast<const Ball &>(*body);
            std::size_t place = 0;
            if (!PlaceOf(ball, place))
                return false;
            if (!MovedBefore(place)) {
                Meet(ball, place, meetings);
                continue;
            }
            // The ball left the cells it was listed in, which must hold this one.
            if (!ListedInBox(ball, cell))
                return false;
        }
        return true;
    }

    bool ListedInBox(const Ball &ball, int32_t cell) const {
        if (ball.firstCell < 0)
            return false;
        int32_t at[3];
        int32_t first[3];
        int32_t last[3];
        CellAxes(grid_, cell, at);
        CellAxes(grid_, ball.firstCell, first);
        CellAxes(grid_, ball.lastCell, last);
        for (int a = 0; a < 3; ++a)
            if (at[a] < first[a] || at[a] > last[a])
                return false;
        return true;
    }

    // A ball met in range gets or keeps a contact; met again, it changes nothing. Out of range it may
    // lose a contact it had when the step began, or one that its own search made earlier in the step.
    void Meet(const Ball &other, std::size_t place, std::vector<Met> &meetings) {
        const Vector3D &at = place < place_ ? NewPosition(place) : OldPosition(place);
        if (BallsInRange(at, other.Radius(), position_, ball_->Radius(), tolerance_)) {
            if (Contains(inRange_, &other))
                return;
            inRange_.push_back(&other);
            meetings.push_back(Met{const_cast<Ball *>(&other), Meeting::InRange});
            return;
        }
        if (Contains(partners_, &other) || MadeBefore(other, place))
            meetings.push_back(Met{const_cast<Ball *>(&other), Meeting::OutOfRange});
    }

    // Whether the other ball's search, earlier in the step, may have made a contact with this ball,
    // which then showed its old position.
    bool MadeBefore(const Ball &other, std::size_t place) const {
        return MovedBefore(place) && BallsInRange(OldPosition(place_), ball_->Radius(), NewPosition(place),
                                                  other.Radius(), tolerance_);
    }

    const ContactSearchPlan &plan_;
    const std::vector<ListNode *> &balls_;
    const HeldPositions held_;
    const std::size_t firstHeld_;
    const CellSpace &space_;
    const CellGrid &grid_;
    const double tolerance_;
    int32_t turn_ = 0;
    std::size_t place_ = 0;
    const Ball *ball_ = nullptr;
    Vector3D position_;
    // The balls the searching ball had contacts with when the step began; those met in range so far.
    std::vector<const Body *> partners_;
    std::vector<const Body *> inRange_;
};

void ContactSearchPlan::NumberTurns(const std::vector<uint32_t> &remapped, std::size_t balls) {
    if (turn_.size() != balls)
        turn_.assign(balls, -1);
    else
        for (const uint32_t place : places_)
            turn_[place] = -1;
    places_ = remapped;
    for (std::size_t turn = 0; turn < places_.size(); ++turn)
        turn_[places_[turn]] = static_cast<int32_t>(turn);
}

// The turns of the balls each cell will list, counted and then placed in turn order.
void ContactSearchPlan::ListNewCells() {
    const CellGrid &grid = CellSpace::Instance().Grid();
    start_.assign(static_cast<std::size_t>(grid.nx) * grid.ny * grid.nz + 1, 0);
    const auto forEachCell = [&grid](const CellBox &box, auto &&action) {
        for (int32_t i = box.low[0]; i <= box.high[0]; ++i)
            for (int32_t j = box.low[1]; j <= box.high[1]; ++j)
                for (int32_t k = box.low[2]; k <= box.high[2]; ++k)
                    action(i + grid.nx * (j + grid.ny * k));
    };
    for (const CellBox &box : boxes_)
        forEachCell(box, [this](int32_t cell) { ++start_[cell + 1]; });
    for (std::size_t cell = 1; cell < start_.size(); ++cell)
        start_[cell] += start_[cell - 1];
    listed_.resize(static_cast<std::size_t>(start_.back()));
    next_.assign(start_.begin(), start_.end() - 1);
    for (std::size_t turn = 0; turn < boxes_.size(); ++turn)
        forEachCell(boxes_[turn],
                    [this, turn](int32_t cell) { listed_[next_[cell]++] = static_cast<int32_t>(turn); });
}

void ContactSearchPlan::Prepare(const std::vector<ListNode *> &balls, const HeldPositions &held,
                                std::size_t firstHeld, const std::vector<uint32_t> &remapped) {
    NumberTurns(remapped, balls.size());
    const CellSpace &space = CellSpace::Instance();
    const ModelState &state = ModelState::Instance();
    relists_ = space.RelistCount();
    const std::size_t turns = places_.size();
    searches_.assign(turns, Search{0, 0, false});
    const CellGrid &grid = space.Grid();
    if (grid.cellCount <= 0 || space.ListCount() == 0 || state.brickOn != 0)
        return;
    boxes_.resize(turns);
#pragma omp taskloop num_tasks(TaskloopTasks(turns, 4 * SearchChunk)) default(shared)
    for (std::size_t turn = 0; turn < turns; ++turn) {
        const std::size_t place = places_[turn];
        const Ball &ball = *static_cast<const Ball *>(balls[place]);
        const Vector3D &at = place < firstHeld ? ball.Position() : held.At(place);
        CellsAround(grid, at, ball.Radius(), boxes_[turn].low, boxes_[turn].high);
    }
    ListNewCells();
    const std::size_t chunks = (turns + SearchChunk - 1) / SearchChunk;
    if (meetings_.size() < chunks)
        meetings_.resize(chunks);
#pragma omp taskloop num_tasks(TaskloopTasks(chunks, 1)) default(shared)
    for (std::size_t c = 0; c < chunks; ++c) {
        Reader reader(*this, balls, held, firstHeld);
        std::vector<Met> &meetings = meetings_[c];
        meetings.clear();
        const std::size_t end = std::min(turns, (c + 1) * SearchChunk);
        for (std::size_t turn = c * SearchChunk; turn < end; ++turn) {
            Search &search = searches_[turn];
            search.begin = static_cast<uint32_t>(meetings.size());
            search.planned = reader.Read(static_cast<int32_t>(turn), meetings);
            if (!search.planned)
                meetings.erase(meetings.begin() + search.begin, meetings.end());
            search.end = static_cast<uint32_t>(meetings.size());
        }
    }
}

void ContactSearchPlan::Remap(Ball &ball, std::size_t place) {
    CellSpace &space = CellSpace::Instance();
    space.Relist(ball);
    const int32_t turn = place < turn_.size() ? turn_[place] : -1;
    if (turn < 0 || space.RelistCount() != relists_ || !searches_[turn].planned) {
        ball.DetectContacts();
        return;
    }
    ball.DropStaleContact();
    const Search &search = searches_[turn];
    const std::vector<Met> &meetings = meetings_[static_cast<std::size_t>(turn) / SearchChunk];
    for (uint32_t at = search.begin; at < search.end; ++at) {
        const Met &met = meetings[at];
        if (met.Kind() == Meeting::Ask) {
            met.MetBody()->CreateContact(ball);
            continue;
        }
        Ball &other = *static_cast<Ball *>(met.MetBody());
        if (other.KeepOrDropContact(ball, met.Kind() == Meeting::InRange))
            other.MakeContact(ball);
    }
    ball.AskUnlistedWalls();
}
