/*
 * Groups linked disks into clusters and draws each as plain disks or as one outlined polygon.
 * BuildDisplayList takes unvisited disks that pass the filter as seeds, Collect gathers the group
 * and DrawCluster draws it. For a skin, BuildSkin walks counter-clockwise round the outside:
 * NextBoundary picks where to leave the current disk and AppendArc adds the points up to there.
 * The clump item reuses this path with its own link test and gathering. The outline's points build
 * up in skinPoints_, a member these methods share.
 */
#include "modelplot2d/clusters/ClusterPlotItem.h"

#include "graph/subwindows/CaptionWindow.h"
#include "kernel/app/PlotClient.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/bodies/ModelKind.h"
#include "model/contacts/Contact.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/clumps/Clump.h"
#include "model2d/contacts/Contact.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot/groups/ClusterWalk.h"
#include "modelplot2d/PlotFilter2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace plot2d {

namespace {

const Keyword KwCluster("cluster", ModelItemCategory);
const Keyword KwClump("clump", ModelItemCategory);
const Keyword KwSkin("skin", ModelItemCategory);
const Keyword KwSkinAngle("angle", ModelItemCategory);
const GeneralMessage ClusterName("Cluster");
const GeneralMessage ClumpName("Clumps");
const GeneralMessage SkinLabel("        Skin : ");
const GeneralMessage SkinAngleLabel("       Angle : ");
const GeneralMessage ScanningText("<< Scanning Balls >>");
const GeneralMessage ZeroContactsText("Zero contacts - unable to process skin plot");

constexpr double TwoPi = 2.0 * std::numbers::pi;
constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;
// 20 degrees, about 0.349 radians; Parse and List convert from and to degrees.
constexpr float StartSkinAngle = float(20.0 / DegreesPerRadian);
// The finest step an arc of a skin takes: a step of zero or less (or one too small to move the angle
// on) would never reach the arc's end.
constexpr double FinestSkinStep = 0.01 / DegreesPerRadian;
// A leaving angle is at least this far past the arriving one.
constexpr double AngleStep = 0.001;

// The angle raised by whole turns until it is at least the floor.
double AtLeast(double angle, double floor) {
    // An angle of -1.0 with a floor of 0.001 becomes about 5.283; one already at or above the
    // floor is returned unchanged.
    while (angle < floor)
        angle += TwoPi;
    return angle;
}

Point2f PointAt(const model2d::Ball &ball, double angle) {
    return Point2f{float(ball.position.x + ball.radius * std::cos(angle)),
                   float(ball.position.y + ball.radius * std::sin(angle))};
}

// The two points where the circles cross; false when they do not, or when the centres coincide. The
// roles of x and y are swapped when the centres differ more in x, so that the division is by the
// larger difference.
bool CircleIntersection(const model2d::Ball &a, const model2d::Ball &b, Vector2D &first, Vector2D &second) {
    double x1 = a.position.x, y1 = a.position.y, x2 = b.position.x, y2 = b.position.y;
    const bool swapped = std::fabs(y1 - y2) < std::fabs(x1 - x2);
    if (swapped) {
        if (std::fabs(x1 - x2) < 1e-6 * std::fabs(x1))
            return false;
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    const double d = y2 - y1;
    if (d == 0.0)
        return false;
    const double r1 = a.radius, r2 = b.radius;
    // Subtracting the circles' equations leaves the line y = m + t * x through both crossing
    // points; put into the first circle it gives a quadratic in x. Unit circles at (0, 0) and (0,
    // 1) give t = 0, m = 0.5 and a discriminant of 3, so the points are about (-0.866, 0.5) and
    // (0.866, 0.5).
    const double t = (x1 - x2) / d;
    const double m = (r1 * r1 - r2 * r2 - x1 * x1 + x2 * x2 - y1 * y1 + y2 * y2) / (2.0 * d);
    const double qa = 1.0 + t * t;
    const double qb = 2.0 * (t * (m - y1) - x1);
    const double qc = x1 * x1 + (m - y1) * (m - y1) - r1 * r1;
    const double discriminant = qb * qb - 4.0 * qa * qc;
    // Negative when the circles stand apart or one lies inside the other; zero when they touch,
    // which gives the same point twice.
    if (discriminant < 0.0)
        return false;
    const double root = std::sqrt(discriminant);
    const double xa = (-qb - root) / (2.0 * qa), xb = (-qb + root) / (2.0 * qa);
    first = Vector2D(xa, m + t * xa);
    second = Vector2D(xb, m + t * xb);
    if (swapped) {
        first = Vector2D(first.y, first.x);
        second = Vector2D(second.y, second.x);
    }
    return true;
}

double AngleAbout(const model2d::Ball &ball, const Vector2D &point) {
    return std::atan2(point.y - ball.position.y, point.x - ball.position.x);
}

} // namespace

// Where the outline goes on from a disk: the next disk, the angle it leaves the disk at, and whether
// it crosses into the next disk where their circles meet.
struct ClusterPlotItem::Step {
    model2d::Ball *next = nullptr;
    double leave = 0.0;
    bool crossing = false;
};

ClusterPlotItem::ClusterPlotItem(ModelView *view, bool prototype)
    : BallPlotItem(view, prototype), skinAngle_(StartSkinAngle) {
    // Only a real item listens for changes to bonds, contacts and joint sets, which decide what
    // IsLink answers.
    if (prototype)
        return;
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

int ClusterPlotItem::Parse(Command &command, int *position) {
    const int code = BallPlotItem::Parse(command, position);
    // The skin keyword is tried only when the ball's options did not recognise the word.
    if (code != ReadUnrecognized || !MatchesKeyword(KwSkin, command, position))
        return code;
    if (MatchesKeyword(KwSkinAngle, command, position)) {
        // Giving an angle also turns the skin on: "skin angle 10" stores about 0.1745 radians and
        // sets skin_ to 1.
        skinAngle_ = float(command.Real(position) / DegreesPerRadian);
        skin_ = 1;
    } else {
        skin_ = command.Bool(position);
    }
    Touch();
    return ReadOk;
}

void ClusterPlotItem::SetSkin(bool on) {
    skin_ = on;
    Touch();
}

void ClusterPlotItem::SetSkinAngle(float radians) {
    skinAngle_ = radians;
    Touch();
}

void ClusterPlotItem::List(Console &console) {
    PaginationScope scope(console);
    BallPlotItem::List(console);
    console << SkinLabel << OnOffText(Skin()) << "\n";
    char degrees[32];
    std::snprintf(degrees, sizeof degrees, "%.2f", double(skinAngle_) * DegreesPerRadian);
    console << SkinAngleLabel << degrees << "\n";
}

void ClusterPlotItem::Save(File &stream) {
    BallPlotItem::Save(stream);
    // Restore reads these two fields in the same order and widths after the base's own, so both
    // methods must change together.
    stream.WriteU8(skin_);
    stream.WriteF32(skinAngle_);
}

void ClusterPlotItem::Restore(File &stream) {
    BallPlotItem::Restore(stream);
    skin_ = stream.ReadU8();
    skinAngle_ = stream.ReadF32();
}

void ClusterPlotItem::CopyFrom(PlotItem &other) {
    BallPlotItem::CopyFrom(other);
    // A source of another kind gives only its ball settings; a clump item passes the cast too, so
    // skin settings carry over between clusters and clumps.
    if (auto *source = dynamic_cast<ClusterPlotItem *>(&other)) {
        skin_ = source->skin_;
        skinAngle_ = source->skinAngle_;
    }
}

bool ClusterPlotItem::IsLink(const model2d::Contact &contact) {
    // A parallel bond links on its own, a contact bond only while unbroken. The test of the second
    // end matters to NextBoundary as well, which casts a link's other end to a disk.
    const bool bonded = contact.GetParallelBond() || (contact.bonded && !contact.broken);
    return bonded && contact.end2Kind == BallKind && contact.Rare().jointSet == 0;
}

void ClusterPlotItem::BuildDisplayList() {
    PlaneList().Clear();
    CaptionNotice notice(Caption(), String(ScanningText.Text()));
    model2d::BallList &balls = model2d::BallList::Instance();
    // The visited marks are kept with the disks, so they are cleared first; a disk still marked
    // would be passed over as a seed.
    balls.ForEach([](model2d::Ball &ball) { ClusterWalk::ClearVisited(ball); });
    std::int32_t number = 1;
    Cluster cluster;
    for (model2d::Ball *ball = balls.Last(); ball; ball = model2d::BallList::Previous(ball)) {
        CheckInterrupt();
        if (ClusterWalk::Visited(*ball) || !PassesPlotFilter2D(*this, *ball))
            continue;
        cluster.balls.clear();
        cluster.label = 0;
        Collect(*ball, cluster);
        // A single disk uses no number, so groups of 3, 1 and 2 disks are drawn in colours 1, 0
        // and 2.
        if (DrawCluster(cluster, number))
            ++number;
    }
}

std::int32_t ClusterPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                           std::int32_t itemNumber) {
    return SendPicture(client, &PlotClient::SendBalls, 0,
                       StartPicture(viewNumber, itemNumber, ClientFlags(Shade())),
                       std::vector<GeometryCircle>{});
}

void ClusterPlotItem::Collect(model2d::Ball &seed, Cluster &cluster) {
    ClusterWalk::GatherLinked(
        seed, cluster.balls, [this](const model2d::Contact &contact) { return IsLink(contact); },
        [this](model2d::Ball &ball) { return PassesPlotFilter2D(*this, ball); });
}

bool ClusterPlotItem::DrawCluster(const Cluster &cluster, std::int32_t number) {
    if (cluster.balls.empty())
        return false;
    // A lone disk never reaches BuildSkin, whose walk needs a link to follow.
    if (cluster.balls.size() == 1) {
        const model2d::Ball &ball = *cluster.balls.front();
        PlaneList().AddDisk(Point2f{float(ball.position.x), float(ball.position.y)}, float(ball.radius),
                            Color(0), 0);
        return false;
    }
    std::int32_t label = 0;
    // When the outline fails, the cluster falls back to plain disks, labelled with its number
    // instead of the polygon's label.
    if (Skin() && BuildSkin(cluster, label))
        PlaneList().AddPolygon(skinPoints_.data(), std::int32_t(skinPoints_.size()), Color(number), label);
    else
        DrawDisks(cluster, number);
    skinPoints_.clear();
    return true;
}

void ClusterPlotItem::DrawDisks(const Cluster &cluster, std::int32_t number) {
    for (const model2d::Ball *ball : cluster.balls)
        PlaneList().AddDisk(Point2f{float(ball->position.x), float(ball->position.y)}, float(ball->radius),
                            Color(number), number);
}

bool ClusterPlotItem::BuildSkin(const Cluster &cluster, std::int32_t &label) {
    model2d::Ball *start = cluster.balls.front();
    Vector2D mean;
    std::int32_t links = 0;
    for (model2d::Ball *ball : cluster.balls) {
        // The rightmost point of the group surely lies on the outline, so the walk starts at angle
        // 0 of the disk that reaches furthest right.
        if (ball->position.x + ball->radius > start->position.x + start->radius)
            start = ball;
        mean = mean + ball->position;
        // A link between two members is met in both disks' contact lists, so it already counts 2,
        // once for each way.
        for (model2d::Contact *c = ball->contacts; c; c = c->NextAt(ball))
            links += IsLink(*c);
    }
    mean = mean * (1.0 / double(cluster.balls.size()));
    label = cluster.label;
    if (ShowId() && label == 0) {
        const model2d::Ball *nearest = cluster.balls.front();
        for (const model2d::Ball *ball : cluster.balls)
            if ((ball->position - mean).Length() < (nearest->position - mean).Length())
                nearest = ball;
        label = nearest->id;
    }
    skinPoints_.clear();
    skinPoints_.push_back(PointAt(*start, 0.0));
    // Every link is walked at most twice, once each way; a walk that goes on longer has lost its way.
    const std::int32_t bound = links + 2;
    model2d::Ball *current = start;
    double theta = 0.0;
    for (std::int32_t steps = 0; steps <= bound; ++steps) {
        Step step;
        // Points gathered so far are dropped, so the caller never gets half an outline.
        if (!NextBoundary(*current, theta, step)) {
            skinPoints_.clear();
            return false;
        }
        // The outline began at angle 0 of this disk, so it closes at a full turn: a leaving angle
        // of 6.5 is cut back to about 6.283 and ends the walk, while 4.0 leads on to another disk.
        if (current == start)
            step.leave = std::min(step.leave, TwoPi);
        AppendArc(*current, theta, step.leave);
        if (current == start && step.leave >= TwoPi)
            return true;
        const Vector2D point(current->position.x + current->radius * std::cos(step.leave),
                             current->position.y + current->radius * std::sin(step.leave));
        current = step.next;
        // atan2 answers between -pi and pi; raising the result above zero keeps angles on the
        // start disk comparable with the full turn that closes the outline.
        theta = AtLeast(AngleAbout(*current, point), AngleStep);
        // At a crossing AppendArc has already added the shared point; across a gap this adds the
        // far end of the bridge.
        if (!step.crossing)
            skinPoints_.push_back(PointAt(*current, theta));
    }
    skinPoints_.clear();
    return false;
}

bool ClusterPlotItem::NextBoundary(const model2d::Ball &ball, double theta, Step &step) {
    if (!ball.contacts)
        throw TVRExcept(String(ZeroContactsText.Text()));
    // Larger than what AtLeast returns here, which stays within a turn of the floor, so the first
    // link examined is accepted.
    double best = theta + 2.0 * TwoPi;
    // The small step keeps the walk from leaving at the very point it has just arrived at, which
    // would send it straight back.
    const double floor = theta + AngleStep;
    for (model2d::Contact *c = ball.contacts; c; c = c->NextAt(&ball)) {
        if (!IsLink(*c))
            continue;
        auto *other = static_cast<model2d::Ball *>(c->OtherEnd(&ball));
        Vector2D first, second;
        if (CircleIntersection(ball, *other, first, second)) {
            // The smallest angle wins, being the first crossing met counter-clockwise, where the
            // neighbour takes over the outline. With theta 0, crossings at 0.5 and -0.5 become 0.5
            // and about 5.783, so 0.5 is taken.
            for (const Vector2D &point : {second, first}) {
                const double angle = AtLeast(AngleAbout(ball, point), floor);
                if (angle < best) {
                    best = angle;
                    step = Step{other, angle, true};
                }
            }
        } else {
            // Circles that do not cross are left in the direction of the other centre, the
            // shortest way over a gap.
            const double angle = AtLeast(AngleAbout(ball, other->position), floor);
            if (angle < best) {
                best = angle;
                step = Step{other, angle, false};
            }
        }
    }
    return step.next != nullptr;
}

void ClusterPlotItem::AppendArc(const model2d::Ball &ball, double theta, double phi) {
    const double s = std::max(double(skinAngle_), FinestSkinStep);
    // From 0 to 1.0 in steps of 0.349 the points fall at 0.349, 0.698 and 1.0: the end is added
    // separately, so the arc meets its leaving point whatever the step.
    for (double alpha = theta + s; alpha < phi; alpha += s)
        skinPoints_.push_back(PointAt(ball, alpha));
    skinPoints_.push_back(PointAt(ball, phi));
}

String ClumpPlotItem::Name() { return String(ClumpName.Text()); }

std::unique_ptr<PlotItem> ClumpPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesKeyword(KwClump, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> ClumpPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<ClumpPlotItem>(view);
}

bool ClumpPlotItem::IsLink(const model2d::Contact &contact) {
    if (contact.end2Kind != BallKind)
        return false;
    const model2d::Clump *clump = static_cast<const model2d::Ball *>(contact.end1)->clump;
    // Two disks outside any clump both hold null, so the null test keeps them from counting as
    // joined.
    return clump && clump == static_cast<const model2d::Ball *>(contact.end2)->clump;
}

// The range is tested on the clump: the plane has no cutting plane to leave single members out.
void ClumpPlotItem::Collect(model2d::Ball &seed, Cluster &cluster) {
    ClusterWalk::GatherClump(seed, cluster.balls,
                             [this](model2d::Ball &, const Vector3D &centre, model2d::Clump &clump) {
                                 return Objects().Contains(centre, &clump);
                             });
    // A seed in no clump leaves the label at 0.
    if (seed.clump)
        cluster.label = seed.clump->id;
}

} // namespace plot2d
