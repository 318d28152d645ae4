#include "modelplot/vectors/VectorKinds.h"

#include "durv/runtime/DurvValue.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/thermal/BallThermal.h"
#include "model/walls/OldWall.h"
#include "model/walls/Wall.h"
#include "model/walls/WallList.h"
#include "modelplot/ModelItemKeyword.h"

namespace {

const Keyword KwVelocity("velocity", ModelItemCategory);
const Keyword KwDisplacement("displacement", ModelItemCategory);
const Keyword KwExtra("extra", ModelItemCategory);
const Keyword KwTemperature("temperature", ModelItemCategory);
const Keyword KwPob("pob", ModelItemCategory);
const GeneralMessage VelocityName("Velocity");
const GeneralMessage DisplacementName("Displacement");
const GeneralMessage ExtraName("Extra Variables (%1,%2,%3)");
const GeneralMessage TemperatureName("Temperature");
const GeneralMessage PobName("POB");

constexpr float ThermalScale = 0.01f;

// The velocity of a point carried by a body moving at v and spinning at w about its position.
Vector3D CarriedVelocity(const Body &body, const Vector3D &p) {
    return body.Velocity() + Vector3D::Cross(body.Spin(), p - body.Position());
}

Vector3D ScalarValue(double s) { return Vector3D(s, 0, 0); }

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

Vector3D VelocityPlotItem::WallNodeValue(const Wall &wall, const Vector3D &node) {
    return CarriedVelocity(wall, node);
}

Vector3D VelocityPlotItem::OldWallVertexValue(const OldWall &wall, const Vector3D &vertex) {
    return CarriedVelocity(wall, vertex);
}

Vector3D VelocityPlotItem::BallValue(const Ball &ball) { return ball.Velocity(); }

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

Vector3D DisplacementPlotItem::BallValue(const Ball &ball) { return ball.Displacement(); }

ExtraVectorPlotItem::ExtraVectorPlotItem(ModelView *view, bool prototype, std::int32_t i, std::int32_t j,
                                         std::int32_t k)
    : ModelVectorPlotItem(view, prototype, false, false, DefaultScale), numbers_{i, j, k} {}

String ExtraVectorPlotItem::Name() {
    return FormatMessageArgs(ExtraName.Text(), IntToString(numbers_[0]).Text(),
                             IntToString(numbers_[1]).Text(), IntToString(numbers_[2]).Text());
}

std::unique_ptr<PlotItem> ExtraVectorPlotItem::CreateFromKeyword(Command &command, int *position,
                                                                 ModelView *view) {
    if (!MatchesKeyword(KwExtra, command, position))
        return nullptr;
    std::int32_t numbers[3];
    ReadExtraNumbers(command, position, numbers, 3);
    return std::make_unique<ExtraVectorPlotItem>(view, false, numbers[0], numbers[1], numbers[2]);
}

std::unique_ptr<PlotItem> ExtraVectorPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<ExtraVectorPlotItem>(view, false, numbers_[0], numbers_[1], numbers_[2]);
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

Vector3D ExtraVectorPlotItem::BallValue(const Ball &ball) {
    ExtraArray &extras = const_cast<Ball &>(ball).ExtraValues();
    return Vector3D(extras.At(numbers_[0] - 1).GetFloat(), extras.At(numbers_[1] - 1).GetFloat(),
                    extras.At(numbers_[2] - 1).GetFloat());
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

Vector3D TemperaturePlotItem::BallValue(const Ball &ball) { return ScalarValue(BallTemperature(ball)); }

PobPlotItem::PobPlotItem(ModelView *view, bool prototype)
    : ModelVectorPlotItem(view, prototype, true, true, DefaultScale) {}

String PobPlotItem::Name() { return String(PobName.Text()); }

std::unique_ptr<PlotItem> PobPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesThermalKeyword(KwPob, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> PobPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<PobPlotItem>(view);
}

Vector3D PobPlotItem::BallValue(const Ball &ball) {
    return ScalarValue(ball.thermal ? ball.thermal->NetPower(ball) : 0.0);
}
