#pragma once

// GENERATE in partition mode, written once for both programs: the master draws the trials in the
// serial command's order; the processes whose slabs a trial reaches test it for overlap, and an
// accepted one is made by the process of its centre's slab and, when it reaches into a neighbour's
// slab, by that neighbour (the upper one when it reaches into both), each copy with an image toward
// the other. The trial record of packets 17 and 18 is the dimension's: the id, the radius, the
// centre's coordinates, then the image flag and the other copy's process (grn3d's 48 bytes, grn2d's
// 40). Nothing here is flushed packet by packet: what is queued for a process leaves when its sender
// next receives from that process, so each question is out before its answer is awaited.

#include "kernel/commands/ObjectIds.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "model/balls/GenerateCommandOf.h"
#include "model/partition/BallImageOf.h"
#include "model/partition/Par.h"
#include "model/partition/PartitionExchangeOf.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Par {

namespace gen_detail {

inline const ModelErrorMessage &MasterIdCheck() {
    static const ModelErrorMessage text("Bad ID check from master");
    return text;
}
inline const ModelErrorMessage &SlaveIdCheck() {
    static const ModelErrorMessage text("Bad ID check from slave");
    return text;
}
inline const ModelErrorMessage &Internal() {
    static const ModelErrorMessage text("internal error in Par::gen");
    return text;
}
inline const ModelErrorMessage &BadPacket() {
    static const ModelErrorMessage text("Bad packet type received (GEN)");
    return text;
}
inline const ModelGeneralMessage &Resolving() {
    static const ModelGeneralMessage text("Resolving shared particles process(%1)...");
    return text;
}
inline const ModelGeneralMessage &ResolveDone() {
    static const ModelGeneralMessage text("Done! process(%1)");
    return text;
}

// Packets 17 and 18: id, radius, centre, and for 18 the image flag and the other copy's process.
template <class D> struct Trial {
    static constexpr int32_t Bytes = 24 + 8 * D::Axes;

    int32_t id = 0;
    double radius = 0.0;
    typename D::Vector centre;
    uint8_t imaged = 0;
    int32_t process = 0;

    void Send(int32_t type, int32_t destination) const {
        FieldBuffer out;
        out.PutI32(id);
        out.PutI32(0);
        out.PutF64(radius);
        for (int k = 0; k < D::Axes; ++k)
            out.PutF64(centre.Component(k));
        out.PutU8(imaged);
        for (int i = 0; i < 3; ++i)
            out.PutU8(0);
        out.PutI32(process);
        pkt_send(type, out.Data(), destination);
    }
    static Trial Read(const uint8_t (&bytes)[Bytes]) {
        FieldReader in(bytes, Bytes);
        Trial t;
        t.id = in.GetI32();
        in.Skip(4);
        t.radius = in.GetF64();
        for (int k = 0; k < D::Axes; ++k)
            t.centre.Component(k) = in.GetF64();
        t.imaged = in.GetU8();
        in.Skip(3);
        t.process = in.GetI32();
        return t;
    }
};

template <class D> using Scratch = std::unique_ptr<typename D::Ball, generate_detail::BallDeleter<D>>;

template <class D> bool HoldsIdIn(const GenerateRequest &request) {
    using List = typename D::BallList;
    for (const typename D::Ball *ball = List::Instance().First(); ball != nullptr; ball = List::Next(ball))
        if (ball->id >= request.id[0] && ball->id <= request.id[1])
            return true;
    return false;
}

template <class D> bool Overlaps(typename D::Ball &scratch, const Trial<D> &trial, bool noShadow) {
    scratch.id = trial.id;
    scratch.Position() = trial.centre;
    scratch.Radius() = trial.radius;
    // The dimension's own test, found by the ball's namespace.
    return GenerateTry(scratch, noShadow);
}

template <class D> void MakeBall(const GenerateRequest &request, const Trial<D> &trial) {
    auto *ball = new typename D::Ball(trial.centre, trial.radius, static_cast<uint32_t>(trial.id),
                                      request.hertz ? 1 : 0, 0, request.density);
    if (trial.imaged != 0)
        SetBallImageOf<D>(*ball, trial.process, 0);
}

// The processes asked about one trial, the master's own test counted as one; the remote ones in the
// order asked, each owing an answer.
template <class D> class Asking {
public:
    Asking(typename D::Ball &scratch, const Trial<D> &trial, bool noShadow)
        : scratch_(scratch), trial_(trial), noShadow_(noShadow) {}

    // False when the master's own test finds an overlap.
    bool Ask(int32_t process) {
        ++involved_;
        if (process == 0)
            return !Overlaps<D>(scratch_, trial_, noShadow_);
        trial_.Send(GenerateTrial, process);
        remote_.push_back(process);
        return true;
    }
    // The remote answers in the order asked: true when any found an overlap.
    bool AnyOverlap() {
        if (involved_ > 2)
            throw TVRExcept(Internal().Text());
        bool overlap = false;
        for (const int32_t process : remote_) {
            const int32_t answer = pkt_receive_empty(process);
            if (answer != GoOn && answer != Stop)
                throw TVRExcept(Internal().Text());
            overlap = overlap || answer == Stop;
        }
        remote_.clear();
        return overlap;
    }
    // After the master's own overlap: the answers still owed, dropped.
    void DropAnswers() {
        for (const int32_t process : remote_)
            pkt_receive_empty(process);
        remote_.clear();
    }

private:
    typename D::Ball &scratch_;
    const Trial<D> &trial_;
    bool noShadow_;
    int32_t involved_ = 0;
    std::vector<int32_t> remote_;
};

// The owner's ball and the other copy, each with an image toward the other, made where they live.
template <class D> void Create(const GenerateRequest &request, Trial<D> trial, int32_t owner, int32_t copy) {
    for (const int32_t process : {owner, copy}) {
        if (process < 0)
            continue;
        trial.imaged = copy >= 0 ? 1 : 0;
        trial.process = process == owner ? copy : owner;
        if (process == 0)
            MakeBall<D>(request, trial);
        else
            trial.Send(GenerateCreate, process);
    }
    RaiseHighestId(D::BallList::Instance().highestId, trial.id);
}

// The master's trials: the slab of the centre first, then the lower neighbour's when the trial reaches
// into it, then the upper neighbour's (which then takes the copy); no zone tolerance.
template <class D> int32_t MasterGenerates(const GenerateRequest &request, Console &console, Symbol *filter) {
    const Scratch<D> scratch(D::Ball::BallEmpty());
    const int32_t last = ProcessCount() - 1;
    return PlaceBalls(
        request, console,
        [&](const Vector3D &point, double r, int32_t id) {
            // A drawn radius beyond the range (a gauss tail) that no slab takes is refused as an overlap is.
            if (!FitsSlabs(State(), r))
                return false;
            Trial<D> trial;
            trial.id = id;
            trial.radius = r;
            trial.centre = generate_detail::RegionPoint<D>(point);
            const double x = point.x;
            const int32_t owner = OwnerOf(x);
            Asking<D> asking(*scratch, trial, request.noShadow);
            int32_t copy = -1;
            bool clear = asking.Ask(owner);
            if (clear && owner > 0 && x - r < detail::Face(owner - 1))
                clear = asking.Ask(copy = owner - 1);
            if (clear && owner < last && x + r > detail::Face(owner))
                clear = asking.Ask(copy = owner + 1);
            if (!clear) {
                asking.DropAnswers();
                return false;
            }
            if (asking.AnyOverlap() || (filter != nullptr && FilterRefuses(filter, r, trial.centre)))
                return false;
            Create<D>(request, trial, owner, copy);
            return true;
        },
        CentreDraw::WholeBox);
}

// A client answers trials and makes the balls it is told to, until the end of the generation. An order
// whose image names no other process of the group is refused before anything is made.
template <class D> void ClientServes(const GenerateRequest &request) {
    const Scratch<D> scratch(D::Ball::BallEmpty());
    uint8_t bytes[Trial<D>::Bytes];
    for (;;) {
        switch (pkt_receive(0, bytes, Trial<D>::Bytes)) {
        case GenerateTrial:
            pkt_send(Overlaps<D>(*scratch, Trial<D>::Read(bytes), request.noShadow) ? Stop : GoOn, nullptr,
                     0);
            break;
        case GenerateCreate: {
            const Trial<D> trial = Trial<D>::Read(bytes);
            if (trial.imaged != 0 && !NeighbourReachable(trial.process))
                throw TVRExcept(BadPacket().Text());
            MakeBall<D>(request, trial);
            break;
        }
        case EndSending:
            return;
        default:
            throw TVRExcept(BadPacket().Text());
        }
    }
}

// Every process's ids checked: a client answers 6 when it holds one of the range, else 5.
template <class D> void CheckIds(const GenerateRequest &request) {
    if (!IsMaster()) {
        pkt_send(HoldsIdIn<D>(request) ? Stop : GoOn, nullptr, 0);
        return;
    }
    if (HoldsIdIn<D>(request))
        throw TVRExcept(MasterIdCheck().Text());
    for (int32_t client = 1; client < ProcessCount(); ++client)
        if (pkt_receive_empty(client) != GoOn)
            throw TVRExcept(SlaveIdCheck().Text());
}

} // namespace gen_detail

template <class D> void gen(const GenerateRequest &request, Console &console, Symbol *filter) {
    using namespace gen_detail;
    CheckFitsSlabs(State(), request.id[0], request.radius[1]);
    CheckIds<D>(request);
    if (IsMaster()) {
        const int32_t count = MasterGenerates<D>(request, console, filter);
        pkt_send(EndSending, nullptr, EveryClient);
        ReportGenerated(request, count, console);
    } else {
        // A client that holds an id of the range has said so; the master's error ends the command.
        if (HoldsIdIn<D>(request))
            return;
        ClientServes<D>(request);
    }
    const String self = IntToString(ProcessId());
    console << FormatMessageArgs(Resolving().Text(), self.Text()).Text() << std::flush;
    resolve_imageOf<D>();
    console << FormatMessageArgs(ResolveDone().Text(), self.Text()).Text() << '\n';
    NotifyBallsChanged();
}

} // namespace Par
