/*
 * Walks the cell matrix and hands a callback the balls that the pair lists of this process's ball
 * cells name, with the number of the list. A ball named by several pairs is visited once for each
 * of them, so the callback must bear repeats.
 */
#include "model/brick/BrickModel.h"

#include "model/balls/Ball.h"

void BrickModel::VisitOwnBalls(const std::function<void(Ball &, int32_t list)> &visit) {
    const auto visitPairs = [&](BrickCell &cell, const std::shared_ptr<std::vector<BrickPair>> &pairs,
                                int32_t list) {
        if (!pairs)
            return;
        for (const BrickPair &pair : *pairs) {
            // Partner -1 also marks pairs cut at a matrix edge.
            if (pair.partner == -1 || pair.ball < 0 ||
                static_cast<std::size_t>(pair.ball) >= cell.balls.size())
                continue;
            if (Ball *ball = cell.balls[static_cast<std::size_t>(pair.ball)])
                visit(*ball, list);
        }
    };
    for (int32_t i = 0; i < nx; ++i)
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t k = 0; k < nz; ++k) {
                BrickCell &cell = cells[static_cast<std::size_t>(CellIndex(i, j, k))];
                if (cell.kind != BrickCell::Balls || cell.processor != ownRank)
                    continue;
                visitPairs(cell, cell.imagePairs, 1);
                visitPairs(cell, cell.masterPairs, 2);
            }
}
