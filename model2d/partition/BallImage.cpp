/*
 * Instantiates the plane's image templates once, matching the header's extern declarations.
 */
#include "model2d/partition/BallImage.h"

#include "model2d/balls/BallList.h"
#include "model2d/bodies/Body.h"

template class BallImageOf<Dim2>;
template class BallIndexCallOf<Dim2>;
