#pragma once

#include "model/brick/multi/BrickMultiOf.h"
#include "model2d/Dim2.h"

#include <cstdint>
#include <vector>

class Console;
class String;

// One load-carrying contact of the plane's brick: its shear force is one value along the tangent.
template <> struct BrickContactOf<Dim2> {
    int32_t end1 = 0;
    int32_t end2 = 0;
    // 2 both disks images, 1 an image and a source, 0 otherwise.
    int32_t kind = 0;
    double normalForce = 0.0;
    double ks = 0.0;
    double kn = 0.0;
    double friction = 0.0;
    double bondNormalStrength = 0.0;
    double bondShearStrength = 0.0;
    double shearForce = 0.0;
    // xx, xy, yy of the symmetric stiffness matrix.
    double stiffness[3] = {};
    int32_t hasParallelBond = 0;
    // Radius multiplier, kn, ks, normal and shear strength, normal and shear stress, normal force,
    // shear force and moment.
    double parallelBond[10] = {};
};

namespace model2d {

class Ball;
class Contact;

// The plane's brick model: the brick captured from a periodic assembly of disks, laid out over a
// matrix of nx x ny cells of real disks, of point masses joined by the brick's springs, of one
// four-node element, or of nothing. "multi" spreads its cells over the ranks of an MPI job.
class BrickModel : public BrickMultiOf<Dim2> {
public:
    // The model "build" made, held for the model state; null without one.
    static BrickModel *&Current();

    // "pbrick": the periodic assembly becomes the brick, the disks and contacts are deleted and
    // periodic mode ends. "Cannot build bricks without existing periodic assembly" without images.
    void MakeBrick(Console &console);
    // The weights of a crossing disk on the two nodes of the box edge nearest to it, by the share
    // of the edge on either side; 0 for a disk that crosses no edge.
    void CaptureBrick(int32_t index, const Ball &ball);
    // Puts brick contact t's state onto the contact: forces, stiffnesses and friction, the contact
    // bond's strengths and the parallel bond's values.
    void InstallContact(int32_t t, Contact &contact);
    // The contact's forces corrected for the nodes' motion since the capture: du along n and along
    // the tangent, its parallel bond's normal force by the bond's area (0 without one).
    static void TakeNodeMotion(Contact &contact, const Vector2D &n, const Vector2D &du, double bondArea);

    // The capture's steps of the plane: a contact's state and stiffness terms (a parallel bond adds
    // its stiffness times its area: pi (lambda r)^2, or 2 lambda r t with a positive disk thickness
    // t, r the smaller radius), and one force pass (also the force phase's).
    static void RecordContactState(BrickContact &record, const Contact &contact, double smallerRadius,
                                   double diskThickness);
    static void ForcePass();
    // The velocity phase's law of motion of the disks, which leaves out the images the exchange
    // drives.
    static void BallsLawOfMotion(double &sum, int32_t &count);

    // The disk-disk law's view of a contact between two disks of a ball cell in the multi-processor
    // mode. A disk stands for an image when its record has a family; the second disk's exchange link
    // decides both skips. Both skipped: the pair stands for one the neighbouring cells hold, and
    // carries nothing. Halved: a source the exchange carries meets a skipped image that is not its
    // unpaired partner, a contact the neighbouring cell counts too, so each disk takes half.
    struct PairRoles {
        bool skip1 = false;
        bool skip2 = false;
        bool halved = false;
    };
    PairRoles Roles(const Ball &first, const Ball &second) const;

private:
    // The record of a disk of an own ball cell, and whether the exchange carries it (its link
    // stands); null and false for a disk of no cell.
    const BrickBall *Record(const Ball &disk, bool &carried) const;
};

} // namespace model2d

extern template class BrickCellsOf<Dim2>;
extern template class BrickMultiOf<Dim2>;
