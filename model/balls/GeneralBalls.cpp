#include "model/balls/GeneralBalls.h"

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallRecord.h"
#include "model/cycle/ModelState.h"

namespace {

const ModelCommandKeyword KwId("id");
const ModelCommandKeyword KwX("x");
const ModelCommandKeyword KwY("y");
const ModelCommandKeyword KwPosition("position");
const ModelCommandKeyword KwDensity("density");
const ModelCommandKeyword KwZ("z");

const ModelErrorMessage ZeroId("ID number of zero not allowed");
const ModelErrorMessage OtherType("This ID number are used by other General Walls");
const ModelGeneralMessage BaseTypeName("GeneralBall");

enum Keyword { Id = 1, X, Y, Position, Density, Z };

Notifier &Moved() {
    static Notifier notifier;
    return notifier;
}

Notifier &Changed() {
    static Notifier notifier;
    return notifier;
}

GeneralBall *FindGeneralBall(int32_t id) {
    GeneralBallList &list = GeneralBallList::Instance();
    for (GeneralBall *ball = list.First(); ball != nullptr; ball = GeneralBallList::Next(ball))
        if (ball->id == id)
            return ball;
    return nullptr;
}

// The registered type whose name the next word abbreviates, the first in registration order; null
// (after the parameter check) when there is none.
GeneralBall *ChooseType(Command &command) {
    if (!command.HasMore()) {
        command.CheckParameters(ReadMissing);
        return nullptr;
    }
    const String &word = command.Token();
    for (uint32_t i = 0; i < GeneralBallRegistry::Count(); ++i) {
        GeneralBall *prototype = GeneralBallRegistry::At(i);
        if (String(prototype->TypeName()).CompareAbbrev(word) == 0) {
            command.Skip();
            return prototype;
        }
    }
    command.CheckParameters(ReadUnrecognized);
    return nullptr;
}

// The object the line names: by "id" anywhere on it, read before any other keyword.
GeneralBall &ChooseObject(Command &command, GeneralBall &prototype) {
    GeneralBallList &list = GeneralBallList::Instance();
    const int at = command.FindKeyword(String(KwId));
    if (at < 0)
        return *prototype.Create(static_cast<int32_t>(list.highestId + 1));
    const int resume = command.Position();
    command.SetPosition(at + 1);
    const int32_t id = command.Int();
    command.SetPosition(resume);
    if (id == 0)
        throw TVRExcept(ZeroId.Text());
    if (GeneralBall *existing = FindGeneralBall(id)) {
        if (existing->TypeId() != prototype.TypeId())
            throw TVRExcept(OtherType.Text());
        return *existing;
    }
    return *prototype.Create(id);
}

void ReadKeywords(Command &command, GeneralBall &ball) {
    static const Message *const keywords[] = {&KwId, &KwX, &KwY, &KwPosition, &KwDensity, &KwZ, nullptr};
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
            ball.position.Component(which == X ? 0 : which == Y ? 1 : 2) = command.Real();
            Moved().Fire(0, nullptr);
            break;
        case Position: {
            double p[3];
            command.Vec3(p);
            ball.position = Vector3D(p[0], p[1], p[2]);
            break;
        }
        case Density:
            ball.density = command.Real();
            break;
        default:
            break;
        }
        Changed().Fire(0, nullptr);
    }
}

} // namespace

GeneralBall::GeneralBall(int32_t ballId, bool registered) {
    GeneralBallRecordOf<Dim3>::Start(*this, ballId, registered);
}

GeneralBall *GeneralBall::Create(int32_t) { return nullptr; }

void GeneralBall::ParseKeyword(Command &, int &) {}

const char *GeneralBall::TypeName() const { return BaseTypeName.Text(); }

bool GeneralBall::Extent(Vector3D &, Vector3D &) const { return false; }

void GeneralBall::AfterCommand() {}

template class GeneralBallListOf<Dim3>;
template class GeneralBallRegistryOf<Dim3>;

void CmdBallCreate(Command &command) {
    GeneralBall *prototype = ChooseType(command);
    if (prototype == nullptr)
        return;
    GeneralBall &ball = ChooseObject(command, *prototype);
    Moved().Fire(0, nullptr);
    GeneralBallList &list = GeneralBallList::Instance();
    if (static_cast<uint32_t>(ball.id) >= list.highestId)
        list.highestId = static_cast<uint32_t>(ball.id);
    ReadKeywords(command, ball);
    ball.AfterCommand();
}

void SubscribeGeneralBallsMoved(Listener &listener, int32_t datum) { Moved().Subscribe(listener, datum); }

void SubscribeGeneralBallsChanged(Listener &listener, int32_t datum) { Changed().Subscribe(listener, datum); }
