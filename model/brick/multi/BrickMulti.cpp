// Space's "build multi": the members of BrickMultiOf.

#include "model/balls/Ball.h"
#include "model/brick/BrickModel.h"
#include "model/brick/multi/BrickMultiOfImpl.h"

template class BrickMultiOf<Dim3>;
