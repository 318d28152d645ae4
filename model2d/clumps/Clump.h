#pragma once

#include "durv/runtime/DurvValue.h"
#include "kernel/core/List.h"
#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>
#include <vector>

class File;

namespace model2d {

class Ball;

// A rigid group of disks that moves as one body in the plane, with a scalar moment of inertia and
// spin. The clump sums its members' forces, moves itself with local damping and gives every member
// the velocity and spin of the rigid motion, which the disks' own law of motion (held by their
// fixities) then applies. Its members carry the names of the three-dimensional clump's, so that the
// code written once over the dimension reads both.
class Clump : public ListNode {
public:
    static constexpr uint8_t KindCode = 103;

    // A new clump appended to the clump list; id 0 takes the list's highest id + 1.
    explicit Clump(int32_t id);
    // An empty clump in no list, for a restore.
    static Clump *Empty();
    // Releases every member, without deleting itself.
    ~Clump() override;

    int32_t TypeId() override { return 0; }
    int32_t KindId() override { return KindCode; }
    void Restore(File &stream) override;
    void Save(File &stream) override;
    void Relink() override;
    bool IsNode() override { return true; }
    uint8_t Kind() const { return KindCode; }
    void Position(Vector3D &out) const { out = Vector3D(centre.x, centre.y, 0.0); }

    // Makes the disk a member, keeping the momentum and angular momentum of clump and disk; a disk
    // of another clump leaves that one first.
    void AddBall(Ball &ball);
    // Releases a member (a disk of another clump is ignored); true when it was the last one, in
    // which case the clump has left its list and is destroyed.
    bool RemoveBall(Ball &ball);
    // The angular momentum of the rigid motion about the centre; the spin that gives it.
    double AngularMomentum() const { return inertia * spin; }
    void TakeAngularMomentum(double momentum) { spin = momentum / inertia; }
    // Axis 1 and 2 hold the translation along x and y, 3 the spin.
    void SetFix(int32_t axis, uint8_t value);
    // Masses, centre and inertia from the members; the contacts between members take their geometry
    // from the centres unless the clump is permanent. In partition mode the cycle's updates complete
    // the sums with the other processes' members (overProcesses). True when the mass is 0.
    bool ComputeMassProperties(bool overProcesses = false);
    // Before a run: members held, their internal contacts left out of the force pass, mass
    // properties and the members' mean damping. An empty clump is cleared (outside partition mode,
    // where its members may live elsewhere). True when the mass is 0.
    bool Prepare();
    // The damping becomes the mean of the members' (of every process's, overProcesses).
    void AverageDamping(bool overProcesses = false);
    // The members' forces and moments about the centre, and gravity; the force scale gains the free
    // axes' magnitudes.
    void SumForces();
    // The members' part of SumForces; gravity's part.
    void SumMemberForces();
    void AddGravity();
    // One step of the rigid motion; each free axis's unbalanced force adds to sum and count.
    void Move(double &sum, int32_t &count);
    bool FixedInTranslation() const { return velocityFixed[0] == 1 && velocityFixed[1] == 1; }

    Ball *firstBall = nullptr;
    Vector2D force;
    double forceScale = 0.0;
    Vector2D velocity;
    Vector2D centre;
    double scaledMass = 0.0;
    double mass = 0.0;
    int32_t id = 0;
    double damping = 0.0;
    int32_t updateInterval = 10;
    int32_t stepsSinceUpdate = 0;
    uint8_t full = 0;
    uint8_t permanent = 0;
    uint8_t velocityFixed[2] = {0, 0};
    double moment = 0.0;
    double inertia = 0.0;
    double spin = 0.0;
    // In partition mode: this clump's handle on every process (0 at the own number), and the own.
    std::vector<int32_t> processHandles;
    int32_t partitionHandle = 0;
    uint8_t spinFixed = 0;
    ExtraArray extras;

private:
    Clump();
    // Every field of the record zero but the update interval (10), the moment and the extras.
    void Clear();
    void UpdateInternalContacts();
};

} // namespace model2d
