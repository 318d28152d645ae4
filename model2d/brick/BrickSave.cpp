// The plane's brick model in the save file, through the layout written once over the dimension.

#include "model/brick/BrickSaveOf.h"

#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/brick/BrickModel.h"

template const ModelState::BrickSection &BrickSectionOf<Dim2>();
