/*
 * Instantiates the shared registration of model range elements with the plane's disk, clump and
 * contact types.
 */
#include "model2d/ranges/ModelRangeElements2D.h"

#include "model/intrinsics/ModelRangeElementsOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/clumps/Clump.h"
#include "model2d/contacts/Contact.h"

namespace model2d {

void RegisterModelRangeElements() { RegisterModelRangeElementsOf<Dim2>(); }

} // namespace model2d
