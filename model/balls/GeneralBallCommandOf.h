#pragma once

#include "kernel/commands/Command.h"
#include "kernel/commands/ObjectIds.h"
#include "kernel/core/Message.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"
#include "model/balls/GeneralBalls.h"

#include <cstdint>

// The BALL command after its "type" word, written once for both programs (model/balls/GeneralBalls.cpp
// holds its texts and notifiers).
namespace generalballs {

enum Keyword { Id = 1, X, Y, Position, Density, Z };

// The keywords after the type: "id", "x", "y", "position", "density", and "z" in space.
extern const Message *const SpaceKeywords[];
extern const Message *const PlaneKeywords[];
extern const Message &IdKeyword;
extern const ModelErrorMessage ZeroId;
extern const ModelErrorMessage OtherType;
// The type name of the base, which no type registers.
extern const ModelGeneralMessage BaseTypeName;
Notifier &Moved();
Notifier &Changed();

template <class D> typename D::GeneralBall *FindGeneralBall(int32_t id) {
    using List = typename D::GeneralBallList;
    for (auto *ball = List::Instance().First(); ball != nullptr; ball = List::Next(ball))
        if (ball->id == id)
            return ball;
    return nullptr;
}

// The registered type whose name the next word abbreviates, the first in registration order; null
// (after the parameter check) when there is none.
template <class D> typename D::GeneralBall *ChooseType(Command &command) {
    using Registry = typename D::GeneralBallRegistry;
    if (!command.HasMore()) {
        command.CheckParameters(ReadMissing);
        return nullptr;
    }
    const String &word = command.Token();
    for (uint32_t i = 0; i < Registry::Count(); ++i) {
        typename D::GeneralBall *prototype = Registry::At(i);
        if (String(prototype->TypeName()).CompareAbbrev(word) == 0) {
            command.Skip();
            return prototype;
        }
    }
    command.CheckParameters(ReadUnrecognized);
    return nullptr;
}

// The object the line names: by "id" anywhere on it, read before any other keyword.
template <class D>
typename D::GeneralBall &ChooseObject(Command &command, typename D::GeneralBall &prototype) {
    const int at = command.FindKeyword(String(IdKeyword));
    if (at < 0)
        return *prototype.Create(NextObjectId(D::GeneralBallList::Instance().highestId));
    int position = at + 1;
    const int32_t id = ReadObjectId(command, ZeroId, &position);
    if (typename D::GeneralBall *existing = FindGeneralBall<D>(id)) {
        if (existing->TypeId() != prototype.TypeId())
            throw TVRExcept(OtherType.Text());
        return *existing;
    }
    return *prototype.Create(id);
}

inline void ReadPosition(Command &command, Vector3D &position) {
    double p[3];
    command.Vec3(p);
    position = Vector3D(p[0], p[1], p[2]);
}

// The plane's "position" moves the ball as "x" and "y" do.
inline void ReadPosition(Command &command, Vector2D &position) {
    double p[2];
    command.Vec2(p);
    position = Vector2D(p[0], p[1]);
    Moved().Fire(0, nullptr);
}

template <class D> void ReadKeywords(Command &command, typename D::GeneralBall &ball) {
    const Message *const *keywords = D::Axes == 3 ? SpaceKeywords : PlaneKeywords;
    while (command.HasMore()) {
        int which = 0;
        int code = command.MatchKeywordList(keywords, &which);
        if (code == ReadUnrecognized)
            ball.ParseKeyword(command, code);
        if (code != ReadOk) {
            command.CheckParameters(code);
            return;
        }
        switch (which) {
        case Id:
            command.Skip();
            break;
        case X:
        case Y:
        case Z:
            ball.Position().Component(which == X ? 0 : which == Y ? 1 : 2) = command.Real();
            Moved().Fire(0, nullptr);
            break;
        case Position:
            ReadPosition(command, ball.Position());
            break;
        case Density:
            ball.density = command.Real();
            break;
        default:
            break;
        }
        Changed().Fire(0, nullptr);
    }
}

} // namespace generalballs

// The BALL command after its "type" word: the type by name, then the object by "id" (anywhere on the
// line; a new one without it), then its keywords, the type's own ones through ParseKeyword.
template <class D> void CmdBallCreateOf(Command &command) {
    using namespace generalballs;
    typename D::GeneralBall *prototype = ChooseType<D>(command);
    if (prototype == nullptr)
        return;
    typename D::GeneralBall &ball = ChooseObject<D>(command, *prototype);
    Moved().Fire(0, nullptr);
    auto &list = D::GeneralBallList::Instance();
    RaiseHighestId(list.highestId, ball.id);
    ReadKeywords<D>(command, ball);
    ball.AfterCommand();
}
