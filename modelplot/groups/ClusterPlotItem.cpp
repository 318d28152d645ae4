/*
 * Sorts the model's balls into sets and draws or exports each set under one number.
 * BuildDisplayList and SendToClient both run Scan, so they number the sets by the same rule. Scan
 * picks a seed, the virtual Gather fills a list from it, and the callback consumes the list and
 * answers whether its number was used up. The visited bits live on the balls themselves and are
 * shared by the cluster and clump items, so a scan has to clear them before it starts.
 */
#include "modelplot/groups/ClusterPlotItem.h"

#include "graph/modelitems/ClientGeometry.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/core/Message.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/clumps/Clump.h"
#include "model/contacts/Contact.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot/clients/PlotFilter.h"
#include "modelplot/groups/ClusterWalk.h"

namespace {

const Keyword KwCluster("cluster", ModelItemCategory);
const Keyword KwClump("clump", ModelItemCategory);
const GeneralMessage ClusterName("Cluster");
const GeneralMessage ClumpName("Clumps");
const GeneralMessage ScanningText("<< Scanning Balls >>");

// An unbroken contact bond or a parallel bond between two balls, on no joint set.
bool Joins(const Contact &contact) {
    const bool bonded = (contact.HasBond() && !contact.Broken()) || contact.GetParallelBond();
    // A broken contact bond still joins when a parallel bond is present. The walk casts the
    // contact's other end to a ball, so the BallKind test must stay.
    return bonded && contact.End2Kind() == BallKind && contact.Rare().jointSet == 0;
}

} // namespace

ClusterPlotItem::ClusterPlotItem(ModelView *view, bool prototype) : BallPlotItem(view, prototype) {
    if (prototype)
        return;
    SetAutoColors(true);
    // Joins reads parallel bonds, contact bonds and joint sets, so a change in one of these can
    // split or merge clusters; a new condition there needs its own subscription here.
    SubscribeParallelBondsChanged(ChangeListener(), 2);
    SubscribeContactsDeleted(ChangeListener(), 2);
    SubscribeContactBondsChanged(ChangeListener(), 2);
    SubscribeJointSetsChanged(ChangeListener(), 2);
}

String ClusterPlotItem::Name() { return String(ClusterName.Text()); }

std::unique_ptr<PlotItem> ClusterPlotItem::CreateFromKeyword(Command &command, int *position,
                                                             ModelView *view) {
    return MatchesKeyword(KwCluster, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> ClusterPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<ClusterPlotItem>(view);
}

template <class Add> void ClusterPlotItem::Scan(Add &&add) {
    CaptionNotice notice(Caption(), String(ScanningText.Text()));
    const PlotFilter filter(*this);
    // The filter is a local of this scan, so Filter() may be called only while the scan runs.
    filter_ = &filter;
    for (Ball *ball = BallList::Instance().First(); ball; ball = BallList::Next(ball))
        ClusterWalk::ClearVisited(*ball);
    std::uint32_t number = 1;
    std::vector<Ball *> list;
    for (Ball *ball = BallList::Instance().Last(); ball; ball = BallList::Previous(ball)) {
        CheckInterrupt();
        // A ball that fails the filter is skipped without being marked, so a later walk can still
        // pass through it.
        if (ClusterWalk::Visited(*ball) || !filter.PassesBall(*ball))
            continue;
        list.clear();
        Gather(*ball, list);
        // Sets of 3, 1 and 2 balls, met in that order, get 1, 0 and 2: the single ball leaves the
        // number free for the next set.
        if (add(list, number))
            ++number;
    }
    filter_ = nullptr;
}

void ClusterPlotItem::BuildDisplayList() {
    OwnList().Clear();
    Scan([this](const std::vector<Ball *> &list, std::uint32_t number) { return AddCluster(list, number); });
}

std::int32_t ClusterPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                           std::int32_t itemNumber) {
    ClientPicture picture = StartPicture(viewNumber, itemNumber, ClientFlags(Shade()));
    std::vector<GeometryCircle> spheres;
    Scan([&](const std::vector<Ball *> &list, std::uint32_t number) {
        return ExportCluster(picture.ids, picture.indices, spheres, list, number);
    });
    return SendPicture(client, &PlotClient::SendBalls, 0, picture, spheres);
}

void ClusterPlotItem::Gather(Ball &seed, std::vector<Ball *> &list) {
    // The filter decides only what is listed, not where the walk goes. In a chain A-B-C with B
    // filtered out, seed C lists C and A, and both get one number.
    ClusterWalk::GatherLinked(seed, list, Joins, [this](Ball &ball) { return Filter().PassesBall(ball); });
}

bool ClusterPlotItem::AddCluster(const std::vector<Ball *> &list, std::uint32_t number) {
    if (list.empty())
        return false;
    const bool numbered = list.size() > 1;
    for (Ball *ball : list)
        AddSphere(ball->Position(), ball->Radius(), numbered ? std::int32_t(number) : 0,
                  numbered ? std::int32_t(number) : 0);
    return numbered;
}

bool ClusterPlotItem::ExportCluster(std::vector<std::int32_t> &ids, std::vector<std::int32_t> &colours,
                                    std::vector<GeometryCircle> &spheres, const std::vector<Ball *> &list,
                                    std::uint32_t number) {
    const bool numbered = list.size() > 1;
    for (Ball *ball : list) {
        // The three arrays stay parallel: entry i of each belongs to the same ball.
        ids.push_back(ball->id);
        colours.push_back(numbered ? std::int32_t(number) : 0);
        spheres.push_back(ClientGeometry::Sphere(ball->Position(), ball->Radius()));
    }
    return numbered;
}

String ClumpPlotItem::Name() { return String(ClumpName.Text()); }

std::unique_ptr<PlotItem> ClumpPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesKeyword(KwClump, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> ClumpPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<ClumpPlotItem>(view);
}

void ClumpPlotItem::Gather(Ball &seed, std::vector<Ball *> &list) {
    // The seed is not tested here, as Scan has already passed it with PassesBall; only the other
    // members are judged with the clump.
    ClusterWalk::GatherClump(seed, list, [this](Ball &ball, const Vector3D &centre, Clump &clump) {
        return Filter().PassesBallOf(ball, centre, clump);
    });
}
