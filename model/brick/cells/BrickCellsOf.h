#pragma once

#include "model/brick/BrickModelOf.h"

#include <cstdint>
#include <functional>
#include <vector>

class BrickDrawList;
class Console;
class Range;
class String;
template <class V> struct ValueModifierOf;

// The cells of either program's brick model brought to life in the form their kind asks for (real
// balls, matrix nodes, an element's corner nodes) and converted between forms at run time, keeping
// positions, velocities, displacements, fixities and contact forces. The dimension's brick model
// gives a captured contact's installation (InstallContact) and a contact's correction for the
// motion of its nodes (TakeNodeMotion), the balls' law of motion (BallsLawOfMotion) and the force
// pass (ForcePass). The members are defined in BrickCellsOfImpl.h and instantiated once in each
// program's brick cells, with those of BrickMotionOf.h, BrickDrawingOf.h and BrickExchangeOf.h.
template <class D> class BrickCellsOf : public BrickModelOf<D> {
public:
    using Base = BrickModelOf<D>;
    using Vector = typename D::Vector;
    using Ball = typename D::Ball;
    using Contact = typename D::Contact;
    using typename Base::BrickBall;
    using typename Base::BrickCell;
    using typename Base::BrickContact;
    using typename Base::BrickNode;
    using typename Base::MatrixContact;
    using typename Base::TransferRecord;

    // The form of cell c from the corner of the matrix: a ball per brick ball with the captured
    // contact states on their contacts; a node per brick ball sharing the model's matrix contacts,
    // the nodes of paired balls starting with the negated captured forces of their partners; the
    // element's corner nodes, each with its share of the brick's mass (the motion of nodes that
    // exist is kept).
    void MakeBallCell(int32_t c, const Vector &corner);
    void MakeMatrixCell(int32_t c, const Vector &corner);
    void MakeElementCell(int32_t c, const Vector &corner);
    // "build assembly": one replica of the brick in every ball and hsmatrix cell, side by side from
    // the corner, as real balls of the particle model; the images that the next cell's balls stand
    // for are left out, the balls on the outer faces fixed, and the captured contact states put back
    // on the new contacts. Defined in BrickAssemblyOf.h.
    void MakeAssembly(Console &console, const Vector &corner);
    // "multi_installBrick": "matrix" (from a ball cell), "null" (from any) or "ball" (from a matrix
    // cell), compared whole, from the model's origin; anything else changes nothing. The partners
    // are refreshed after.
    void InstallBrick(int32_t c, const String &text);
    // Pairs towards null cells lose their partner (the plane follows the periodic wrap there, as its
    // exchange does; space does not); in ball cells the balls whose pairs keep one are the
    // exchange's.
    void RefreshPartners();
    // The cell a pair of cell (i, j, k) addresses, wrapped along the periodic axes when asked with
    // the shift of the positions sent there; -1 for a cell outside the matrix.
    int32_t PairTarget(int32_t i, int32_t j, int32_t k, const BrickPair &pair, bool wrap,
                       Vector &shift) const;
    // The law of motion of the nodes of the own matrix and element cells: a step three times the
    // capture's weighs the nodes nine times as much (a smaller one leaves them); nodes of image balls
    // move only along their fixed axes, element nodes only change velocity. Their forces are spent.
    void MatrixMotion();
    // The incremental forces of the own matrix and element cells from the nodes' velocities, which
    // become the nodes' applied forces. "Element cells need a stiffness table: use BUILD READ" when
    // an own element cell has no table.
    void MatrixForces();

    // The hooks of the model commands. A ball of an own ball cell is deleted (in multi-processor
    // mode): its entry goes, and its pairs lose their partner.
    void BallDeleted(const Ball &ball);
    // "fix" and "free" (keywords 1 to Axes, x to z) and the ball property command (components 0 to
    // Axes - 1 the velocity, then the displacement) for the nodes of the own matrix and element cells
    // in range; other keywords and components change nothing.
    void FixNodes(int32_t keyword, uint8_t value, const Range *range);
    void SetNodeProperty(int32_t component, const ValueModifierOf<Vector> &value, const Range *range);
    // A ball of a ball cell that stands for the master of the next cell: the exchange moves it.
    bool IsImage(const Ball &ball) const;
    // The nodes of the own matrix and element cells in cell-index and node order, those the range
    // holds (all without one; the plane's at z = 0).
    void ForEachOwnNode(const Range *range, const std::function<void(BrickNode &)> &visit) const;

    // The drawing of the own cells: a node shape (a sphere in space, a disk in the plane) of 0.3 x
    // scale at every node in the range; a line along every matrix contact of a cell that has the
    // contacts and the edges of every element (space's twelve; the plane's four and both diagonals).
    // The boxes of the nodes and of the matrix contacts' ends start at (1e20, ...) and (-1e20, ...),
    // and stay there without such cells.
    void DrawNodes(const Range &range, BrickDrawList &list, float scale) const;
    void DrawElements(BrickDrawList &list) const;
    void BallExtent(Vector &minimum, Vector &maximum) const;
    void ContactExtent(Vector &minimum, Vector &maximum) const;

    // The cycle of the multi-processor mode. Before the first step every cell's item count is 0;
    // the velocity phase runs in place of the clump and ball motion and the periodic update (the
    // balls' law of motion, the nodes', then the velocities packed, exchanged and unpacked), the
    // force phase in place of the force passes.
    void ClearItemCounts();
    void VelocityPhase(double &sum, int32_t &count, Console &console);
    void ForcePhase(Console &console);
    void PackVelocities();
    void UnpackVelocities();
    void PackForces();
    void UnpackForces();
    // The records queued for other processes' cells go to their owners, the shared records of every
    // cell to every process; the transport must be installed.
    void ExchangeVelocities(Console &console);
    void ExchangeForces(Console &console);

protected:
    // Visits every cell with its indices, i outermost, then j, then k.
    template <class Visit> void ForEachCellIjk(const Visit &visit) {
        for (int32_t i = 0; i < this->nx; ++i)
            for (int32_t j = 0; j < this->ny; ++j)
                for (int32_t k = 0; k < this->nz; ++k)
                    visit(i, j, k, this->cells[static_cast<std::size_t>(this->CellIndex(i, j, k))]);
    }
    void CellIndices(int32_t c, int32_t &i, int32_t &j, int32_t &k) const;
    // Where brick ball t sits in cell c of a matrix from the corner.
    Vector BallPosition(int32_t t, int32_t c, const Vector &corner) const;
    bool ValidContact(const BrickContact &record) const;
    // The first contact of a's chain with b; "Error number 1 in brick-building logic" for a chain
    // entry that does not name a.
    static Contact *ContactBetween(Ball &a, Ball &b);
    // The record's density and material; the ball's contacts made at its creation take them.
    static void TakeRecordMaterial(Ball &ball, const BrickBall &record);
    // The record's contact-bond strengths and the parallel bond's radius multiplier, stiffnesses and
    // strengths, when the record has a parallel bond (the dimension puts on the bond's state).
    static void InstallBonds(Contact &contact, const BrickContact &record);
    void RemoveCellBalls(BrickCell &cell);
    // The assembly's tests of a brick ball in cell at = (i, j, k): whether the cell leaves out the
    // image record (along a direction the record crosses, inside the matrix, the neighbouring cell
    // on its side is a ball or hsmatrix cell, or the image has more than one other family member),
    // and whether its ball lies on an outer face of the matrix on a side the record crosses.
    bool LeavesOut(const BrickBall &record, const int32_t (&at)[3]) const;
    bool OnOuterFace(const BrickBall &record, const int32_t (&at)[3]) const;
    // The assembly's step for contact record t, given the balls made from each record in the order
    // made: on each ball made from the record's end that is no image, latest first, the first
    // contact with a ball made from the other end or one of its family gets the record's state.
    // Space passes over contacts whose ends are both fixed in x.
    void InstallOnReplicas(int32_t t, const std::vector<std::vector<Ball *>> &made);

private:
    struct ExchangeState;
    // Queues the record in the cell's items; "commBuf overflow" when they are full.
    void Append(BrickCell &cell, const TransferRecord &item);
    void PackElementVelocities(int32_t i, int32_t j, int32_t k, BrickCell &cell);
    void PackPairVelocities(int32_t i, int32_t j, int32_t k, BrickCell &cell);
    void Exchange(Console &console, bool velocities);
    // Calls visit(first, second) with the end nodes of every matrix contact of the own cells that
    // have the contacts.
    void
    ForEachOwnMatrixContact(const std::function<void(const BrickNode &, const BrickNode &)> &visit) const;
    typename D::BrickModel &Self() { return static_cast<typename D::BrickModel &>(*this); }
    void ConvertToMatrix(int32_t c);
    void ConvertToBalls(int32_t c);
    void ConvertToNull(int32_t c);
};
