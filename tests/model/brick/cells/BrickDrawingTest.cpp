#include "model/brick/BrickModel.h"
#include "model/brick/cells/BrickDrawList.h"

#include "durv/ranges/GenericRangeElements.h"
#include "durv/ranges/Range.h"
#include "tests/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct RecordedDrawing : BrickDrawList {
    void AddNode(const Vec3f &centre, float size) override { spheres.emplace_back(centre, size); }
    void AddLine(const Vec3f &first, const Vec3f &second) override { lines.emplace_back(first, second); }

    std::vector<std::pair<Vec3f, float>> spheres;
    std::vector<std::pair<Vec3f, Vec3f>> lines;
};

bool Same(const Vec3f &a, const Vector3D &b) {
    return a.x == float(b.x) && a.y == float(b.y) && a.z == float(b.z);
}

class BrickDrawingTest : public ModelFixture {
protected:
    // Cells along x: each of the kind, owned by the processor given, with the model's two matrix
    // contacts (0-1 and 1-2) on matrix cells when asked; a matrix cell has three nodes along x, an
    // element cell the eight corners of the unit box at x = index.
    void Make(const std::vector<std::pair<int32_t, int32_t>> &kindsAndOwners, bool contacts = true) {
        model.SetSize(int32_t(kindsAndOwners.size()), 1, 1);
        model.ballCount = 3;
        model.contactCount = 2;
        model.matrixContacts =
            std::make_shared<std::vector<MatrixContact>>(std::vector<MatrixContact>{{0, 1, {}}, {1, 2, {}}});
        for (int32_t c = 0; c < model.CellCount(); ++c) {
            BrickCell &cell = *model.Cell(c);
            std::tie(cell.kind, cell.processor) = kindsAndOwners[std::size_t(c)];
            if (cell.kind == BrickCell::Matrix) {
                AddNodes(cell, 3, [&](int32_t n) { return Vector3D(c + 0.25 * (n + 1), 0.5, 0.5); });
                if (contacts)
                    cell.matrixContacts = model.matrixContacts;
            } else if (cell.kind == BrickCell::Element) {
                AddNodes(cell, 8, [&](int32_t n) {
                    return Vector3D(c + Corners[n][0], Corners[n][1], Corners[n][2]);
                });
            }
        }
    }
    template <class Position> static void AddNodes(BrickCell &cell, int32_t count, Position &&position) {
        cell.nodes = std::make_unique<BrickNode[]>(std::size_t(count));
        cell.nodeCount = count;
        for (int32_t n = 0; n < count; ++n)
            cell.nodes[n].position = position(n);
    }
    void Extents() {
        model.BallExtent(ballLow, ballHigh);
        model.ContactExtent(contactLow, contactHigh);
    }

    static constexpr int32_t Corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                              {1, 1, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}};
    const Vector3D farLow{1e20, 1e20, 1e20};
    const Vector3D farHigh{-1e20, -1e20, -1e20};
    BrickModel model;
    Range everything;
    RecordedDrawing drawn;
    Vector3D ballLow, ballHigh, contactLow, contactHigh;
};

} // namespace

// Ball, null and hsmatrix cells have no nodes; matrix and element cells of another process are not
// this one's to draw or count.
TEST_F(BrickDrawingTest, WithoutOwnMatrixOrElementCellsNothingIsDrawnOrCounted) {
    Make({{BrickCell::Balls, 0},
          {BrickCell::Null, 0},
          {BrickCell::HsMatrix, 0},
          {BrickCell::Matrix, 1},
          {BrickCell::Element, 2}});
    model.DrawNodes(everything, drawn, 1.0f);
    model.DrawElements(drawn);
    Extents();
    EXPECT_TRUE(drawn.spheres.empty());
    EXPECT_TRUE(drawn.lines.empty());
    EXPECT_EQ(ballLow, farLow);
    EXPECT_EQ(ballHigh, farHigh);
    EXPECT_EQ(contactLow, farLow);
    EXPECT_EQ(contactHigh, farHigh);
}

// A matrix cell without its contacts still has its nodes: spheres and the node box, no lines and no
// contact box. The spheres are 0.3 times the scale in single precision.
TEST_F(BrickDrawingTest, AMatrixCellWithoutContactsDrawsOnlyItsNodes) {
    Make({{BrickCell::Matrix, 0}}, false);
    model.DrawNodes(everything, drawn, 10.0f);
    model.DrawElements(drawn);
    Extents();
    ASSERT_EQ(drawn.spheres.size(), 3u);
    for (int32_t n = 0; n < 3; ++n) {
        EXPECT_TRUE(Same(drawn.spheres[std::size_t(n)].first, model.Cell(0)->nodes[n].position)) << n;
        EXPECT_EQ(drawn.spheres[std::size_t(n)].second, 3.0f);
    }
    EXPECT_TRUE(drawn.lines.empty());
    EXPECT_EQ(ballLow, Vector3D(0.25, 0.5, 0.5));
    EXPECT_EQ(ballHigh, Vector3D(0.75, 0.5, 0.5));
    EXPECT_EQ(contactLow, farLow);
    EXPECT_EQ(contactHigh, farHigh);
}

// A matrix cell's contacts join their end nodes; an element's twelve edges follow, from corner 0 to
// corner 1 first, the face y = 0, the face y = 1, then the edges between them. Elements add nothing
// to the contact box; only nodes in the range get spheres.
TEST_F(BrickDrawingTest, ContactsAndElementEdgesAreDrawnInTheirOrder) {
    Make({{BrickCell::Matrix, 0}, {BrickCell::Element, 0}});
    model.DrawElements(drawn);
    ASSERT_EQ(drawn.lines.size(), 2u + 12u);
    const BrickCell &matrix = *model.Cell(0);
    EXPECT_TRUE(Same(drawn.lines[0].first, matrix.nodes[0].position));
    EXPECT_TRUE(Same(drawn.lines[1].second, matrix.nodes[2].position));
    const BrickCell &element = *model.Cell(1);
    const int32_t edges[12][2] = {{0, 1}, {1, 6}, {6, 3}, {3, 0}, {2, 4}, {4, 7},
                                  {7, 5}, {5, 2}, {0, 2}, {1, 4}, {3, 5}, {6, 7}};
    for (std::size_t e = 0; e < 12; ++e) {
        EXPECT_TRUE(Same(drawn.lines[2 + e].first, element.nodes[edges[e][0]].position)) << e;
        EXPECT_TRUE(Same(drawn.lines[2 + e].second, element.nodes[edges[e][1]].position)) << e;
    }
    Extents();
    EXPECT_EQ(ballLow, Vector3D(0.25, 0, 0));
    EXPECT_EQ(ballHigh, Vector3D(2, 1, 1));
    EXPECT_EQ(contactLow, Vector3D(0.25, 0.5, 0.5));
    EXPECT_EQ(contactHigh, Vector3D(0.75, 0.5, 0.5));

    Range upper;
    auto x = std::make_unique<RangeX>();
    x->SetLow(0.6);
    x->SetHigh(1.5);
    upper.Add(std::move(x));
    model.DrawNodes(upper, drawn, 1.0f);
    ASSERT_EQ(drawn.spheres.size(), 1u + 4u) << "the last matrix node and the element's lower corners";
    EXPECT_TRUE(Same(drawn.spheres[0].first, matrix.nodes[2].position));
    EXPECT_EQ(drawn.spheres[0].second, 0.3f);
}
