#include "modelplot2d/vectors/VectorKinds.h"

#include "durv/runtime/DurvValue.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"
#include "model/balls/BallList.h"
#include "model/thermal/BallThermal.h"
#include "model/thermal/ThermalOf.h"
#include "model/walls/OldWall.h"
#include "model/walls/WallList.h"
#include "model2d/Dim2.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallNodes.h"
#include "modelplot/ModelItemKeyword.h"

#include <algorithm>
#include <iterator>

namespace plot2d {

namespace {

const Keyword KwVelocity("velocity", ModelItemCategory);
const Keyword KwDisplacement("displacement", ModelItemCategory);
const Keyword KwExtra("extra", ModelItemCategory);
const Keyword KwTemperature("temperature", ModelItemCategory);
const Keyword KwPob("pob", ModelItemCategory);
const GeneralMessage VelocityName("Velocity");
const GeneralMessage DisplacementName("Displacement");
const GeneralMessage ExtraName("Extra Variables (%1,%2)");
const GeneralMessage TemperatureName("Temperature");
const GeneralMessage PobName("POB");

constexpr float ThermalScale = 0.01f;

Vector2D ScalarValue(double s) { return Vector2D(s, 0.0); }

} // namespace

VelocityPlotItem::VelocityPlotItem(ModelView *view, bool prototype)
    : ModelVectorPlotItem(view, prototype, true, false, DefaultScale) {
    if (prototype)
        return;
    SubscribeBallVelocities(ChangeListener(), 0);
    SubscribeOldWallVelocities(ChangeListener(), 0);
    SubscribeWallVelocities(ChangeListener(), 0);
}

String VelocityPlotItem::Name() { return String(VelocityName.Text()); }

std::unique_ptr<PlotItem> VelocityPlotItem::CreateFromKeyword(Command &command, int *position,
                                                              ModelView *view) {
    return MatchesKeyword(KwVelocity, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> VelocityPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<VelocityPlotItem>(view);
}

Vector2D VelocityPlotItem::NodeVector(const model2d::WallNode &node) { return node.velocity; }

Vector2D VelocityPlotItem::BallVector(const model2d::Ball &ball) { return ball.velocity; }

DisplacementPlotItem::DisplacementPlotItem(ModelView *view, bool prototype)
    : ModelVectorPlotItem(view, prototype, false, false, DefaultScale) {
    if (!prototype)
        SubscribeBallDisplacements(ChangeListener(), 0);
}

String DisplacementPlotItem::Name() { return String(DisplacementName.Text()); }

std::unique_ptr<PlotItem> DisplacementPlotItem::CreateFromKeyword(Command &command, int *position,
                                                                  ModelView *view) {
    return MatchesKeyword(KwDisplacement, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> DisplacementPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<DisplacementPlotItem>(view);
}

Vector2D DisplacementPlotItem::BallVector(const model2d::Ball &ball) { return ball.displacement; }

ExtraVectorPlotItem::ExtraVectorPlotItem(ModelView *view, bool prototype, std::int32_t i, std::int32_t j)
    : ModelVectorPlotItem(view, prototype, false, false, DefaultScale), numbers_{i, j} {}

String ExtraVectorPlotItem::Name() {
    return FormatMessageArgs(ExtraName.Text(), IntToString(numbers_[0]).Text(),
                             IntToString(numbers_[1]).Text());
}

std::unique_ptr<PlotItem> ExtraVectorPlotItem::CreateFromKeyword(Command &command, int *position,
                                                                 ModelView *view) {
    if (!MatchesKeyword(KwExtra, command, position))
        return nullptr;
    std::int32_t numbers[2];
    ReadExtraNumbers(command, position, numbers, 2);
    return std::make_unique<ExtraVectorPlotItem>(view, false, numbers[0], numbers[1]);
}

std::unique_ptr<PlotItem> ExtraVectorPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<ExtraVectorPlotItem>(view, false, numbers_[0], numbers_[1]);
}

void ExtraVectorPlotItem::Save(File &stream) {
    ModelVectorPlotItem::Save(stream);
    for (std::int32_t n : numbers_)
        stream.WriteI32(n);
}

void ExtraVectorPlotItem::Restore(File &stream) {
    ModelVectorPlotItem::Restore(stream);
    for (std::int32_t &n : numbers_)
        n = stream.ReadI32();
}

void ExtraVectorPlotItem::CopyFrom(PlotItem &other) {
    ModelVectorPlotItem::CopyFrom(other);
    if (auto *source = dynamic_cast<ExtraVectorPlotItem *>(&other))
        std::copy(std::begin(source->numbers_), std::end(source->numbers_), numbers_);
}

float ExtraVectorPlotItem::FindMaximum() { return NumbersSet() ? ModelVectorPlotItem::FindMaximum() : 0.0f; }

void ExtraVectorPlotItem::DrawVectors() {
    if (NumbersSet())
        ModelVectorPlotItem::DrawVectors();
}

Vector2D ExtraVectorPlotItem::BallVector(const model2d::Ball &ball) {
    ExtraArray &extras = const_cast<model2d::Ball &>(ball).ExtraValues();
    return Vector2D(extras.At(numbers_[0] - 1).GetFloat(), extras.At(numbers_[1] - 1).GetFloat());
}

TemperaturePlotItem::TemperaturePlotItem(ModelView *view, bool prototype)
    : ModelVectorPlotItem(view, prototype, false, true, ThermalScale) {}

String TemperaturePlotItem::Name() { return String(TemperatureName.Text()); }

std::unique_ptr<PlotItem> TemperaturePlotItem::CreateFromKeyword(Command &command, int *position,
                                                                 ModelView *view) {
    return MatchesThermalKeyword(KwTemperature, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> TemperaturePlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<TemperaturePlotItem>(view);
}

Vector2D TemperaturePlotItem::BallVector(const model2d::Ball &ball) {
    return ScalarValue(ball.thermal ? ball.thermal->temperature : 0.0);
}

PobPlotItem::PobPlotItem(ModelView *view, bool prototype)
    : ModelVectorPlotItem(view, prototype, true, true, DefaultScale) {}

String PobPlotItem::Name() { return String(PobName.Text()); }

std::unique_ptr<PlotItem> PobPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesThermalKeyword(KwPob, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> PobPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<PobPlotItem>(view);
}

Vector2D PobPlotItem::BallVector(const model2d::Ball &ball) {
    return ScalarValue(ball.thermal ? ThermalOf<Dim2>::NetPower(*ball.thermal, ball) : 0.0);
}

} // namespace plot2d
