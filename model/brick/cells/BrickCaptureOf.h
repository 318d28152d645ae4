#pragma once

// "build pbrick" written over the dimension: the periodic assembly of the particle model becomes the
// brick. Every ball and every load-carrying contact is recorded with the periodic families of sources
// and images, the links that couple neighbouring cells and the element weights of the crossing balls;
// then the particle model is emptied and periodic mode is off. The dimension's brick model gives the
// weights (CaptureBrick), the contact record's state and stiffness (RecordContactState) and the
// force pass (ForcePass).

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/bodies/ModelKind.h"
#include "model/brick/BrickModelOf.h"
#include "model/cycle/ModelState.h"
#include "model/space/CellSpace.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brickcapture {

inline const ModelErrorMessage NoAssembly("Cannot build bricks without existing periodic assembly");
inline const ModelErrorMessage TwoChains("error number 3 in brick-builing logic");
inline const ModelGeneralMessage MakingBrick(" Making brick .. Balls = ");
inline const ModelGeneralMessage ContactsText(" Contacts = ");
inline const ModelGeneralMessage WarningIndex(" Warning - ball with index ");
inline const ModelGeneralMessage MoreThanOne(" has more than one non-paired contact");
inline const ModelGeneralMessage PeriodicRemoved(" Note - periodic condition has been removed");

constexpr int32_t SourceBit = 1;
constexpr int32_t CrossBits[3] = {2, 4, 8};
constexpr int32_t UpperBits[3] = {0x10, 0x20, 0x40};

template <class Contact> bool CarriesLoad(const Contact &contact) {
    return contact.NormalForce() != 0.0 || contact.Bonded() != 0 || contact.GetParallelBond() != nullptr;
}

template <class Ball> bool IsSource(const Ball &ball) { return (ball.periodicFlags & SourceBit) != 0; }

template <class Ball, class Body> Ball *AsBall(Body *body) {
    return body != nullptr && body->Kind() == BallKind ? static_cast<Ball *>(body) : nullptr;
}

// The offset of the neighbouring cell along each axis the flags cross: towards the upper half bit.
inline void LinkOffsets(int32_t flags, int32_t (&d)[3]) {
    for (int axis = 0; axis < 3; ++axis)
        d[axis] = (flags & CrossBits[axis]) == 0 ? 0 : (flags & UpperBits[axis]) != 0 ? 1 : -1;
}

// A source's link keeps an offset only along the axes where its image lies in the other half.
inline void ReduceSourceOffsets(int32_t source, int32_t image, int32_t (&d)[3]) {
    const auto agree = [&](int32_t bit) { return (source & bit) == (image & bit); };
    for (const auto &[u, v] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}})
        if (d[u] != 0 && d[v] != 0) {
            if (agree(UpperBits[v]))
                d[v] = 0;
            if (agree(UpperBits[u]))
                d[u] = 0;
        }
}

// K = (ks - kn) n n^T - ks I of a unit normal, stored xx, xy, yy (then xz, yz, zz in space).
template <class Vector, int Terms>
void StiffnessTerms(const Vector &n, double kn, double ks, double (&k)[Terms]) {
    const double d = ks - kn;
    k[0] = d * n.Component(0) * n.Component(0) - ks;
    k[1] = d * n.Component(0) * n.Component(1);
    k[2] = d * n.Component(1) * n.Component(1) - ks;
    if constexpr (Terms == 6) {
        k[3] = d * n.Component(0) * n.Component(2);
        k[4] = d * n.Component(1) * n.Component(2);
        k[5] = d * n.Component(2) * n.Component(2) - ks;
    }
}

} // namespace brickcapture

template <class D> class BrickCaptureOf {
public:
    using Model = typename D::BrickModel;
    using Ball = typename D::Ball;
    using Contact = typename D::Contact;
    using BallList = typename D::BallList;
    using ContactList = typename D::ContactList;

    BrickCaptureOf(Model &model, Console &console) : model_(model), console_(console) {}

    void Run() {
        using namespace brickcapture;
        ModelState &state = ModelState::Instance();
        BallList &ballList = BallList::Instance();
        bool anyImages = false;
        for (Ball *ball = ballList.First(); ball != nullptr; ball = BallList::Next(ball))
            anyImages = anyImages || (IsSource(*ball) && ball->images != nullptr);
        if (state.periodicOn == 0 || !anyImages)
            throw TVRExcept(NoAssembly.Text());
        model_.captureTimestep = state.timestep;
        model_.balls.clear();
        model_.contacts.clear();
        model_.ballCount = ballList.Count();
        model_.contactCount = 0;
        FindUnpairedPartners();
        console_ << MakingBrick.Text() << model_.ballCount << ContactsText.Text() << model_.contactCount
                 << '\n';
        RecordBalls();
        RecordPartners();
        RecordFamilies();
        RecordContacts(state.diskThickness);
        RecordLinks();
        state.periodicOn = 0;
        for (Ball *ball = ballList.First(); ball != nullptr; ball = BallList::Next(ball)) {
            ball->Force() = typename D::Vector();
            ball->Moment() = typename D::Rotation();
        }
        Model::ForcePass();
        int32_t index = 0;
        for (Ball *ball = ballList.First(); ball != nullptr; ball = BallList::Next(ball), ++index)
            model_.balls[static_cast<std::size_t>(index)].force = ball->Force();
        ContactList::Instance().Reset();
        ballList.Reset();
        CellSpaceOf<D>::Instance().Clear();
        console_ << PeriodicRemoved.Text() << '\n';
    }

private:
    // Counts the load-carrying contacts and finds, for each source, the image it touches that no
    // image of its own pairs with (the pair the neighbouring cell will not have): the later wins.
    void FindUnpairedPartners() {
        using namespace brickcapture;
        for (Contact *c = ContactList::Instance().First(); c != nullptr; c = ContactList::Next(c)) {
            if (!CarriesLoad(*c))
                continue;
            ++model_.contactCount;
            Ball *a = AsBall<Ball>(c->End1());
            Ball *b = AsBall<Ball>(c->End2());
            if (a == nullptr || b == nullptr)
                continue;
            const auto link = [this](const Ball *source, Ball *image) {
                auto &entry = partners_[source];
                entry = {image, entry.second + 1};
            };
            if (IsSource(*a) && b->IsImage() && !a->ImageTouchesBall(*b))
                link(a, b);
            else if (IsSource(*b) && a->IsImage() && !b->ImageTouchesBall(*a))
                link(b, a);
        }
    }

    // A record per ball, in list order; the ball's periodic-flag field then holds its index, which
    // the later steps read.
    void RecordBalls() {
        using namespace brickcapture;
        const ModelState &state = ModelState::Instance();
        model_.balls.resize(static_cast<std::size_t>(model_.ballCount));
        int32_t index = 0;
        for (Ball *ball = BallList::Instance().First(); ball != nullptr;
             ball = BallList::Next(ball), ++index) {
            auto &record = model_.balls[static_cast<std::size_t>(index)];
            record.radius = ball->Radius();
            record.position = ball->Position();
            record.mass = ball->Mass();
            record.ks = ball->ks;
            record.kn = ball->kn;
            record.friction = ball->friction;
            record.density = ball->density;
            record.damping = ball->Damping();
            record.flags = ball->periodicFlags;
            if ((record.flags & (CrossBits[0] | CrossBits[1] | CrossBits[2])) != 0)
                for (int axis = 0; axis < D::Axes; ++axis) {
                    const double middle =
                        0.5 * (state.periodicLow.Component(axis) + state.periodicHigh.Component(axis));
                    if (ball->Position().Component(axis) > middle)
                        record.flags |= UpperBits[axis];
                }
            record.partner = -1;
            model_.CaptureBrick(index, *ball);
            ball->periodicFlags = index;
        }
    }

    void RecordPartners() {
        using namespace brickcapture;
        for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
            const auto link = partners_.find(ball);
            if (link == partners_.end())
                continue;
            if (link->second.second > 1)
                console_ << WarningIndex.Text() << ball->periodicFlags << MoreThanOne.Text() << '\n';
            model_.balls[static_cast<std::size_t>(ball->periodicFlags)].partner =
                link->second.first->periodicFlags;
        }
        partners_.clear();
    }

    // Each source's images in chain order; each image's family, its source first.
    void RecordFamilies() {
        using namespace brickcapture;
        for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
            auto &record = model_.balls[static_cast<std::size_t>(ball->periodicFlags)];
            if ((record.flags & SourceBit) == 0 || ball->images == nullptr)
                continue;
            std::vector<int32_t> chain;
            for (const Ball *image = ball->images; image != nullptr; image = image->images)
                chain.push_back(image->periodicFlags);
            record.images = chain;
            for (const int32_t w : chain) {
                auto &image = model_.balls[static_cast<std::size_t>(w)];
                if (!image.siblings.empty())
                    throw TVRExcept(TwoChains.Text());
                image.siblings.push_back(ball->periodicFlags);
                for (const int32_t other : chain)
                    if (other != w)
                        image.siblings.push_back(other);
            }
        }
    }

    // The load-carrying contacts: their ends and kind here, their state and stiffness from the
    // dimension's model.
    void RecordContacts(double diskThickness) {
        using namespace brickcapture;
        for (Contact *c = ContactList::Instance().First(); c != nullptr; c = ContactList::Next(c)) {
            if (!CarriesLoad(*c))
                continue;
            const Ball *a = AsBall<Ball>(c->End1());
            const Ball *b = AsBall<Ball>(c->End2());
            typename Model::BrickContact record;
            record.end1 = a != nullptr ? a->periodicFlags : -1;
            record.end2 = b != nullptr ? b->periodicFlags : -1;
            if (a != nullptr && b != nullptr) {
                const auto &first = model_.balls[static_cast<std::size_t>(record.end1)];
                const auto &second = model_.balls[static_cast<std::size_t>(record.end2)];
                const bool imageA = !first.siblings.empty();
                const bool imageB = !second.siblings.empty();
                if ((imageA && (second.flags & SourceBit) != 0) || (imageB && (first.flags & SourceBit) != 0))
                    record.kind = 1;
                if (imageA && imageB)
                    record.kind = 2;
            }
            const double smaller =
                std::min(a != nullptr ? a->Radius() : 0.0, b != nullptr ? b->Radius() : 0.0);
            Model::RecordContactState(record, *c, smaller, diskThickness);
            model_.contacts.push_back(record);
        }
    }

    // An image link for every image, a source link for every image of every source.
    void RecordLinks() {
        using namespace brickcapture;
        auto images = std::make_shared<std::vector<BrickPair>>();
        auto sources = std::make_shared<std::vector<BrickPair>>();
        for (int32_t j = 0; j < model_.ballCount; ++j) {
            const auto &record = model_.balls[static_cast<std::size_t>(j)];
            int32_t d[3];
            if (!record.siblings.empty()) {
                LinkOffsets(record.flags, d);
                images->push_back(BrickPair{j, record.siblings.front(), d[0], d[1], d[2]});
            } else {
                for (const int32_t m : record.images) {
                    LinkOffsets(record.flags, d);
                    ReduceSourceOffsets(record.flags, model_.balls[static_cast<std::size_t>(m)].flags, d);
                    sources->push_back(BrickPair{j, m, d[0], d[1], d[2]});
                }
            }
        }
        model_.imagePairs = images;
        model_.masterPairs = sources;
        model_.imagePairCount = static_cast<int32_t>(images->size());
        model_.masterPairCount = static_cast<int32_t>(sources->size());
    }

    Model &model_;
    Console &console_;
    std::unordered_map<const Ball *, std::pair<Ball *, int32_t>> partners_;
};
