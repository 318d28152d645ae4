#include "model/histories/BallHistory.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/thermal/ThermalModel.h"

#include <cstdio>

namespace {

const ModelCommandKeyword KwBall("ball");
const ModelCommandKeyword KwId("id");
const ModelGeneralMessage NameFormat("Ball %1 %2");
const ModelGeneralMessage PlaceLine("History of %1 at ball %2 %3");
const ModelErrorMessage NoSuchBall("Ball %1 not found");
const ModelErrorMessage NoBalls("No balls in model");

enum Code { Spin = 9, Stress11 = 12, Stress22, Stress12, Stress33, Stress23, Stress13, Temperature };

const HistoryQuantity Quantities[] = {
    {"xposition", "X-Position"},   {"yposition", "Y-Position"}, {"zposition", "Z-Position"},
    {"xvelocity", "X-Velocity"},   {"yvelocity", "Y-Velocity"}, {"zvelocity", "Z-Velocity"},
    {"xspin", "X-Spin"},           {"yspin", "Y-Spin"},         {"zspin", "Z-Spin"},
    {"s11", "11-Stress"},          {"s22", "22-Stress"},        {"s12", "12-Stress"},
    {"s33", "33-Stress"},          {"s23", "23-Stress"},        {"s13", "13-Stress"},
    {"temperature", "temperature"}};

// Codes 7 and 8 sample nothing.
const HistoryQuantity *const Entries[] = {
    &Quantities[0],  &Quantities[1],  &Quantities[2],  &Quantities[3],  &Quantities[4],  &Quantities[5],
    nullptr,         nullptr,         &Quantities[6],  &Quantities[7],  &Quantities[8],  &Quantities[9],
    &Quantities[10], &Quantities[11], &Quantities[12], &Quantities[13], &Quantities[14], &Quantities[15]};

const HistoryQuantityTable Table = {Entries, 18};

// The stress component of a code; off-diagonal codes average the pair.
double StressOf(const Ball &ball, std::int32_t code) {
    double s[3][3];
    ball.Stress(s);
    switch (code) {
    case Stress11:
        return s[0][0];
    case Stress22:
        return s[1][1];
    case Stress12:
        return 0.5 * (s[0][1] + s[1][0]);
    case Stress33:
        return s[2][2];
    case Stress23:
        return 0.5 * (s[1][2] + s[2][1]);
    default:
        return 0.5 * (s[0][2] + s[2][0]);
    }
}

String CentreText(const Vector3D &c) {
    char text[64];
    std::snprintf(text, sizeof text, "(%11.3e,%11.3e,%11.3e)", c.x, c.y, c.z);
    return String(text);
}

} // namespace

BallHistory::BallHistory(Ball *ball, std::int32_t code, bool prototype)
    : TargetHistory(Table, code, ball, BallKind, prototype) {
    SetName(NameFormat, ball != nullptr ? IntToString(ball->id) : String());
}

History *BallHistory::Clone() { return new BallHistory(static_cast<Ball *>(LiveTarget()), quantity_); }

History *BallHistory::Create(Command &command, Console &console) {
    if (!NextIs(command, KwBall))
        return nullptr;
    const std::int32_t code = ParseQuantity(command);
    Ball *ball = nullptr;
    if (NextIs(command, KwId)) {
        const std::int32_t id = command.Int();
        ball = FindBall(id);
        if (ball == nullptr)
            throw TVRExcept(FormatMessageArgs(NoSuchBall.Text(), IntToString(id).Text()));
    } else {
        double point[3];
        command.Vec3(point);
        ball = FindNearestBall<Dim3>(Vector3D(point[0], point[1], point[2]));
        if (ball == nullptr)
            throw TVRExcept(NoBalls.Text());
    }
    auto *history = new BallHistory(ball, code);
    console << FormatMessageArgs(PlaceLine.Text(), history->QuantityName(code), IntToString(ball->id).Text(),
                                 CentreText(ball->Position()).Text())
                   .Text()
            << '\n';
    return history;
}

bool BallHistory::Position(double place[3]) {
    const Ball *ball = static_cast<Ball *>(LiveTarget());
    if (ball == nullptr)
        return false;
    for (int i = 0; i < 3; ++i)
        place[i] = ball->Position().Component(i);
    return true;
}

List &BallHistory::TargetList() const { return BallList::Instance(); }

double BallHistory::Sample(ListNode &target) {
    const Ball &ball = static_cast<Ball &>(target);
    const std::int32_t code = quantity_;
    if (code >= 1 && code <= 3)
        return ball.Position().Component(code - 1);
    if (code >= 4 && code <= 6)
        return ball.velocity.Component(code - 4);
    if (code >= Spin && code < Stress11)
        return ball.spin.Component(code - Spin);
    if (code >= Stress11 && code < Temperature)
        return StressOf(ball, code);
    if (code == Temperature)
        return CurrentThermalModel() != nullptr && ball.thermal != nullptr ? ball.thermal->temperature : 0.0;
    return 0.0;
}
