#pragma once

#include "kernel/maths/Vector2D.h"

#include <cstdint>

namespace model2d {
class Ball;
class BallImage;
struct BendingPair;
class BrickModel;
class Body;
struct CellGrid;
class Clump;
class Contact;
class GeneralBall;
class MeasureCircle;
class OldWall;
class Wall;
} // namespace model2d

class File;
template <class D> class BallListOf;
template <class D> class ClumpListOf;
template <class D> class ContactListOf;
template <class D> class GeneralBallListOf;
template <class D> class GeneralBallRegistryOf;
template <class D> class MeasureListOf;
template <class D> class OldWallListOf;
template <class D> class WallListOf;
template <class D> class WallPrototypesOf;

// The two-dimensional model, as the code written once for both programs sees it (the counterpart of
// Dim3): vectors of the plane, and spin, moment and their stiffness sums as scalars about the axis
// normal to it.
struct Dim2 {
    static constexpr int Axes = 2;
    using Vector = Vector2D;
    // A spin or a moment: about the axis normal to the plane.
    using Rotation = double;

    using Body = model2d::Body;
    using GeneralBall = model2d::GeneralBall;
    using Ball = model2d::Ball;
    using BendingPair = model2d::BendingPair;
    using Wall = model2d::Wall;
    using OldWall = model2d::OldWall;
    using Contact = model2d::Contact;
    using Clump = model2d::Clump;
    using BallImage = model2d::BallImage;
    // A measurement circle.
    using Measure = model2d::MeasureCircle;
    using BallList = BallListOf<Dim2>;
    using GeneralBallList = GeneralBallListOf<Dim2>;
    using GeneralBallRegistry = GeneralBallRegistryOf<Dim2>;
    using WallList = WallListOf<Dim2>;
    using OldWallList = OldWallListOf<Dim2>;
    using ContactList = ContactListOf<Dim2>;
    using WallPrototypes = WallPrototypesOf<Dim2>;
    using ClumpList = ClumpListOf<Dim2>;
    using MeasureList = MeasureListOf<Dim2>;
    // A grid of squares.
    using CellGrid = model2d::CellGrid;

    // A new disk enters the ball list at its end: the list runs in creation order.
    static constexpr bool NewBallsFirst = false;

    // The brick model's element: four corner nodes, eight neighbouring cells, the three terms of a
    // contact's symmetric stiffness tensor (xx, xy, yy).
    static constexpr int BrickNodes = 4;
    static constexpr int BrickNeighbours = 8;
    static constexpr int BrickStiffnessTerms = 3;
    // The plane's brick model, where "build" keeps it, and a new one.
    using BrickModel = model2d::BrickModel;
    static BrickModel *&BrickModelSlot();
    static BrickModel *NewBrickModel();

    // The saved list index of a contact or clump (0 for none), and the object at a saved index.
    static int32_t ContactIndex(const Contact *contact);
    static Contact *ContactAt(uint32_t index);
    static int32_t ClumpIndex(const Clump *clump);
    static Clump *ClumpAt(uint32_t index);

    // A body's partition image record: saved, restored as a new record, its neighbour's handle asked
    // for after a restore, deleted.
    static void SaveImage(const model2d::BallImage &image, File &stream);
    static model2d::BallImage *RestoreImage(Body &body, File &stream);
    static void RelinkImage(model2d::BallImage &image);
    static void DeleteImage(model2d::BallImage *image);
};
