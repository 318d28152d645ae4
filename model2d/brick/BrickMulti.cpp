// The plane's "build multi": the members of BrickMultiOf.

#include "model2d/balls/Ball.h"
#include "model2d/brick/BrickModel.h"

#include "model/brick/multi/BrickMultiOfImpl.h"

template class BrickMultiOf<Dim2>;
