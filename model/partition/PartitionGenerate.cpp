// GENERATE in partition mode: the master draws the trials; each trial is tested for overlap by the
// processes whose slabs it reaches, and an accepted one is made by its owner and by the one
// neighbour its image names.

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/balls/GenerateCommand.h"
#include "model/partition/BallImage.h"
#include "model/partition/Par.h"

#include <memory>
#include <vector>

namespace {

const ModelErrorMessage MasterIdCheck("Bad ID check from master");
const ModelErrorMessage SlaveIdCheck("Bad ID check from slave");
const ModelErrorMessage GenInternal("internal error in Par::gen");
const ModelErrorMessage GenBadPacket("Bad packet type received (GEN)");
const ModelGeneralMessage Resolving("Resolving shared particles process(%1)...");
const ModelGeneralMessage ResolveDone("Done! process(%1)");

constexpr int32_t TrialBytes = 48;

[[noreturn]] void Raise(const Message &text) { throw TVRExcept(text.Text()); }

struct BallDeleter {
    void operator()(Ball *ball) const { delete ball; }
};

// Packets 17 and 18: id, radius, centre, and for 18 the image flag and neighbour.
struct Trial {
    int32_t id = 0;
    double radius = 0.0;
    Vector3D centre;
    uint8_t imaged = 0;
    int32_t neighbour = 0;

    void Write(uint8_t (&bytes)[TrialBytes]) const {
        FieldBuffer out;
        out.PutI32(id);
        out.PutI32(0);
        out.PutF64(radius);
        out.PutF64(centre.x);
        out.PutF64(centre.y);
        out.PutF64(centre.z);
        out.PutU8(imaged);
        for (int i = 0; i < 3; ++i)
            out.PutU8(0);
        out.PutI32(neighbour);
        std::copy(out.Data(), out.Data() + TrialBytes, bytes);
    }
    static Trial Read(const uint8_t (&bytes)[TrialBytes]) {
        FieldReader in(bytes, TrialBytes);
        Trial t;
        t.id = in.GetI32();
        in.Skip(4);
        t.radius = in.GetF64();
        const double x = in.GetF64();
        const double y = in.GetF64();
        t.centre = Vector3D(x, y, in.GetF64());
        t.imaged = in.GetU8();
        in.Skip(3);
        t.neighbour = in.GetI32();
        return t;
    }
};

bool HoldsIdIn(const GenerateRequest &request) {
    for (const Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
        if (ball->id >= request.id[0] && ball->id <= request.id[1])
            return true;
    return false;
}

double Face(int32_t k) { return Par::State().coordinates[k]; }

// The processes that test a trial: its owner and the neighbours whose slabs it reaches into.
std::vector<int32_t> Testers(int32_t owner, double x, double r) {
    std::vector<int32_t> testers{owner};
    if (owner > 0 && x - r < Face(owner - 1))
        testers.push_back(owner - 1);
    if (owner < ProcessCount() - 1 && x + r > Face(owner))
        testers.push_back(owner + 1);
    return testers;
}

// The neighbour that gets a copy: the right one when the trial reaches into both; -1 for none.
int32_t CopyNeighbour(int32_t owner, double x, double r) {
    if (owner < ProcessCount() - 1 && x + r > Face(owner))
        return owner + 1;
    if (owner > 0 && x - r < Face(owner - 1))
        return owner - 1;
    return -1;
}

bool Overlaps(Ball &scratch, const Trial &trial, bool noShadow) {
    scratch.id = trial.id;
    scratch.Position() = trial.centre;
    scratch.radius = trial.radius;
    return GenerateTry(scratch, noShadow);
}

void MakeBall(const GenerateRequest &request, const Trial &trial) {
    Ball *ball = new Ball(trial.centre, trial.radius, static_cast<uint32_t>(trial.id), request.hertz ? 1 : 0,
                          0, request.density);
    if (trial.imaged != 0)
        SetBallImage(*ball, trial.neighbour, 0);
}

// Asks the remote testers; true when any of them finds an overlap.
bool RemoteOverlap(const std::vector<int32_t> &testers, const Trial &trial) {
    uint8_t bytes[TrialBytes];
    trial.Write(bytes);
    int32_t remote = 0;
    for (const int32_t tester : testers)
        if (tester != 0) {
            Par::pkt_send(Par::GenerateTrial, bytes, tester);
            CommFlush(tester);
            ++remote;
        }
    if (remote > 2)
        Raise(GenInternal);
    bool overlap = false;
    for (const int32_t tester : testers) {
        if (tester == 0)
            continue;
        const int32_t answer = Par::pkt_receive_empty(tester);
        if (answer != Par::GoOn && answer != Par::Stop)
            Raise(GenInternal);
        overlap = overlap || answer == Par::Stop;
    }
    return overlap;
}

// The owner's ball and the neighbour's copy, each with an image towards the other.
void Create(const GenerateRequest &request, Trial trial, int32_t owner, int32_t neighbour) {
    for (const int32_t process : {owner, neighbour}) {
        if (process < 0)
            continue;
        trial.imaged = neighbour >= 0 ? 1 : 0;
        trial.neighbour = process == owner ? neighbour : owner;
        if (process == 0) {
            MakeBall(request, trial);
            continue;
        }
        uint8_t bytes[TrialBytes];
        trial.Write(bytes);
        Par::pkt_send(Par::GenerateCreate, bytes, process);
    }
    BallList &list = BallList::Instance();
    if (static_cast<uint32_t>(trial.id) > list.highestId)
        list.highestId = static_cast<uint32_t>(trial.id);
}

int32_t MasterGenerates(const GenerateRequest &request, Console &console, Symbol *filter) {
    const std::unique_ptr<Ball, BallDeleter> scratch(Ball::BallEmpty());
    return PlaceBalls(request, console, [&](const Vector3D &centre, double r, int32_t id) {
        Trial trial;
        trial.id = id;
        trial.radius = r;
        trial.centre = centre;
        const int32_t owner = Par::OwnerOf(centre.x);
        const std::vector<int32_t> testers = Testers(owner, centre.x, r);
        bool overlap = false;
        for (const int32_t tester : testers)
            if (tester == 0)
                overlap = Overlaps(*scratch, trial, request.noShadow);
        if (RemoteOverlap(testers, trial) || overlap)
            return false;
        if (filter != nullptr && FilterRefuses(filter, r, centre))
            return false;
        Create(request, trial, owner, CopyNeighbour(owner, centre.x, r));
        return true;
    });
}

void ClientServes(const GenerateRequest &request) {
    const std::unique_ptr<Ball, BallDeleter> scratch(Ball::BallEmpty());
    uint8_t bytes[TrialBytes];
    for (;;) {
        switch (Par::pkt_receive(0, bytes, TrialBytes)) {
        case Par::GenerateTrial:
            Par::pkt_send(Overlaps(*scratch, Trial::Read(bytes), request.noShadow) ? Par::Stop : Par::GoOn,
                          nullptr, 0);
            CommFlush(0);
            break;
        case Par::GenerateCreate:
            MakeBall(request, Trial::Read(bytes));
            break;
        case Par::EndSending:
            return;
        default:
            Raise(GenBadPacket);
        }
    }
}

void CheckIds(const GenerateRequest &request) {
    if (!IsMaster()) {
        const bool held = HoldsIdIn(request);
        Par::pkt_send(held ? Par::Stop : Par::GoOn, nullptr, 0);
        CommFlush(0);
        return;
    }
    if (HoldsIdIn(request))
        Raise(MasterIdCheck);
    for (int32_t client = 1; client < ProcessCount(); ++client)
        if (Par::pkt_receive_empty(client) != Par::GoOn)
            Raise(SlaveIdCheck);
}

} // namespace

namespace Par {

void gen(const GenerateRequest &request, Console &console, Symbol *filter) {
    CheckIds(request);
    if (IsMaster()) {
        const int32_t count = MasterGenerates(request, console, filter);
        pkt_send(EndSending, nullptr, EveryClient);
        ReportGenerated(request, count, console);
    } else {
        // A client that holds an id of the range has said so; the master's error ends the command.
        if (HoldsIdIn(request))
            return;
        ClientServes(request);
    }
    const String self = IntToString(ProcessId());
    console << FormatMessageArgs(Resolving.Text(), self.Text()).Text() << std::flush;
    resolve_image();
    console << FormatMessageArgs(ResolveDone.Text(), self.Text()).Text() << '\n';
    NotifyBallsChanged();
}

} // namespace Par
