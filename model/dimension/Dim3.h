#pragma once

#include "kernel/maths/Vector3D.h"

#include <cstdint>

class Ball;
class BallImage;
class BrickModel;
struct BendingPair;
class Body;
struct CellGrid;
class Clump;
class Contact;
class StoredContactList;
class File;
class GeneralBall;
class MeasureSphere;
class OldWall;
class Wall;
template <class D> class BallListOf;
template <class D> class ClumpListOf;
template <class D> class GeneralBallListOf;
template <class D> class GeneralBallRegistryOf;
template <class D> class MeasureListOf;
template <class D> class OldWallListOf;
template <class D> class WallListOf;
template <class D> class WallPrototypesOf;

// The three-dimensional model, as the code written once for both programs sees it: its vectors, its
// records and lists, and the steps that differ by dimension. Spin, moment and their stiffness sums are
// vectors here.
struct Dim3 {
    static constexpr int Axes = 3;
    using Vector = Vector3D;
    // A spin or a moment.
    using Rotation = Vector3D;

    using Body = ::Body;
    using GeneralBall = ::GeneralBall;
    using Ball = ::Ball;
    using BendingPair = ::BendingPair;
    using Wall = ::Wall;
    using OldWall = ::OldWall;
    using Contact = ::Contact;
    using Clump = ::Clump;
    using BallImage = ::BallImage;
    // A measurement sphere.
    using Measure = ::MeasureSphere;
    using BallList = BallListOf<Dim3>;
    using GeneralBallList = GeneralBallListOf<Dim3>;
    using GeneralBallRegistry = GeneralBallRegistryOf<Dim3>;
    using WallList = WallListOf<Dim3>;
    using OldWallList = OldWallListOf<Dim3>;
    using ContactList = StoredContactList;
    using WallPrototypes = WallPrototypesOf<Dim3>;
    using ClumpList = ClumpListOf<Dim3>;
    using MeasureList = MeasureListOf<Dim3>;
    // A grid of cubes.
    using CellGrid = ::CellGrid;

    // A new ball enters the ball list at its front: the list runs newest first.
    static constexpr bool NewBallsFirst = true;

    // The brick model's element: eight corner nodes, 26 neighbouring cells, the six terms of a
    // contact's symmetric stiffness tensor (xx, xy, yy, xz, yz, zz).
    static constexpr int BrickNodes = 8;
    static constexpr int BrickNeighbours = 26;
    static constexpr int BrickStiffnessTerms = 6;
    // The model state's brick model, and a new one.
    using BrickModel = ::BrickModel;
    static BrickModel *&BrickModelSlot();
    static BrickModel *NewBrickModel();

    // The saved list index of a contact or clump (0 for none), and the object at a saved index.
    static int32_t ContactIndex(const Contact *contact);
    static Contact *ContactAt(uint32_t index);
    static int32_t ClumpIndex(const Clump *clump);
    static Clump *ClumpAt(uint32_t index);

    // A body's partition image record: saved, restored as a new record, its neighbour's handle asked
    // for after a restore, deleted.
    static void SaveImage(const BallImage &image, File &stream);
    static BallImage *RestoreImage(Body &body, File &stream);
    static void RelinkImage(BallImage &image);
    static void DeleteImage(BallImage *image);
};
