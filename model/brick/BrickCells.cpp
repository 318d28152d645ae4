// Space's cells: the forms of BrickCellsOf, a contact corrected for the motion of its nodes, and the
// cells kept consistent when the model commands delete balls or change nodes.

#include "durv/ranges/Range.h"
#include "model/balls/Ball.h"
#include "model/brick/BrickCellsOfImpl.h"
#include "model/brick/BrickModel.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ParallelBond.h"
#include "model/cycle/ModelState.h"
#include "model/module/ValueModifier.h"

template class BrickCellsOf<Dim3>;

void BrickModel::TakeNodeMotion(Contact &contact, const Vector3D &n, const Vector3D &du, double bondArea) {
    const double dn = du.Dot(n);
    const Vector3D ds = du - dn * n;
    contact.NormalForce() -= contact.Kn() * dn;
    contact.ShearForce() -= contact.Ks() * ds;
    if (ParallelBond *bond = contact.GetParallelBond()) {
        bond->normalForce = -(bondArea * bond->kn * dn);
        bond->shearForce = -(bondArea * bond->ks) * ds;
    }
}

bool BrickModel::IsImage(const Ball &ball) const {
    const int32_t c = ball.periodicFlags;
    const int32_t t = ball.imageInfo;
    if (c < 0 || c >= cellCount || t < 0 || t >= ballCount)
        return false;
    const BrickCell &cell = cells[static_cast<std::size_t>(c)];
    return static_cast<std::size_t>(t) < cell.exchanged.size() &&
           cell.exchanged[static_cast<std::size_t>(t)] != 0 &&
           !balls[static_cast<std::size_t>(t)].siblings.empty();
}

void BrickModel::BallDeleted(const Ball &ball) {
    if (ModelState::Instance().brickOn == 0)
        return;
    BrickCell *cell = Cell(ball.periodicFlags);
    const int32_t t = ball.imageInfo;
    if (cell == nullptr || !Owned(*cell) || t < 0 || static_cast<std::size_t>(t) >= cell->balls.size() ||
        cell->balls[static_cast<std::size_t>(t)] != &ball)
        return;
    cell->balls[static_cast<std::size_t>(t)] = nullptr;
    for (auto [pairs, model] :
         {std::pair{&cell->imagePairs, &imagePairs}, std::pair{&cell->masterPairs, &masterPairs}}) {
        if (!*pairs)
            continue;
        for (std::size_t n = 0; n < (*pairs)->size(); ++n)
            if ((**pairs)[n].ball == t)
                brickcells::OwnPairs(*pairs, *model)[n].partner = -1;
    }
}

void BrickModel::ForEachOwnNode(const Range *range, const std::function<void(BrickNode &)> &visit) const {
    for (const BrickCell &cell : cells) {
        if (!Owned(cell) || (cell.kind != BrickCell::Matrix && cell.kind != BrickCell::Element) ||
            cell.nodes == nullptr)
            continue;
        for (int32_t n = 0; n < cell.nodeCount; ++n) {
            BrickNode &node = cell.nodes[n];
            if (range == nullptr || range->Contains(node.position, &node))
                visit(node);
        }
    }
}

void BrickModel::FixNodes(int32_t keyword, uint8_t value, const Range *range) {
    if (keyword < 1 || keyword > 3)
        return;
    ForEachOwnNode(range, [&](BrickNode &node) { node.fix[keyword - 1] = value; });
}

void BrickModel::SetNodeProperty(int32_t component, const ValueModifier &value, const Range *range) {
    if (component < 0 || component > 5)
        return;
    ForEachOwnNode(range, [&](BrickNode &node) {
        Vector3D &field = component < 3 ? node.velocity : node.displacement;
        value.Apply(field.Component(component % 3), node.position);
    });
}
