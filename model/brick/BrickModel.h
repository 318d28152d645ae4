#pragma once

#include "model/brick/multi/BrickMultiOf.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Ball;
class Console;
class Contact;
class File;
class Range;
template <class V> struct ValueModifierOf;
using ValueModifier = ValueModifierOf<Vector3D>;
class String;

// The brick model: a large assembly built from copies of one small periodic assembly, the brick,
// each copy in a cell of a three-dimensional matrix, as real balls, as a matrix of nodes moved by the
// brick's captured contact stiffnesses, as one continuum element, or as nothing. The processes of an
// MPI job each compute the cells they own. The model state owns the one brick model.
class BrickModel : public BrickMultiOf<Dim3> {
public:
    // The balls of this process's ball cells, in the order i (outermost), j, k: per cell those of
    // the image pairs (list 1), then those of the master pairs (list 2), each when the pair has a
    // partner and its ball still exists.
    void VisitOwnBalls(const std::function<void(Ball &, int32_t list)> &visit);

    // "pbrick": the periodic assembly becomes the brick, the particle model is emptied and periodic
    // mode ends. "Cannot build bricks without existing periodic assembly" without periodic images.
    void MakeBrick(Console &console);
    // The weights of a boundary ball on the eight corner nodes of an element cell: bilinear over the
    // box face nearest to it; 0 for a ball on no face.
    void CaptureBrick(int32_t index, const Ball &ball);
    // The capture's steps of space: a contact's state and stiffness tensor (a parallel bond adds its
    // stiffness times its area, r the smaller radius), and one force pass (also the force phase's).
    static void RecordContactState(BrickContact &record, const Contact &contact, double smallerRadius,
                                   double diskThickness);
    static void ForcePass();
    // The velocity phase's law of motion of the balls, which leaves out the images the exchange
    // drives.
    static void BallsLawOfMotion(double &sum, int32_t &count);
    // The brick-model section of the save file, in the current layout; its restore in the layout of
    // the file's build (every count checked against the file before it sizes anything), with this
    // job's size and rank; the ball cells find their balls again in Relink, once every section is
    // read.
    void Save(File &stream) const;
    void Restore(File &stream);
    void Relink();
    // Puts the state of brick contact t onto the contact.
    void InstallContact(int32_t t, Contact &contact);

    // The contact's forces corrected for the nodes' motion since the capture: du along n and across
    // it, its parallel bond's forces by the bond's area (0 without one).
    static void TakeNodeMotion(Contact &contact, const Vector3D &n, const Vector3D &du, double bondArea);
};

extern template class BrickCellsOf<Dim3>;
extern template class BrickMultiOf<Dim3>;
