#pragma once

#include "durv/runtime/DurvValue.h"
#include "kernel/core/List.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>
#include <vector>

class Ball;
class File;

// A rigid group of balls that moves as one body. Its members keep their relative positions: the
// clump sums their forces, moves itself with local damping and gives every member the velocity and
// spin of the rigid motion, which the balls' own law of motion (held by their fixities) then
// applies. Clumps live in ordinary memory and in the clump list.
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
    void Position(Vector3D &out) const { out = centre; }

    // Makes the ball a member, keeping the momentum and angular momentum of clump and ball; a ball of
    // another clump leaves that one first.
    void AddBall(Ball &ball);
    // Releases a member (a ball of another clump is ignored); true when it was the last one, in
    // which case the clump has left its list and is destroyed.
    bool RemoveBall(Ball &ball);
    // The angular momentum of the rigid motion about the centre; the spin that gives it (kept when the
    // inertia tensor is singular).
    Vector3D AngularMomentum() const;
    void TakeAngularMomentum(const Vector3D &momentum);
    // Kinds 1-3 hold the translation along x, y, z; 4-6 the rotation about x, y, z.
    void SetFix(int32_t kind, uint8_t value);
    // Masses, centre and inertia from the members; the contacts between members take the rotation
    // since the last update. In partition mode the cycle's updates complete the sums with the other
    // processes' members (overProcesses). True when the mass is 0.
    bool ComputeMassProperties(bool overProcesses = false);
    // Before a run: members held, their internal contacts left out of the force pass, mass
    // properties and damping. An empty clump returns to its creation values. True when the mass is 0.
    bool Prepare();
    // The damping becomes the mean of the members' (of every process's, overProcesses).
    void AverageDamping(bool overProcesses = false);
    // The members' forces and moments about the centre, and gravity.
    void SumForces();
    // The members' part of SumForces; gravity's part.
    void SumMemberForces();
    void AddGravity();
    // One step of the rigid motion; each free axis's unbalanced force adds to sum and count.
    void Move(double &sum, int32_t &count);
    bool FixedInTranslation() const;

    Ball *firstBall = nullptr;
    Vector3D force;
    double forceScale = 0.0;
    Vector3D velocity;
    Vector3D centre;
    double scaledMass = 0.0;
    double mass = 0.0;
    int32_t id = 0;
    double damping = 0.0;
    int32_t updateInterval = 10;
    int32_t stepsSinceUpdate = 0;
    uint8_t full = 0;
    uint8_t velocityFixed[3] = {0, 0, 0};
    uint8_t permanent = 0;
    int32_t reserved = 0;
    Vector3D moment;
    // Ixx, Iyy, Izz, then the product sums Pxy, Pyz, Pxz (the tensor holds their negatives).
    double inertia[6] = {0, 0, 0, 0, 0, 0};
    Vector3D spin;
    // The rotation since the last mass-property update, by rows.
    Vector3D rotation[3] = {Vector3D(1, 0, 0), Vector3D(0, 1, 0), Vector3D(0, 0, 1)};
    uint8_t spinFixed[3] = {0, 0, 0};
    ExtraArray extras;
    // In partition mode: this clump's handle on every process (0 at the own number), and the own.
    std::vector<int32_t> processHandles;
    int32_t partitionHandle = 0;

private:
    Clump();
    // The creation values of every field but the list link and extras.
    void ResetValues();
    void RotateInternalContacts();
};
