/*
 * Instantiates the plane's three ball list templates, which the header declares extern.
 */
#include "model2d/balls/BallList.h"

#include "model2d/balls/Ball.h"

template class BallListOf<Dim2>;
template class GeneralBallListOf<Dim2>;
template class GeneralBallRegistryOf<Dim2>;
