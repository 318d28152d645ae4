#pragma once

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/BallList.h"
#include "model/bodies/ModelKind.h"
#include "model/histories/BallHistoryBase.h"
#include "model/partition/BallImageOf.h"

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
//   static bool AnyProcessHas(std::int32_t id);         Par::AnyProcessHas over the dimension's balls
//   static constexpr bool PlaceIsNotice;                the place line a notice ("--- ", "set notice"),
//                                                       else a plain line
template <class D> struct BallHistorySteps;

// A quantity of one ball of the dimension: centre, velocity, rotation, average stress or temperature.
template <class D> class BallHistoryOf : public BallHistoryBase {
public:
    static constexpr std::int32_t Type = 100;
    using Ball = typename D::Ball;
    using Vector = typename D::Vector;
    using Steps = BallHistorySteps<D>;

    BallHistoryOf(Ball *ball, std::int32_t code, bool prototype = false);

    std::int32_t TypeId() override { return Type; }

    // "ball" <quantity>, then "id" n or the point whose nearest ball is taken; in partition mode the ball
    // of any process, and the history made on every process.
    History *Create(Command &command, Console &console) override {
        using namespace ballhistory;
        if (!NextIs(command, KwBall))
            return nullptr;
        const std::int32_t code = ParseQuantity(command);
        Ball *ball = nullptr;
        std::int32_t id = 0;
        if (NextIs(command, KwId)) {
            id = command.Int();
            ball = FindBallOf<D>(id);
            if (Grouped() ? !Steps::AnyProcessHas(id) : ball == nullptr)
                throw TVRExcept(FormatMessageArgs(NoSuchBall.Text(), IntToString(id).Text()));
        } else {
            const Vector point = Steps::ReadPoint(command);
            ball = FindNearestBall<D>(point);
            if (Grouped()) {
                id =
                    AgreeNearest(ball != nullptr, ball != nullptr ? (ball->Position() - point).Length() : 0.0,
                                 ball != nullptr ? ball->id : 0);
                ball = id != 0 ? FindBallOf<D>(id) : nullptr;
            } else if (ball != nullptr) {
                id = ball->id;
            }
            if (id == 0)
                throw TVRExcept(NoBalls.Text());
        }
        auto *history = new BallHistoryOf(ball, id, code, false);
        const String place =
            FormatMessageArgs(PlaceLine.Text(), history->QuantityName(code), IntToString(id).Text(),
                              Steps::CentreText(history->Centre()).Text());
        if constexpr (Steps::PlaceIsNotice)
            console.WriteNoticeLine(place.Text());
        else
            console << place.Text() << '\n';
        return history;
    }

    History *Clone() override { return new BallHistoryOf(static_cast<Ball *>(LiveTarget()), quantity_); }

    // The ball's centre while it exists (on this process); (x, y, 0) in the plane.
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

    // The ball's id, from the ball found again.
    void Relink() override {
        TargetHistory::Relink();
        if (const Ball *ball = static_cast<Ball *>(LiveTarget()))
            ballId_ = ball->id;
    }

protected:
    List &TargetList() const override { return D::BallList::Instance(); }
    double Sample(ListNode &target) override { return Steps::Sample(static_cast<Ball &>(target), quantity_); }
    bool AnyProcessHas(std::int32_t id) const override { return Steps::AnyProcessHas(id); }

    ListNode *CountedBall() override {
        auto *ball = static_cast<Ball *>(LiveTarget());
        if (ball == nullptr && ballId_ != 0) {
            ball = FindBallOf<D>(ballId_);
            Watch(ball);
        }
        return ball != nullptr && CountedHere(*ball) ? ball : nullptr;
    }

private:
    BallHistoryOf(Ball *ball, std::int32_t ballId, std::int32_t code, bool prototype);

    // The new history's ball's centre, in partition mode from the process that counts the ball, which
    // gives the history its first value as well.
    Vector Centre() {
        auto *ball = static_cast<Ball *>(LiveTarget());
        if (!Grouped())
            return ball->Position();
        const bool counts = ball != nullptr && CountedHere(*ball);
        double values[D::Axes + 1] = {};
        for (int i = 0; counts && i < D::Axes; ++i)
            values[i] = ball->Position().Component(i);
        values[D::Axes] = counts ? Sample(*ball) : 0.0;
        TakeFromCounter(values, D::Axes + 1, counts);
        groupValue_ = values[D::Axes];
        Vector centre;
        for (int i = 0; i < D::Axes; ++i)
            centre.Component(i) = values[i];
        return centre;
    }
};

template <class D>
BallHistoryOf<D>::BallHistoryOf(Ball *ball, std::int32_t code, bool prototype)
    : BallHistoryOf(ball, ball != nullptr ? ball->id : 0, code, prototype) {}

template <class D>
BallHistoryOf<D>::BallHistoryOf(Ball *ball, std::int32_t ballId, std::int32_t code, bool prototype)
    : BallHistoryBase(Steps::Table(), code, ball, ballId, prototype) {
    SetName(ballhistory::NameFormat, ballId != 0 ? IntToString(ballId) : String());
}
