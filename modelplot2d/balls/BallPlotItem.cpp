#include "modelplot2d/balls/BallPlotItem.h"

#include "graph/style/NamedColors.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"
#include "model/balls/BallList.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot2d/PlotFilter2D.h"

#include <cmath>

namespace plot2d {

namespace {

const Keyword KwBall("ball", ModelItemCategory);
const Keyword KwProcessor("processor", ModelItemCategory);
const Keyword KwAngle("angle", ModelItemCategory);
const GeneralMessage BallName("Ball");
const GeneralMessage ProcessorLabel("Color by Proc: ");
const GeneralMessage AngleLabel("       Angle : ");
const GeneralMessage AngleColorLabel(" Angle Color : ");
const GeneralMessage ScanningText("<< Scanning Balls >>");

constexpr float StartScale = 0.015f;

Point2f ToPlane(const Vector2D &v) { return Point2f{float(v.x), float(v.y)}; }

} // namespace

BallPlotItem::BallPlotItem(ModelView *view, bool prototype)
    : PlotItemWithFlag(view, prototype, StartScale), angleColor_(NamedColors::At(NamedColors::Black)) {
    SetShade(false);
    SetOutline(true);
    if (prototype)
        return;
    PlotItem::SetColor(0, NamedColors::At(NamedColors::Blue));
    SetChanged();
    SubscribeBallsChanged(ChangeListener(), 2);
}

String BallPlotItem::Name() { return String(BallName.Text()); }

std::unique_ptr<PlotItem> BallPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesKeyword(KwBall, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> BallPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<BallPlotItem>(view);
}

int BallPlotItem::Parse(Command &command, int *position) {
    int code = Item3D::Parse(command, position);
    if (code == ReadUnrecognized && HasProcessorOption() && ParallelActive())
        code = ParseFlag(KwProcessor, command, position);
    if (code == ReadUnrecognized && HasAngleOption())
        code = ParseAngle(command, position);
    return code;
}

// "angle on|off" sets the mark; any other word after it is the mark's colour.
int BallPlotItem::ParseAngle(Command &command, int *position) {
    if (!MatchesKeyword(KwAngle, command, position))
        return ReadUnrecognized;
    bool on = false;
    if (command.GetBool(&on, position) == ReadOk)
        SetAngle(on);
    else
        SetAngleColor(ReadColor(command, position));
    return ReadOk;
}

void BallPlotItem::SetAngle(bool on) {
    if (AngleMark() == on)
        return;
    angleMark_ = on;
    Touch();
}

void BallPlotItem::SetAngleColor(const ::Color &color) {
    angleColor_ = color;
    Touch();
}

void BallPlotItem::List(Console &console) {
    PaginationScope scope(console);
    Item3D::List(console);
    if (HasProcessorOption() && ParallelActive())
        ListFlag(console, ProcessorLabel);
    if (HasAngleOption() && AngleMark()) {
        console << AngleLabel << OnOffText(true) << "\n";
        console << AngleColorLabel << DescribeColor(angleColor_) << "\n";
    }
}

void BallPlotItem::Save(File &stream) {
    PlotItemWithFlag::Save(stream);
    stream.WriteU8(angleMark_);
    WriteColorRecord(stream, angleColor_);
}

void BallPlotItem::Restore(File &stream) {
    PlotItemWithFlag::Restore(stream);
    angleMark_ = stream.ReadU8();
    angleColor_ = ReadColorRecord(stream);
}

void BallPlotItem::CopyFrom(PlotItem &other) {
    PlotItemWithFlag::CopyFrom(other);
    if (auto *source = dynamic_cast<BallPlotItem *>(&other)) {
        angleMark_ = source->angleMark_;
        angleColor_ = source->angleColor_;
    }
}

void BallPlotItem::BuildDisplayList() {
    PlaneList().Clear();
    CaptionNotice notice(Caption(), String(ScanningText.Text()));
    const std::int32_t process = ProcessId();
    for (model2d::Ball *ball = model2d::BallList::Instance().First(); ball;
         ball = model2d::BallList::Next(ball)) {
        CheckInterrupt();
        if (PassesPlotFilter2D(*this, *ball))
            AddDisk(*ball, ColorByProcessor() ? process : ball->color);
    }
}

void BallPlotItem::AddDisk(const model2d::Ball &ball, std::int32_t colourIndex) {
    const Point2f centre = ToPlane(ball.position);
    PlaneList().AddDisk(centre, float(ball.radius), Color(colourIndex), ball.id);
    if (!AngleMark())
        return;
    const Vector2D rim(ball.position.x + ball.radius * std::cos(ball.angle),
                       ball.position.y + ball.radius * std::sin(ball.angle));
    PlaneList().AddLine(centre, ToPlane(rim), angleColor_, 0);
}

} // namespace plot2d
