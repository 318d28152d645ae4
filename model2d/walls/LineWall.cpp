#include "model2d/walls/LineWall.h"

#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/space/CellSpace.h"
#include "model2d/walls/OldWall.h"
#include "model2d/walls/WallList.h"

namespace model2d {

namespace {

constexpr int WallDeletedEvent = 5;

const ModelErrorMessage ZeroLengthSegment("Zero-length wall segment");
const ModelErrorMessage NoSegment("No wall segment, for standard wall");

} // namespace

LineWall::LineWall(uint32_t wallId, bool registration) : Wall(wallId, registration) { kind = FlatWallKind; }

Wall *LineWall::Create(uint32_t wallId) { return new LineWall(wallId, false); }

// A segment of no length would fail every later mapping of the model, so it is refused here: the
// nodes added since the last check go again, and a wall left with none is removed.
bool LineWall::Validate(String &message) {
    Wall::Validate(message);
    if (nodes != nullptr && !RenewSegments()) {
        message = ZeroLengthSegment.Text();
        DropNodesAfter(acceptedNodes);
        if (nodes == nullptr)
            Remove();
        return false;
    }
    if (nodes == nullptr) {
        message = NoSegment.Text();
        Remove();
        return false;
    }
    acceptedNodes = NodeCount();
    return true;
}

void LineWall::Extent(Vector2D &low, Vector2D &high) const { NodesExtent(low, high); }

void LineWall::DropNodesAfter(int16_t count) {
    if (count == 0) {
        FreeNodes();
        return;
    }
    WallNode *keep = FindNode(count);
    if (keep == nullptr)
        return;
    WallNode *drop = keep->next;
    keep->next = nullptr;
    nodes->prev = nullptr;
    while (drop != nullptr && drop != nodes) {
        WallNode *next = drop->next;
        delete drop;
        drop = next;
    }
    RenewSegments();
}

bool LineWall::MapToCells() { return MapNodesToCells(*this); }

bool LineWall::Move() {
    const double dt = ModelState::Instance().timestep;
    const bool remap = MoveNodes(velocity, spin, origin);
    origin += dt * velocity;
    position = origin;
    angle += spin * dt;
    return remap;
}

void LineWall::CreateContact(Body &ball) { KeepContacts(*this, static_cast<Ball &>(ball), true); }

double LineWall::BallOverlap(const Ball &ball, bool deep) const { return NodesOverlap(ball, deep); }

void LineWall::Reset(Body *source) {
    Wall::Reset(source);
    FreeNodes();
    // The source is a line wall or an old wall.
    if (const auto *other = dynamic_cast<const WallNodeList *>(source))
        CopyNodes(*other);
}

void LineWall::Remove() {
    // A wall without segments (one refused before it had any) holds no cell: rebuilding the cells for
    // it would drop contacts of the disks that the refused command never touched.
    const bool mapped = nodes != nullptr;
    // The callback is told a wall (not a ball) is going.
    RunObjectCallback(WallDeletedEvent, this, WallKind);
    FreeNodes();
    if (image != nullptr) {
        Dim2::DeleteImage(image);
        image = nullptr;
    }
    while (contacts != nullptr)
        Contact::Delete(contacts, true);
    UnmapFromCells();
    WallList::Instance().Remove(this);
    if (mapped) {
        CellSpace &space = CellSpace::Instance();
        space.RebuildAuto();
        space.RemapAll();
    }
    NotifyWallsChanged();
}

void LineWall::Draw(ModelDrawList2D &drawing) { DrawNodes(drawing, id); }

void LineWall::Save(File &stream) {
    Wall::Save(stream);
    SaveNodes(stream);
}

void LineWall::Restore(File &stream) {
    Wall::Restore(stream);
    RestoreNodes(stream);
    acceptedNodes = NodeCount();
}

WallNode *SegmentNode(Body *wall, uint32_t index) {
    if (wall == nullptr || index == 0)
        return nullptr;
    switch (wall->Kind()) {
    case FlatWallKind:
        return static_cast<LineWall *>(wall)->FindNode(static_cast<int32_t>(index));
    case OldWallKind:
        return static_cast<OldWall *>(wall)->FindNode(static_cast<int32_t>(index));
    default:
        return nullptr;
    }
}

uint16_t SegmentIndex(const WallNode *node) {
    return node != nullptr ? static_cast<uint16_t>(node->index) : 0;
}

} // namespace model2d
