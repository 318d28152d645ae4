/*
 * Builds the plane's history prototypes once, in a fixed order, and formats plane vectors as text.
 */
#include "model2d/histories/PlaneHistories.h"

#include "model/histories/BallHistoryOf.h"
#include "model/histories/StateHistories.h"
#include "model/histories/WallHistoryOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallList.h"

// The instantiations are made beside their Dim2 steps; these declarations keep the compiler from
// instantiating the members here, where those specialisations are not visible.
extern template class BallHistoryOf<Dim2>;
extern template class WallHistoryOf<Dim2>;

namespace model2d {

void RegisterPlaneHistoryPrototypes() {
    static bool registered = false;
    if (registered)
        return;
    // Set before the prototypes are built, so a nested call would return at once.
    registered = true;
    static BallHistoryOf<Dim2> ball(nullptr, 0, true);
    static EnergyHistory energy(0, true);
    static DiagnosticHistory diagnostic(0, true);
    RegisterMeasureHistoryPrototype();
    static WallHistoryOf<Dim2> wall(nullptr, 0, true);
}

String Vec2ToText(const Vector2D &vector, int format, int precision, int width) {
    return "(" + RealToString(vector.x, format, precision, width) + "," +
           RealToString(vector.y, format, precision, width) + ")";
}

} // namespace model2d
