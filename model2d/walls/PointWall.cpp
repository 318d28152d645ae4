/*
 * Makes a single point act as a wall, using the tracked point that the base class moves with the
 * velocity and turns about the origin. The cell test, contact test, contact geometry and drawing
 * all work from that point, so no other geometry has to be kept in step with it.
 */
#include "model2d/walls/PointWall.h"

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "model/walls/WallTypeSupport.h"
#include "model2d/ModelDrawList2D.h"
#include "model2d/contacts/Contact.h"
#include "model2d/walls/PointReach.h"
#include "model2d/walls/WallList.h"

namespace model2d {

namespace {

const ModelCommandKeyword KwCenter("center");

// The size a point is drawn at.
constexpr float DrawnRadius = 0.001f;

} // namespace

PointWall::PointWall(uint32_t wallId, bool registration) : Wall(wallId, registration) {}

Wall *PointWall::Create(uint32_t wallId) { return new PointWall(wallId, false); }

void PointWall::ParseTypeKeywords(Command &command, int &result) {
    static const Message *const words[] = {&KwCenter, nullptr};
    int which = 0;
    result = command.MatchKeywordList(words, &which);
    if (result != ReadOk)
        return;
    ReadLooseVector(command, trackPoint);
    NotifyWallsChanged();
}

void PointWall::Extent(Vector2D &low, Vector2D &high) const {
    low = Vector2D::Min(low, trackPoint);
    high = Vector2D::Max(high, trackPoint);
}

// The strict comparisons give a point on a shared edge to one cell only. With cells of size 1 and
// the point at x = 2, the cell from 2 to 3 counts its two corners at +1, while the cell from 1 to
// 2, with corners at -1 and 0, counts none.
void PointWall::ClassifyCorner(double x, double y, int &right, int &above) const {
    if (x > 0.0)
        ++right;
    if (y > 0.0)
        ++above;
}

bool PointWall::ContactTest(const Ball &ball, int32_t &featureKind, WallNode *&node) const {
    node = nullptr;
    featureKind = PointFeature;
    return ReachesPoint(ball, trackPoint);
}

void PointWall::ContactGeometry(Contact &contact, Vector2D &normal, double &overlap) {
    const Ball &ball = static_cast<const Ball &>(*contact.end1);
    // The test also rewrites the contact's feature and sets segment2 to null. Out of reach, normal
    // and overlap keep the caller's values.
    if (!ContactTest(ball, contact.featureKind, contact.segment2)) {
        contact.ClearForces();
        return;
    }
    const Vector2D toPoint = trackPoint - ball.position;
    const double distance = toPoint.Length();
    // Negative while the disk is near but not touching: radius 1, tolerance 0.01 and distance 1.02
    // give -0.02, inside the reach of 0.0283.
    overlap = ball.radius - distance;
    // A disk centred on the point has no direction to it, so the normal is zero instead of a
    // division by zero.
    normal = distance == 0.0 ? Vector2D() : toPoint * (1.0 / distance);
}

double PointWall::BallOverlap(const Ball &ball, bool) const { return PointOverlap(ball, trackPoint); }

void PointWall::Draw(ModelDrawList2D &list) {
    list.AddCircle(Point2f{static_cast<float>(trackPoint.x), static_cast<float>(trackPoint.y)}, DrawnRadius,
                   id);
}

} // namespace model2d
