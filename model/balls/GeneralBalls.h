#pragma once

#include "kernel/core/List.h"
#include "kernel/core/Registry.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>

class Command;
class GeneralBall;
class Listener;

// The general balls, in creation order, with the largest id given so far. Its factory asks the
// registered prototype of the saved type id for a new object; a type id without one stops the read.
class GeneralBallList : public List {
public:
    static GeneralBallList &Instance();

    GeneralBallList() : List("General Ball List") {}
    ListNode *CreateNode(int32_t typeId) override;

    GeneralBall *First() const;
    static GeneralBall *Next(const GeneralBall *ball);
    // Empties the list; the largest id becomes 0.
    void Reset();

    uint32_t highestId = 0;
};

// One prototype of each general-ball type, in registration order: the order of the BALL command's
// type keywords.
class GeneralBallRegistry {
public:
    static uint32_t Count();
    static GeneralBall *At(uint32_t index);
    static void Add(GeneralBall &prototype);
    // The first prototype with the type id; null when none has it.
    static GeneralBall *ForTypeId(int32_t typeId);

private:
    static Registry &Entries();
};

// The BALL command after its "type" word: the type by name, then the object by "id" (anywhere on the
// line; a new one without it), then its keywords, the type's own ones through ParseKeyword.
void CmdBallCreate(Command &command);
// The box of the general balls that give one; (1e20, ...) and (-1e20, ...) when none does.
void GeneralBallsExtent(Vector3D &low, Vector3D &high);

// Fired when the BALL command makes or finds a general ball and after each change of its position.
void SubscribeGeneralBallsMoved(Listener &listener, int32_t datum);
// Fired after every keyword of the BALL command for a general ball.
void SubscribeGeneralBallsChanged(Listener &listener, int32_t datum);
