/*
 * Supplies the WALL and WALL PROPERTY templates with their three-dimensional parts: the keyword
 * tables, the default type and the point that x, y and z write. The wallcommand helpers search the
 * line for single words ahead of the keyword loop, so that the template knows which wall it works
 * on before it reads any value. The loop then steps over the words already used.
 */
#include "model/walls/WallCommand.h"

#include "kernel/commands/Command.h"
#include "kernel/commands/ObjectIds.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"
#include "model/walls/Wall.h"
#include "model/walls/WallCommandOf.h"
#include "model/walls/WallList.h"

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

// MatchKeywordList counts from 1, so keyword n belongs to entry n - 1 of WallFields: "kn" is the
// seventh word and picks WallFields[6], the Kn entry. Any change of order here has to be made
// there too, and the null must stay last.
const Message *const WallKeywords[] = {
    &KwType,    &KwId,          &KwX, &KwY,         &KwXVelocity, &KwYVelocity, &KwKn,    &KwKs,  &KwFriction,
    &KwMaxfric, &KwTemperature, &KwZ, &KwZVelocity, &KwXSpin,     &KwYSpin,     &KwZSpin, nullptr};
const WallField WallFields[] = {
    {WallField::Type},        {WallField::Id},          {WallField::Centre, 0},   {WallField::Centre, 1},
    {WallField::Velocity, 0}, {WallField::Velocity, 1}, {WallField::Kn},          {WallField::Ks},
    {WallField::Friction},    {WallField::Maxfric},     {WallField::Temperature}, {WallField::Centre, 2},
    {WallField::Velocity, 2}, {WallField::Spin, 0},     {WallField::Spin, 1},     {WallField::Spin, 2}};

const Message *const PropertyKeywords[] = {
    &KwId,    &KwX,           &KwY, &KwXVelocity, &KwYVelocity, &KwKn,    &KwKs,    &KwFriction, &KwMaxfric,
    &KwColor, &KwTemperature, &KwZ, &KwZVelocity, &KwXSpin,     &KwYSpin, &KwZSpin, nullptr};
const WallField PropertyFields[] = {
    {WallField::Id},          {WallField::Centre, 0}, {WallField::Centre, 1},   {WallField::Velocity, 0},
    {WallField::Velocity, 1}, {WallField::Kn},        {WallField::Ks},          {WallField::Friction},
    {WallField::Maxfric},     {WallField::Color},     {WallField::Temperature}, {WallField::Centre, 2},
    {WallField::Velocity, 2}, {WallField::Spin, 0},   {WallField::Spin, 1},     {WallField::Spin, 2}};

const WallWords Words{"flat", WallKeywords, WallFields, PropertyKeywords, PropertyFields};

} // namespace

namespace wallcommand {

void RefusePropertyWord(const Command &command) {
    if (command.FindKeyword(String(KwProperty)) >= 0)
        throw TVRExcept(PropertyNotFirst.Text());
}

int TypeWordAt(const Command &command) { return command.FindKeyword(String(KwType)); }

int IdWordAt(const Command &command) { return command.FindKeyword(String(KwId)); }

int32_t ReadId(Command &command, int at) {
    int position = at + 1;
    return ReadObjectId(command, ZeroId, &position);
}

// An "id" behind "range" belongs to the range and selects no wall here. With "id" at 2 and "range"
// at 4 the id is read from token 3; with "id" at 5 the result is 0, which no real id can be
// because ReadId refuses zero.
int32_t SelectedId(Command &command) {
    const int rangeAt = command.FindKeyword(String(KwRange));
    const int at = IdWordAt(command);
    return at >= 0 && (rangeAt < 0 || at < rangeAt) ? ReadId(command, at) : 0;
}

void RaiseNoSuchWall(int32_t id) {
    throw TVRExcept(FormatMessageArgs(NoSuchWall.Text(), IntToString(id).Text()));
}

// With a "?" on the line, WallCommandOf keeps a new wall even though its keywords raised an error.
bool HoldsHelpToken(const Command &command) { return command.FindKeyword(String("?")) >= 0; }

} // namespace wallcommand

// The point "x", "y" and "z" set, where the template finds it.
static Vector3D &WallCentre(Wall &wall) { return wall.rotationCentre; }

// The template calls WallCentre unqualified, and argument-dependent lookup finds it when
// instantiated here; it must therefore stay in the namespace of Wall.
void WallCommand(Command &command) { WallCommandOf<Dim3>(command, Words); }

// Ends by validating and remapping every wall in the list, not just the selected ones.
void WallPropertyCommand(Command &command) { WallPropertyCommandOf<Dim3>(command, Words); }
