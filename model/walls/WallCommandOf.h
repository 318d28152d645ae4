#pragma once

#include "durv/ranges/Range.h"
#include "durv/runtime/DurvValue.h"
#include "kernel/commands/Command.h"
#include "kernel/commands/ObjectIds.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/StreamFormat.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/bodies/BodyListing.h"
#include "model/bodies/ModelKind.h"
#include "model/space/CellSpace.h"
#include "model/walls/WallList.h"
#include "model/walls/WallTypeSupport.h"

#include <cstdint>
#include <iomanip>
#include <string>

// WALL, WALL PROPERTY and the frame of PRINT walls, written once for both programs. A dimension gives
// its keyword tables (WallWords) and, beside its wall, where the template finds them: WallCentre (the
// wall's "x", "y" point), WriteWallColumns (what a PRINT walls row shows after the id and type) and
// the dimension's wall list and prototypes.

// What a keyword of the wall commands sets; Centre, Velocity and Spin name a component by axis.
struct WallField {
    enum Kind { Type, Id, Centre, Velocity, Kn, Ks, Friction, Maxfric, Color, Temperature, Spin };
    Kind kind;
    int axis = 0;
};

// The keyword tables of a dimension: null-terminated keywords with the field of each, in table order.
struct WallWords {
    const char *defaultType;
    const Message *const *wallKeywords;
    const WallField *wallFields;
    const Message *const *propertyKeywords;
    const WallField *propertyFields;
};

// The listings of PRINT walls, in the order of the keyword table.
enum WallListing {
    WallPropertyListing = 1,
    WallPositionListing,
    WallVelocityListing,
    WallSpinListing,
    WallForceListing,
    WallMomentListing,
    WallExtraListing
};

// The titles and headers of a dimension's PRINT walls, one per listing.
struct WallListingTexts {
    const Message *const *titles;
    const Message *const *headers;
};

namespace wallcommand {

// Raises "PROPERTY keyword should be just after WALL" when any word of the line abbreviates "property".
void RefusePropertyWord(const Command &command);
// The position of the word that abbreviates "type" or "id", or -1.
int TypeWordAt(const Command &command);
int IdWordAt(const Command &command);
// The id after the "id" word at the position; one not above 0 raises "ID number of zero not allowed".
int32_t ReadId(Command &command, int at);
// The id WALL PROPERTY selects ("id" before "range", or without one); 0 when none is given.
int32_t SelectedId(Command &command);
[[noreturn]] void RaiseNoSuchWall(int32_t id);
bool HoldsHelpToken(const Command &command);
// The keywords of PRINT walls.
const Message *const *ListingKeywords();
// The text of a maxfric flag in the property listing.
const char *OnOff(uint8_t on);

inline double &Component(double &rotation, int) { return rotation; }
template <class V> double &Component(V &vector, int axis) { return vector.Component(axis); }

template <class W> double *RealField(W &wall, const WallField &field) {
    switch (field.kind) {
    case WallField::Centre:
        return &WallCentre(wall).Component(field.axis);
    case WallField::Velocity:
        return &wall.Velocity().Component(field.axis);
    case WallField::Spin:
        return &Component(wall.Spin(), field.axis);
    case WallField::Kn:
        return &wall.kn;
    case WallField::Ks:
        return &wall.ks;
    case WallField::Friction:
        return &wall.friction;
    case WallField::Temperature:
        return &wall.temperature;
    default:
        return nullptr;
    }
}

// The flags and notifiers that go with setting a field.
template <class W> void AfterSetting(W &wall, WallField::Kind field, bool notify) {
    if (field == WallField::Centre) {
        wall.centreGiven = 1;
        if (notify)
            NotifyWallsChanged();
    } else if (field == WallField::Velocity) {
        if (notify)
            NotifyWallVelocities();
    } else if (field == WallField::Temperature) {
        wall.temperatureGiven = 1;
    }
}

// The WALL command's value, read loosely (ReadLooseReal): a value that does not convert stays the
// current token, a missing one is a parameter error.
template <class W> void ReadLooseValue(Command &command, W &wall, const WallField &field) {
    if (field.kind == WallField::Maxfric) {
        ReadLooseFlag(command, wall.maxFriction);
        return;
    }
    ReadLooseReal(command, *RealField(wall, field));
    AfterSetting(wall, field.kind, false);
}

// WALL PROPERTY's value, with the raising readers.
template <class W> void ReadValue(Command &command, W &wall, const WallField &field) {
    if (field.kind == WallField::Maxfric)
        wall.maxFriction = command.Bool() ? 1 : 0;
    else if (field.kind == WallField::Color)
        wall.color = static_cast<uint8_t>(command.Int());
    else
        *RealField(wall, field) = command.Real();
    AfterSetting(wall, field.kind, true);
}

template <class D> typename D::Wall *ChooseType(Command &command, const char *defaultType) {
    using Prototypes = typename D::WallPrototypes;
    std::string names;
    typename D::Wall *fallback = nullptr;
    for (uint32_t i = 0; i < Prototypes::Count(); ++i) {
        typename D::Wall *prototype = Prototypes::At(i);
        names += (i == 0 ? "" : " ") + std::string(prototype->TypeName());
        if (fallback == nullptr && std::string(prototype->TypeName()) == defaultType)
            fallback = prototype;
    }
    const int at = TypeWordAt(command);
    if (at < 0)
        return fallback;
    int position = at + 1;
    return Prototypes::At(static_cast<uint32_t>(command.Choose(names.c_str(), &position) - 1));
}

template <class W> void ReadWallKeywords(Command &command, W &wall, bool isNew, const WallWords &words) {
    for (;;) {
        int which = 0;
        const int code = command.MatchKeywordList(words.wallKeywords, &which);
        if (code == ReadMissing)
            return;
        if (code == ReadOk) {
            const WallField &field = words.wallFields[which - 1];
            if (field.kind == WallField::Type || field.kind == WallField::Id)
                command.Skip();
            else
                ReadLooseValue(command, wall, field);
            continue;
        }
        int typeResult = ReadUnrecognized;
        int extraResult = ReadUnrecognized;
        if (isNew || wall.KindField() == FlatWallKind)
            wall.ParseTypeKeywords(command, typeResult);
        wall.ParseExtraKeywords(command, extraResult);
        const int result = typeResult == ReadOk || extraResult == ReadOk ? ReadOk : extraResult;
        command.CheckParameters(result);
    }
}

template <class W> bool InRange(const Range &range, W &wall) {
    Vector3D position;
    wall.Position(position);
    return range.Contains(position, &wall);
}

// Every selected wall reads the value from the same token; after the last the position is after the
// value (one token when no wall is selected).
template <class D, class Select>
void SetTableField(Command &command, const WallField &field, Select selected) {
    const int valueAt = command.Position();
    int after = -1;
    for (typename D::Wall *wall = D::WallList::Instance().First(); wall != nullptr;
         wall = D::WallList::Next(wall)) {
        if (!selected(*wall))
            continue;
        command.SetPosition(valueAt);
        ReadValue(command, *wall, field);
        after = command.Position();
    }
    if (after < 0)
        command.Skip();
    else
        command.SetPosition(after);
}

// A word of neither table, offered to every selected wall from the word itself; the words a wall
// accepts may take any number of values. It is a parameter error when no selected wall accepts it.
template <class D, class Select> void SetTypeField(Command &command, int code, Select selected) {
    const int wordAt = command.Position();
    int after = -1;
    for (typename D::Wall *wall = D::WallList::Instance().First(); wall != nullptr;
         wall = D::WallList::Next(wall)) {
        if (!selected(*wall))
            continue;
        command.SetPosition(wordAt);
        int result = ReadUnrecognized;
        wall->ParseExtraKeywords(command, result);
        if (result == ReadOk && command.Position() > after)
            after = command.Position();
        else if (result != ReadOk)
            code = result;
    }
    if (after < 0) {
        command.SetPosition(wordAt);
        command.CheckParameters(code);
    }
    command.SetPosition(after);
}

} // namespace wallcommand

// WALL (positioned after "wall"): creates a wall of a type or changes one.
template <class D> void WallCommandOf(Command &command, const WallWords &words) {
    using namespace wallcommand;
    using WallType = typename D::Wall;
    RefusePropertyWord(command);
    WallType *prototype = ChooseType<D>(command, words.defaultType);
    auto &list = D::WallList::Instance();
    const int at = IdWordAt(command);
    const int32_t id = at >= 0 ? ReadId(command, at) : NextObjectId(list.highestId);
    WallType *wall = at >= 0 ? FindWallOf<D>(id) : nullptr;
    const bool isNew = wall == nullptr;
    if (isNew)
        wall = prototype->Create(static_cast<uint32_t>(id));
    NotifyWallsChanged();
    // The highest id grows only with a wall that stays: a refused line leaves it as it was.
    try {
        ReadWallKeywords(command, *wall, isNew, words);
    } catch (const TVRExcept &) {
        // A new wall that met an error is not kept, unless the line asked for help.
        if (isNew && !HoldsHelpToken(command)) {
            wall->Remove();
            delete wall;
        } else {
            RaiseHighestId(list.highestId, id);
        }
        throw;
    }
    NotifyWallsChanged();
    NotifyWallVelocities();
    NotifyWallProperties();
    String message;
    if (!wall->Validate(message)) {
        // The type has taken the wall out of the model already.
        if (isNew)
            delete wall;
        throw TVRExcept(message);
    }
    RaiseHighestId(list.highestId, id);
    CellSpaceOf<D>::Instance().OnObjectMoved(*wall);
}

// WALL PROPERTY (positioned after "property"): sets properties of the walls selected by id and range.
template <class D> void WallPropertyCommandOf(Command &command, const WallWords &words) {
    using namespace wallcommand;
    using WallType = typename D::Wall;
    Range range;
    range.Parse(command);
    WallType *chosen = nullptr;
    if (const int32_t id = SelectedId(command); id != 0) {
        chosen = FindWallOf<D>(id);
        if (chosen == nullptr)
            RaiseNoSuchWall(id);
    }
    const auto selected = [&](WallType &wall) {
        return (chosen == nullptr || &wall == chosen) && InRange(range, wall);
    };
    for (;;) {
        int which = 0;
        const int code = command.MatchKeywordList(words.propertyKeywords, &which);
        if (code == ReadMissing)
            break;
        if (code != ReadOk && code != ReadBadConversion) {
            SetTypeField<D>(command, code, selected);
            continue;
        }
        command.CheckParameters(code);
        const WallField &field = words.propertyFields[which - 1];
        if (field.kind == WallField::Id)
            command.Skip();
        else
            SetTableField<D>(command, field, selected);
    }
    NotifyWallProperties();
    auto &list = D::WallList::Instance();
    for (WallType *wall = list.First(); wall != nullptr;) {
        WallType *next = D::WallList::Next(wall);
        String message;
        if (!wall->Validate(message))
            throw TVRExcept(message);
        CellSpaceOf<D>::Instance().OnObjectMoved(*wall);
        wall = next;
    }
}

// PRINT walls: one listing of every wall in list order, by keyword ("position" when none follows).
template <class D> void PrintWallsOf(Command &command, Console &console, const WallListingTexts &texts) {
    const BodyListing choice(command, wallcommand::ListingKeywords(), texts.titles, texts.headers,
                             WallPositionListing, WallExtraListing);
    PaginationScope scope(console);
    const StreamFormat format(console);
    choice.Start(console);
    auto &list = D::WallList::Instance();
    for (typename D::Wall *wall = list.First(); wall != nullptr; wall = D::WallList::Next(wall)) {
        // The value is looked up before the line starts, so that a bad index leaves no half line.
        DurvValue *value =
            choice.listing == WallExtraListing ? &wall->ExtraValues().At(choice.extra - 1) : nullptr;
        console << std::setw(6) << wall->id << ' ' << std::setw(8) << wall->TypeName() << ' ';
        if (choice.listing == WallPropertyListing)
            console << std::fixed << std::setw(6) << wall->friction << std::scientific << ' ' << std::setw(11)
                    << wall->kn << ' ' << std::setw(11) << wall->ks << ' ' << std::setw(9)
                    << wallcommand::OnOff(wall->maxFriction);
        else if (value != nullptr)
            value->Print(console);
        else
            WriteWallColumns(console, *wall, choice.listing);
        console << '\n';
    }
}
