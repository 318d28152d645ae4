#pragma once

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/BallList.h"
#include "model/bodies/ModelKind.h"
#include "model/histories/ModelHistory.h"

namespace ballhistory {

inline const ModelCommandKeyword KwBall("ball");
inline const ModelCommandKeyword KwId("id");
inline const ModelGeneralMessage NameFormat("Ball %1 %2");
inline const ModelGeneralMessage PlaceLine("History of %1 at ball %2 %3");
inline const ModelErrorMessage NoSuchBall("Ball %1 not found");
inline const ModelErrorMessage NoBalls("No balls in model");

} // namespace ballhistory

// What a ball history samples and prints its own way in a dimension, defined beside its histories:
//   static const HistoryQuantityTable &Table();
//   static double Sample(const Ball &, std::int32_t code);
//   static String CentreText(const Vector &centre);     the centre in the place line
//   static Vector ReadPoint(Command &);                 the point whose nearest ball is taken
//   static constexpr bool PlaceIsNotice;                the place line a notice ("--- ", "set notice"),
//                                                       else a plain line
template <class D> struct BallHistorySteps;

// A quantity of one ball of the dimension: centre, velocity, rotation, average stress or temperature.
template <class D> class BallHistoryOf : public TargetHistory {
public:
    static constexpr std::int32_t Type = 100;
    using Ball = typename D::Ball;
    using Steps = BallHistorySteps<D>;

    BallHistoryOf(Ball *ball, std::int32_t code, bool prototype = false);

    std::int32_t TypeId() override { return Type; }

    // "ball" <quantity>, then "id" n or the point whose nearest ball is taken.
    History *Create(Command &command, Console &console) override {
        using namespace ballhistory;
        if (!NextIs(command, KwBall))
            return nullptr;
        const std::int32_t code = ParseQuantity(command);
        Ball *ball = nullptr;
        if (NextIs(command, KwId)) {
            const std::int32_t id = command.Int();
            ball = FindBallOf<D>(id);
            if (ball == nullptr)
                throw TVRExcept(FormatMessageArgs(NoSuchBall.Text(), IntToString(id).Text()));
        } else {
            ball = FindNearestBall<D>(Steps::ReadPoint(command));
            if (ball == nullptr)
                throw TVRExcept(NoBalls.Text());
        }
        auto *history = new BallHistoryOf(ball, code);
        const String place =
            FormatMessageArgs(PlaceLine.Text(), history->QuantityName(code), IntToString(ball->id).Text(),
                              Steps::CentreText(ball->Position()).Text());
        if constexpr (Steps::PlaceIsNotice)
            console.WriteNoticeLine(place.Text());
        else
            console << place.Text() << '\n';
        return history;
    }

    History *Clone() override { return new BallHistoryOf(static_cast<Ball *>(LiveTarget()), quantity_); }

    // The ball's centre while it exists; (x, y, 0) in the plane.
    bool Position(double place[3]) override {
        const Ball *ball = static_cast<Ball *>(LiveTarget());
        if (ball == nullptr)
            return false;
        place[2] = 0.0;
        for (int i = 0; i < D::Axes; ++i)
            place[i] = ball->Position().Component(i);
        return true;
    }
    bool PositionIs2D() override { return D::Axes == 2; }

protected:
    List &TargetList() const override { return D::BallList::Instance(); }
    double Sample(ListNode &target) override { return Steps::Sample(static_cast<Ball &>(target), quantity_); }
};

template <class D>
BallHistoryOf<D>::BallHistoryOf(Ball *ball, std::int32_t code, bool prototype)
    : TargetHistory(Steps::Table(), code, ball, BallKind, prototype) {
    SetName(ballhistory::NameFormat, ball != nullptr ? IntToString(ball->id) : String());
}
