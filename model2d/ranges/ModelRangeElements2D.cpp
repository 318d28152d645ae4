#include "model2d/ranges/ModelRangeElements2D.h"

#include "model/intrinsics/ModelRangeElementsOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"

// The plane's clumps come with their own part of the model: until then no object is one.
template <> bool ClumpIdOf<Dim2>(ListNode *, int32_t &) { return false; }

void RegisterModelRangeElements2D() { RegisterModelRangeElementsOf<Dim2>(); }
