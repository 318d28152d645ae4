#pragma once

#include "kernel/maths/Vector3D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Ball;
class Body;
class ListNode;

// The contact searches of the balls that a threaded step of the law of motion re-maps, read ahead by
// the team of worker threads. On one thread the balls are re-mapped one by one in list order, each
// looking for contacts among the bodies listed in the cells around it at that moment: the balls
// before it at their new positions, those after it at their old ones, the cells as the re-mappings
// before it left them. All of that is known once the balls have moved, so the team walks every
// search ahead: which bodies it meets in which order and whether each ball met is in range. The
// re-mapping then settles the contacts on one thread, in the same order, finding the contacts the
// balls have at that moment; what it makes, drops and announces is what the search itself would. A ball whose
// search cannot be read ahead (after a grid rebuild, in a clump) searches itself.
// Positions a threaded step keeps aside, by store slot: a ball's is found from its place in the ball
// sequence through the slots by place.
struct HeldPositions {
    const Vector3D *bySlot;
    const uint32_t *slotOfPlace;

    const Vector3D &At(std::size_t place) const { return bySlot[slotOfPlace[place]]; }
};

class ContactSearchPlan {
public:
    // Reads ahead the searches of the balls at the places `remapped` (ascending) of the ball sequence.
    // A ball's new position is its position below place `firstHeld` and held.At(place) from it on;
    // its old one the other.
    void Prepare(const std::vector<ListNode *> &balls, const HeldPositions &held,
                 std::size_t firstHeld, const std::vector<uint32_t> &remapped);
    // Re-maps the ball at that place of the sequence at its turn, the balls up to it showing their new
    // positions, and settles its contacts as its search would.
    void Remap(Ball &ball, std::size_t place);

private:
    enum class Meeting : uint8_t { Ask, InRange, OutOfRange };

    // A body a search meets, in its order: a body that is no ball is asked when the search comes to
    // it; a ball met in range may get a new contact; a ball met out of range may lose its contact. The
    // meeting is kept in the low bits of the body's address, which its alignment leaves clear: a step
    // that re-maps every ball keeps several meetings for each.
    class Met {
    public:
        Met(Body *body, Meeting meeting)
            : bits_(reinterpret_cast<uintptr_t>(body) | static_cast<uintptr_t>(meeting)) {}
        Body *MetBody() const { return reinterpret_cast<Body *>(bits_ & ~MeetingBits); }
        Meeting Kind() const { return static_cast<Meeting>(bits_ & MeetingBits); }

    private:
        static constexpr uintptr_t MeetingBits = 3;
        uintptr_t bits_;
    };

    // A search's meetings [begin, end) in its chunk's list; planned is false for a search that runs
    // at its turn.
    struct Search {
        uint32_t begin;
        uint32_t end;
        bool planned;
    };

    struct CellBox {
        int32_t low[3];
        int32_t high[3];
    };

    class Reader;

    void NumberTurns(const std::vector<uint32_t> &remapped, std::size_t balls);
    void ListNewCells();

    // By place in the sequence: the ball's turn among those re-mapped, -1 for the others.
    std::vector<int32_t> turn_;
    // By turn: the place, the cells the ball will be listed in, its search.
    std::vector<uint32_t> places_;
    std::vector<CellBox> boxes_;
    std::vector<Search> searches_;
    // By chunk of turns: the meetings of its searches.
    std::vector<std::vector<Met>> meetings_;
    // By cell: the turns of the balls that will be listed in it (ascending), from listed_[start_[cell]]
    // to listed_[start_[cell + 1]].
    std::vector<int32_t> start_;
    std::vector<int32_t> listed_;
    // By cell: where its next turn goes while listed_ is filled.
    std::vector<int32_t> next_;
    uint32_t relists_ = 0;
};
