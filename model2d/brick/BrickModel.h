#pragma once

#include "model/brick/BrickModelOf.h"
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
// four-node element, or of nothing.
class BrickModel : public BrickModelOf<Dim2> {
public:
    // The model "build" made, held for the model state; null without one.
    static BrickModel *&Current();

    // "pbrick": the periodic assembly becomes the brick, the disks and contacts are deleted and
    // periodic mode ends. "Cannot build bricks without existing periodic assembly" without images.
    void MakeBrick(Console &console);
    // The weights of a crossing disk on the two nodes of the box edge nearest to it, by the share
    // of the edge on either side; 0 for a disk that crosses no edge.
    void CaptureBrick(int32_t index, const Ball &ball);
    // "assembly": a replica of the brick in every ball and hsmatrix cell from the corner, with the
    // captured forces on its contacts and the crossing disks of the outer edges fixed.
    void MakeAssembly(Console &console, const Vector2D &corner);
    // Puts brick contact t's state onto the contact: forces, stiffnesses and friction, the contact
    // bond's strengths and the parallel bond's values.
    void SetContact(int32_t t, Contact &contact);

    // The form of cell c from the corner of the matrix: a disk per brick disk (the captured
    // contact states put on their contacts); a node per brick disk joined by the brick's springs,
    // the nodes of linked disks starting with the negated captured forces of their partners; the
    // element's four corner nodes, each with a quarter of the brick's mass (the motion of nodes
    // that exist is kept).
    void MakeBallCell(int32_t c, const Vector2D &corner);
    void MakeMatrixCell(int32_t c, const Vector2D &corner);
    void MakeElementCell(int32_t c, const Vector2D &corner);
    // "multi_installBrick": "ball" on a matrix cell, "matrix" on a ball cell, "null" on any other
    // cell, from the model's origin; anything else changes nothing. The links are refreshed after.
    void InstallBrick(int32_t c, const String &text);
    // Links towards null cells (across the periodic wrap) are cut; in ball cells the disks whose
    // links stand are the exchange's.
    void RelinkBoundary();

    // The capture's steps of the plane: a contact's state and stiffness terms (a parallel bond adds
    // its stiffness times its area: pi (lambda r)^2, or 2 lambda r t with a positive disk thickness
    // t, r the smaller radius), and one force pass.
    static void RecordContactState(BrickContact &record, const Contact &contact, double smallerRadius,
                                   double diskThickness);
    static void ForcePass();

private:
    void InstallOnReplicas(int32_t t, const std::vector<std::vector<Ball *>> &made);
    void CellColumnRow(int32_t c, int32_t &i, int32_t &j) const;
    // Where brick disk t sits in cell c of a matrix from the corner.
    Vector2D BallPosition(int32_t t, int32_t c, const Vector2D &corner) const;
    bool ValidContact(const BrickContact &record) const;
    // The cell a link of cell (i, j) reaches, wrapped along the periodic axes; -1 outside the matrix.
    int32_t LinkTarget(int32_t i, int32_t j, const BrickPair &link) const;
    void RemoveCellBalls(BrickCell &cell);
    void ConvertToMatrix(int32_t c);
    void ConvertToBalls(int32_t c);
    void ConvertToNull(int32_t c);
};

} // namespace model2d
