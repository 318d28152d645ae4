#include "model/walls/WallCommand.h"

#include "durv/ranges/Range.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"

#include <string>

namespace {

const ModelCommandKeyword KwType("type");
const ModelCommandKeyword KwId("id");
const ModelCommandKeyword KwX("x");
const ModelCommandKeyword KwY("y");
const ModelCommandKeyword KwXVelocity("xvelocity");
const ModelCommandKeyword KwYVelocity("yvelocity");
const ModelCommandKeyword KwKn("kn");
const ModelCommandKeyword KwKs("ks");
const ModelCommandKeyword KwFriction("friction");
const ModelCommandKeyword KwMaxfric("maxfric");
const ModelCommandKeyword KwTemperature("temperature");
const ModelCommandKeyword KwZ("z");
const ModelCommandKeyword KwZVelocity("zvelocity");
const ModelCommandKeyword KwXSpin("xspin");
const ModelCommandKeyword KwYSpin("yspin");
const ModelCommandKeyword KwZSpin("zspin");
const ModelCommandKeyword KwColor("color");
const ModelCommandKeyword KwProperty("property");
const ModelCommandKeyword KwRange("range");

const ModelErrorMessage PropertyNotFirst("PROPERTY keyword should be just after WALL");
const ModelErrorMessage ZeroId("ID number of zero not allowed");
const ModelErrorMessage NoSuchWall("Can not find ID %1 Wall");

constexpr const char *DefaultType = "flat";

// The fields both commands set, one keyword each.
enum Field {
    TypeField,
    IdField,
    XField,
    YField,
    ZField,
    XVelocity,
    YVelocity,
    ZVelocity,
    KnField,
    KsField,
    FrictionField,
    MaxfricField,
    ColorField,
    TemperatureField,
    XSpin,
    YSpin,
    ZSpin
};

const Message *const WallKeywords[] = {
    &KwType,    &KwId,          &KwX, &KwY,         &KwXVelocity, &KwYVelocity, &KwKn,    &KwKs,  &KwFriction,
    &KwMaxfric, &KwTemperature, &KwZ, &KwZVelocity, &KwXSpin,     &KwYSpin,     &KwZSpin, nullptr};
const Field WallFields[] = {TypeField, IdField, XField,        YField,       XVelocity,        YVelocity,
                            KnField,   KsField, FrictionField, MaxfricField, TemperatureField, ZField,
                            ZVelocity, XSpin,   YSpin,         ZSpin};

const Message *const PropertyKeywords[] = {
    &KwId,    &KwX,           &KwY, &KwXVelocity, &KwYVelocity, &KwKn,    &KwKs,    &KwFriction, &KwMaxfric,
    &KwColor, &KwTemperature, &KwZ, &KwZVelocity, &KwXSpin,     &KwYSpin, &KwZSpin, nullptr};
const Field PropertyFields[] = {IdField,   XField,        YField,       XVelocity,  YVelocity,        KnField,
                                KsField,   FrictionField, MaxfricField, ColorField, TemperatureField, ZField,
                                ZVelocity, XSpin,         YSpin,        ZSpin};

double *RealField(Wall &wall, Field field) {
    switch (field) {
    case XField:
        return &wall.rotationCentre.x;
    case YField:
        return &wall.rotationCentre.y;
    case ZField:
        return &wall.rotationCentre.z;
    case XVelocity:
        return &wall.velocity.x;
    case YVelocity:
        return &wall.velocity.y;
    case ZVelocity:
        return &wall.velocity.z;
    case KnField:
        return &wall.kn;
    case KsField:
        return &wall.ks;
    case FrictionField:
        return &wall.friction;
    case TemperatureField:
        return &wall.temperature;
    case XSpin:
        return &wall.spin.x;
    case YSpin:
        return &wall.spin.y;
    case ZSpin:
        return &wall.spin.z;
    default:
        return nullptr;
    }
}

// The flags and notifiers that go with setting a field.
void AfterSetting(Wall &wall, Field field, bool notify) {
    switch (field) {
    case XField:
    case YField:
    case ZField:
        wall.centreGiven = 1;
        if (notify)
            NotifyWallsChanged();
        break;
    case XVelocity:
    case YVelocity:
    case ZVelocity:
        if (notify)
            NotifyWallVelocities();
        break;
    case TemperatureField:
        wall.temperatureGiven = 1;
        break;
    default:
        break;
    }
}

// The WALL command's value: read without looking at the result, so that a value that does not
// convert stays the current token and a missing one ends the command.
void ReadLooseValue(Command &command, Wall &wall, Field field) {
    if (field == MaxfricField) {
        bool on = false;
        if (command.GetBool(&on) == ReadOk)
            wall.maxFriction = on ? 1 : 0;
        return;
    }
    command.GetReal(RealField(wall, field));
    AfterSetting(wall, field, false);
}

// WALL PROPERTY's value, with the raising readers.
void ReadValue(Command &command, Wall &wall, Field field) {
    if (field == MaxfricField)
        wall.maxFriction = command.Bool() ? 1 : 0;
    else if (field == ColorField)
        wall.color = static_cast<uint8_t>(command.Int());
    else
        *RealField(wall, field) = command.Real();
    AfterSetting(wall, field, true);
}

// The id after the "id" token at the position; 0 is refused.
int32_t ReadId(Command &command, int at) {
    int position = at + 1;
    const int32_t id = command.Int(&position);
    if (id == 0)
        throw TVRExcept(ZeroId.Text());
    return id;
}

Wall *ChooseType(Command &command) {
    std::string names;
    Wall *fallback = nullptr;
    for (uint32_t i = 0; i < WallPrototypes::Count(); ++i) {
        Wall *prototype = WallPrototypes::At(i);
        names += (i == 0 ? "" : " ") + std::string(prototype->TypeName());
        if (fallback == nullptr && std::string(prototype->TypeName()) == DefaultType)
            fallback = prototype;
    }
    const int at = command.FindKeyword(String(KwType));
    if (at < 0)
        return fallback;
    int position = at + 1;
    return WallPrototypes::At(static_cast<uint32_t>(command.Choose(names.c_str(), &position) - 1));
}

bool HoldsHelpToken(const Command &command) { return command.FindKeyword(String("?")) >= 0; }

void ReadWallKeywords(Command &command, Wall &wall, bool isNew) {
    for (;;) {
        int which = 0;
        const int code = command.MatchKeywordList(WallKeywords, &which);
        if (code == ReadMissing)
            return;
        if (code == ReadOk) {
            const Field field = WallFields[which - 1];
            if (field == TypeField || field == IdField)
                command.Skip();
            else
                ReadLooseValue(command, wall, field);
            continue;
        }
        int typeResult = ReadUnrecognized;
        int extraResult = ReadUnrecognized;
        if (isNew || wall.kind == FlatWallKind)
            wall.ParseTypeKeywords(command, typeResult);
        wall.ParseExtraKeywords(command, extraResult);
        const int result = typeResult == ReadOk || extraResult == ReadOk ? ReadOk : extraResult;
        command.CheckParameters(result);
    }
}

} // namespace

void WallCommand(Command &command) {
    if (command.FindKeyword(String(KwProperty)) >= 0)
        throw TVRExcept(PropertyNotFirst.Text());
    Wall *prototype = ChooseType(command);
    WallList &list = WallList::Instance();
    uint32_t id = list.highestId + 1;
    Wall *wall = nullptr;
    if (const int at = command.FindKeyword(String(KwId)); at >= 0) {
        id = static_cast<uint32_t>(ReadId(command, at));
        wall = FindWall(static_cast<int32_t>(id));
    }
    const bool isNew = wall == nullptr;
    if (isNew)
        wall = prototype->Create(id);
    NotifyWallsChanged();
    if (list.highestId <= id)
        list.highestId = id;
    try {
        ReadWallKeywords(command, *wall, isNew);
    } catch (const TVRExcept &) {
        // A new wall that met an error is not kept, unless the line asked for help.
        if (isNew && !HoldsHelpToken(command)) {
            wall->Remove();
            delete wall;
        }
        throw;
    }
    NotifyWallsChanged();
    NotifyWallVelocities();
    NotifyWallProperties();
    String message;
    if (!wall->Validate(message)) {
        if (isNew)
            delete wall;
        throw TVRExcept(message);
    }
    CellSpace::Instance().OnObjectMoved(*wall);
}

void WallPropertyCommand(Command &command) {
    const int rangeAt = command.FindKeyword(String(KwRange));
    Range range;
    range.Parse(command);
    Wall *selected = nullptr;
    if (const int at = command.FindKeyword(String(KwId)); at >= 0 && (rangeAt < 0 || at < rangeAt)) {
        const int32_t id = ReadId(command, at);
        selected = FindWall(id);
        if (selected == nullptr)
            throw TVRExcept(FormatMessageArgs(NoSuchWall.Text(), IntToString(id).Text()));
    }
    WallList &list = WallList::Instance();
    for (;;) {
        int which = 0;
        const int code = command.MatchKeywordList(PropertyKeywords, &which);
        if (code == ReadMissing)
            break;
        command.CheckParameters(code);
        const Field field = PropertyFields[which - 1];
        if (field != IdField) {
            for (Wall *wall = list.First(); wall != nullptr; wall = WallList::Next(wall)) {
                if ((selected != nullptr && wall != selected) || !RangeAccepts(&range, *wall))
                    continue;
                ReadValue(command, *wall, field);
                command.Back();
            }
        }
        command.Skip();
    }
    NotifyWallProperties();
    for (Wall *wall = list.First(); wall != nullptr;) {
        Wall *next = WallList::Next(wall);
        String message;
        if (!wall->Validate(message))
            throw TVRExcept(message);
        CellSpace::Instance().OnObjectMoved(*wall);
        wall = next;
    }
}
