#pragma once

#include "kernel/core/List.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/maths/Vector3D.h"
#include "model/dimension/Dim3.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// The records of the brick model: the brick's balls and contacts as captured, the pairs that tie a
// cell's boundary balls to the next cell's, the contacts of the matrix cells, the element stiffness
// table, the nodes of matrix and element cells, and the exchange record. Each is written once over
// the dimension D but the contact record, whose shear force and bond differ, which each dimension
// gives as BrickContactOf<D>.

// One ball of the brick.
template <class D> struct BrickBallOf {
    // Flag bits of a ball above the middle of the box along x, y, z (set only for balls near a face).
    static constexpr int32_t UpperX = 0x10;
    static constexpr int32_t UpperY = 0x20;
    static constexpr int32_t UpperZ = 0x40;

    double radius = 0.0;
    // In the periodic box at capture.
    typename D::Vector position;
    double mass = 0.0;
    double ks = 0.0;
    double kn = 0.0;
    double friction = 0.0;
    double density = 0.0;
    double damping = 0.0;
    // The ball's periodic flags at capture, with the upper-half bits.
    int32_t flags = 0;
    // The image ball with which this ball has its non-paired contact; -1 none.
    int32_t partner = 0;
    // The latest ball made from this record while an assembly is made.
    typename D::Ball *creationLink = nullptr;
    // Image balls: the master and the master's other images. Masters: the images, in chain order.
    std::vector<int32_t> siblings;
    std::vector<int32_t> images;
    typename D::Vector force;
    // On the corner nodes of an element cell; all 0 off the periodic boundary.
    double weights[D::BrickNodes] = {};
};

template <class D> struct BrickContactOf;

// One load-carrying contact of the brick.
template <> struct BrickContactOf<Dim3> {
    int32_t end1 = 0;
    int32_t end2 = 0;
    // 2 both balls images, 1 an image and a master, 0 otherwise.
    int32_t kind = 0;
    double normalForce = 0.0;
    double ks = 0.0;
    double kn = 0.0;
    double friction = 0.0;
    double bondNormalStrength = 0.0;
    double bondShearStrength = 0.0;
    Vector3D shearForce;
    // xx, xy, yy, xz, yz, zz of the symmetric stiffness matrix.
    double stiffness[6] = {};
    int32_t hasParallelBond = 0;
    // Radius multiplier, kn, ks, normal and shear strength, normal and shear stress, normal force and
    // twisting moment.
    double parallelBond[9] = {};
    Vector3D bondShearForce;
    Vector3D bondMoment;
};

// A ball of a cell and its partner in the neighbouring cell at offset (dx, dy, dz).
struct BrickPair {
    int32_t ball = 0;
    // -1: no partner.
    int32_t partner = 0;
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t dz = 0;
};

// The ends and the stiffness matrix of one brick contact, as the matrix cells use it.
template <class D> struct MatrixContactOf {
    int32_t end1 = 0;
    int32_t end2 = 0;
    double stiffness[D::BrickStiffnessTerms] = {};
};

// One term of the element stiffness matrix: degree of freedom (axes) n + d is direction d of node n.
struct StiffnessEntry {
    int32_t row = 0;
    int32_t column = 0;
    double value = 0.0;
};

// A node of a matrix or element cell: a listed object, so that ranges and plot items treat it like a
// model object.
template <class D> class BrickNodeOf : public ListNode {
public:
    using Vector = typename D::Vector;
    static constexpr int32_t KindCode = 121;

    int32_t TypeId() override { return 0; }
    int32_t KindId() override { return 0; }
    bool IsNode() override { return true; }
    int32_t Kind() const { return KindCode; }
    void Position(Vector &out) const { out = position; }

    Vector velocity;
    Vector displacement;
    Vector position;
    // The force gathered for the next motion step, and that of the node's own contacts or element.
    Vector appliedForce;
    Vector internalForce;
    double mass = 0.0;
    double damping = 0.0;
    uint8_t fix[D::Axes] = {};
};

// The record of the brick exchanges, also a cell's shared record: written and read field by field,
// little-endian; five vectors of reals, 152 bytes in space and 112 in the plane.
template <class D> struct TransferRecordOf {
    static constexpr int32_t Integers = 3;
    static constexpr int32_t Reals = 5 * D::Axes;
    static constexpr int32_t Bytes = 32 + 8 * Reals;

    int32_t code = 0;
    int32_t count = 0;
    int32_t cell = 0;
    // The ball or node within the receiving cell.
    int32_t target = 0;
    // In an item integer 0 is the add flag; in a shared record the three are the user's.
    int32_t integers[Integers] = {};
    double reals[Reals] = {};

    void Write(uint8_t (&bytes)[Bytes]) const {
        FieldBuffer out;
        for (int32_t value : {code, count, cell, target})
            out.PutI32(value);
        for (int32_t value : integers)
            out.PutI32(value);
        out.PutI32(0);
        for (double value : reals)
            out.PutF64(value);
        std::memcpy(bytes, out.Data(), Bytes);
    }
    void Read(const uint8_t (&bytes)[Bytes]) {
        FieldReader in(bytes, Bytes);
        for (int32_t *value : {&code, &count, &cell, &target})
            *value = in.GetI32();
        for (int32_t &value : integers)
            value = in.GetI32();
        in.Skip(4);
        for (double &value : reals)
            value = in.GetF64();
    }
};

// One cell of the matrix: one copy of the brick, in the form its kind gives.
template <class D> struct BrickCellOf {
    using Ball = typename D::Ball;
    using BrickNode = BrickNodeOf<D>;
    using TransferRecord = TransferRecordOf<D>;

    enum Kind : int32_t { Null = 0, Balls = 1, Matrix = 2, Element = 4, HsMatrix = 8 };
    static bool IsKind(int32_t kind) {
        return kind == Null || kind == Balls || kind == Matrix || kind == Element || kind == HsMatrix;
    }

    BrickCellOf() = default;
    BrickCellOf(const BrickCellOf &) = delete;
    BrickCellOf &operator=(const BrickCellOf &) = delete;
    BrickCellOf(BrickCellOf &&) = default;
    BrickCellOf &operator=(BrickCellOf &&) = default;

    int32_t kind = Balls;
    int32_t processor = 0;
    // Matrix cell: a node per brick ball; element cell: a node per corner. Absent: null.
    std::unique_ptr<BrickNode[]> nodes;
    int32_t nodeCount = 0;
    // The model's shared array, or a private copy.
    std::shared_ptr<std::vector<MatrixContactOf<D>>> matrixContacts;
    // Ball cell: the ball made from each brick ball; an entry is null once its ball is deleted.
    std::vector<Ball *> balls;
    // Ball cell between a restore and the relink: each ball's position in the ball list, 0 for none.
    std::vector<uint32_t> ballPositions;
    // Ball cell: 1 for a ball the exchange carries (its pair has a partner: the ball's link is null).
    std::vector<uint8_t> exchanged;
    int32_t itemCount = 0;
    std::vector<TransferRecord> items;
    // The model's pair arrays while shared, or the cell's own copies.
    std::shared_ptr<std::vector<BrickPair>> imagePairs;
    std::shared_ptr<std::vector<BrickPair>> masterPairs;
    TransferRecord shared;
    // Element cells: the neighbouring element cells, -1 for the others.
    std::vector<int32_t> neighbours;
};

using BrickBall = BrickBallOf<Dim3>;
using BrickContact = BrickContactOf<Dim3>;
using MatrixContact = MatrixContactOf<Dim3>;
using BrickNode = BrickNodeOf<Dim3>;
using TransferRecord = TransferRecordOf<Dim3>;
using BrickCell = BrickCellOf<Dim3>;
